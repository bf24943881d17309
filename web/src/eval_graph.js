// The evaluation of every position of a game as an SVG graph, White's advantage upwards.
const SVG = 'http://www.w3.org/2000/svg';
// From -1 to 1 as the chances of the side ahead grow: a pawn shows, ten pawns are near the edge.
function share(e) {
    if (e.mate !== undefined) return e.mate >= 0 ? 1 : -1;
    return 2 / (1 + Math.exp(-e.cp / 250)) - 1;
}

export function drawGraph(container, evals, current, onPick) {
    const width = 600;
    const height = 160;
    const n = evals.length;
    const x = (i) => (n > 1 ? (i / (n - 1)) * width : width / 2);
    const y = (e) => height / 2 - share(e) * (height / 2) * 0.96;
    const svg = document.createElementNS(SVG, 'svg');
    svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
    svg.setAttribute('class', 'eval-graph');
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', 'Evaluation of the game, move by move');
    const points = evals.map((e, i) => `${x(i).toFixed(1)},${y(e).toFixed(1)}`);
    const area = document.createElementNS(SVG, 'polygon');
    area.setAttribute('points', `0,${height} ${points.join(' ')} ${width},${height}`);
    area.setAttribute('class', 'white-area');
    const line = document.createElementNS(SVG, 'polyline');
    line.setAttribute('points', points.join(' '));
    line.setAttribute('class', 'line');
    const middle = document.createElementNS(SVG, 'line');
    middle.setAttribute('x1', '0');
    middle.setAttribute('x2', String(width));
    middle.setAttribute('y1', String(height / 2));
    middle.setAttribute('y2', String(height / 2));
    middle.setAttribute('class', 'middle');
    const marker = document.createElementNS(SVG, 'line');
    marker.setAttribute('x1', x(current).toFixed(1));
    marker.setAttribute('x2', x(current).toFixed(1));
    marker.setAttribute('y1', '0');
    marker.setAttribute('y2', String(height));
    marker.setAttribute('class', 'marker');
    svg.append(area, middle, line, marker);
    svg.addEventListener('click', (event) => {
        const box = svg.getBoundingClientRect();
        onPick(Math.round(((event.clientX - box.left) / box.width) * (n - 1)));
    });
    container.replaceChildren(svg);
}
