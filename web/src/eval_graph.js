// White's expected score over the game as an SVG graph (the engine's W + D/2, 0 at the foot, 1
// at the top), with the review's marked moves on it; a click goes to that move.
import {expectedAt} from './winning.js';

const SVG = 'http://www.w3.org/2000/svg';
const WIDTH = 600;
const HEIGHT = 160;

const make = (tag, attributes) => {
    const e = document.createElementNS(SVG, tag);
    for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, String(v));
    return e;
};

// The graph's points: [ply, expected score] where the score is known.
export function graphPoints(game) {
    const out = [];
    for (let ply = 0; ply <= game.ply; ply++) {
        const s = expectedAt(game, ply);
        if (s !== null) out.push([ ply, s ]);
    }
    return out;
}

export function drawGraph(container, game, current, onPick) {
    const n = game.ply;
    const x = (ply) => (n > 0 ? (ply / n) * WIDTH : WIDTH / 2);
    const y = (s) => HEIGHT - s * HEIGHT * 0.96 - HEIGHT * 0.02;
    const svg = make('svg', {
        viewBox : `0 0 ${WIDTH} ${HEIGHT}`,
        class : 'eval-graph',
        role : 'img',
        'aria-label' : 'Expected score of White, move by move',
    });
    const points = graphPoints(game);
    // Runs of known points; a gap where the engine gave no winning chances.
    const runs = [];
    let run = [];
    points.forEach(([ ply, s ], i) => {
        if (i > 0 && ply !== points[i - 1][0] + 1) {
            runs.push(run);
            run = [];
        }
        run.push(`${x(ply).toFixed(1)},${y(s).toFixed(1)}`);
    });
    if (run.length) runs.push(run);
    svg.append(make('line', {x1 : 0, x2 : WIDTH, y1 : y(0.5), y2 : y(0.5), class : 'middle'}));
    for (const r of runs) {
        const first = r[0].split(',')[0];
        const last = r[r.length - 1].split(',')[0];
        svg.append(make('polygon', {
            points : `${first},${HEIGHT} ${r.join(' ')} ${last},${HEIGHT}`,
            class : 'white-area'
        }));
        svg.append(make('polyline', {points : r.join(' '), class : 'line'}));
    }
    svg.append(make('line', {
        x1 : x(current).toFixed(1),
        x2 : x(current).toFixed(1),
        y1 : 0,
        y2 : HEIGHT,
        class : 'marker'
    }));
    for (const ply of game.markedPlies()) {
        const s = expectedAt(game, ply);
        const dot = make('circle', {
            cx : x(ply).toFixed(1),
            cy : y(s ?? 0.5).toFixed(1),
            r : 5,
            class : `mark mark-${game.mark(ply)}`,
            'data-ply' : ply,
        });
        dot.append(make('title', {}));
        const before = game.positions[ply - 1];
        dot.firstChild.textContent = `${before.chess.fullmoves}${
            before.turn() === 'w' ? '.' : '…'} ${game.moves[ply - 1].san} (${game.mark(ply)})`;
        svg.append(dot);
    }
    svg.addEventListener('click', (event) => {
        const hit = event.target.closest?.('circle.mark');
        if (hit) {
            onPick(Number(hit.dataset.ply));
            return;
        }
        const box = svg.getBoundingClientRect();
        onPick(Math.round(((event.clientX - box.left) / box.width) * n));
    });
    container.replaceChildren(svg);
    container.dataset.points = String(points.length);
}
