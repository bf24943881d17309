// The views beside the board, each drawn from the state alone: the status line, the clocks,
// the analysis's lines, the review (progress, figures, mistakes), the game list, messages.
import {drawGraph} from './eval_graph.js';
import {formatEval} from './game.js';
import {expectedScore} from './winning.js';

const $ = (id) => document.getElementById(id);

export function renderStatus(state) {
    const {game} = state;
    const end = state.variation ? null : game.ending(state.view);
    const status = $('status');
    status.dataset.result = end ? end.result : '';
    status.dataset.phase = state.phase;
    if (end) {
        const winner = end.result === '1-0'   ? 'White wins'
                       : end.result === '0-1' ? 'Black wins'
                                              : 'Draw';
        status.textContent = `${winner} (${end.reason}) ${end.result}`;
    } else if (state.variation) {
        const before = game.position(state.variation.from);
        const number = `${before.chess.fullmoves}${before.turn() === 'w' ? '.' : '…'}`;
        status.textContent = `Better than ${number} ${game.moves[state.variation.from].san}: ${
            state.variation.san.slice(0, state.variation.step).join(' ')}`;
    } else if (state.phase === 'engine')
        status.textContent = 'Morvek is thinking…';
    else if (state.view === 0)
        status.textContent = 'Start position';
    else if (state.view !== game.ply)
        status.textContent = `After ${state.view} of ${game.ply} plies`;
    else
        status.textContent = `${game.position().turn() === 'w' ? 'White' : 'Black'} to move`;
    $('opening').textContent = game.opening();
}

export function renderClocks(state) {
    $('clocks').hidden = !state.clock;
    if (!state.clock) return;
    const bottom = state.orientation === 'white' ? 'w' : 'b';
    const top = bottom === 'w' ? 'b' : 'w';
    $('clock-bottom').textContent = state.clock.text(bottom);
    $('clock-top').textContent = state.clock.text(top);
    $('clock-bottom').classList.toggle('running', state.clock.running === bottom);
    $('clock-top').classList.toggle('running', state.clock.running === top);
}

const formatSpeed = (nps) =>
    (nps >= 1e6 ? `${(nps / 1e6).toFixed(2)} Mn/s` : `${Math.round((nps || 0) / 1e3)} kn/s`);

export function renderLines(state) {
    const list = $('lines');
    list.replaceChildren();
    for (const line of state.phase === 'analysing' ? state.lines : []) {
        if (!line) continue;
        const li = document.createElement('li');
        li.className = 'line';
        li.dataset.pv = line.pv.join(' ');
        li.dataset.score =
            line.score.mate !== undefined ? `mate ${line.score.mate}` : `cp ${line.score.cp}`;
        const chance = expectedScore(line.white);
        if (chance !== null) li.dataset.expected = chance.toFixed(3);
        const score = document.createElement('b');
        score.textContent = formatEval(line.white);
        const share = document.createElement('span');
        share.className = 'chance';
        share.textContent = chance === null ? '' : `${(chance * 100).toFixed(0)}%`;
        li.append(score, ' ', share, ' ', line.san.join(' '));
        list.append(li);
    }
    const s = state.stats;
    $('analysis-stats').textContent =
        s && state.phase === 'analysing'
            ? `depth ${s.depth}/${s.seldepth ?? s.depth} · ${formatSpeed(s.nps)} · ${
                  (s.nodes ?? 0).toLocaleString('en')} nodes`
            : '';
}

const FIGURES = [
    [ 'Accuracy', 'Accuracy' ], [ 'ACPL', 'ACPL' ], [ 'Inaccuracies', 'Inaccuracies ?!' ],
    [ 'Mistakes', 'Mistakes ?' ], [ 'Blunders', 'Blunders ??' ]
];

export function renderReview(state, actions) {
    const {review, game} = state;
    const running = state.phase === 'reviewing';
    $('review-game').disabled = running || game.ply === 0;
    $('review-cancel').hidden = !running;
    const bar = $('review-progress');
    bar.hidden = !running;
    if (running && review?.known) {
        bar.max = Math.max(1, review.total);
        bar.value = review.done;
    } else if (running)
        bar.removeAttribute('value'); // no counts from this engine: a bar that only moves
    const note = $('review-message');
    note.textContent =
        review?.error       ? review.error
        : review?.cancelled ? 'The review was cancelled'
        : running ? (review?.known ? `${review.done} of ${review.total} positions` : 'Reviewing…')
                  : '';
    note.className = review?.error ? 'error' : '';
    const table = $('review-figures');
    table.hidden = !game.reviewed();
    if (game.reviewed()) {
        const rows = FIGURES.map(([ tag, label ]) => {
            const tr = document.createElement('tr');
            const th = document.createElement('th');
            th.textContent = label;
            tr.append(th);
            for (const side of ['White', 'Black']) {
                const td = document.createElement('td');
                td.dataset.tag = side + tag;
                td.textContent = game.tags[side + tag] ?? '–';
                tr.append(td);
            }
            return tr;
        });
        table.tBodies[0].replaceChildren(...rows);
        $('review-white').textContent = game.tags.White || 'White';
        $('review-black').textContent = game.tags.Black || 'Black';
    }
    const marked = game.markedPlies().length > 0;
    $('previous-mistake').disabled = !marked;
    $('next-mistake').disabled = !marked;
    const graph = $('graph');
    if (game.reviewed() || game.evals.some((e) => e))
        drawGraph(graph, game, state.view, actions.goTo);
    else
        graph.replaceChildren();
}

export function renderGameList(state, actions) {
    const list = $('game-list');
    list.hidden = !state.gameList;
    if (!state.gameList) return;
    if (list.games === state.gameList) return;
    list.games = state.gameList;
    list.replaceChildren(...state.gameList.map((g) => new Option(g.text, String(g.index))));
    list.dataset.count = String(state.gameList.length);
    list.size = Math.min(10, state.gameList.length);
    list.onchange = () => actions.chooseGame(Number(list.value));
}

export function renderMessage(state) {
    const message = $('load-message');
    message.textContent = state.message?.text ?? '';
    message.className = state.message?.kind ?? '';
}
