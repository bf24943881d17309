// The board and the evaluation bar beside it, drawn from the state. The analysis's best move and,
// on a marked move of a review, the better move are arrows on the board.
import {Chessground} from '@lichess-org/chessground';

import {shown} from './analysis.js';
import {formatEval} from './game.js';
import {humanMayMove} from './play.js';
import {expectedAt, expectedScore, wdlText} from './winning.js';

const $ = (id) => document.getElementById(id);

export function createBoard(onMove) {
    return Chessground($('board'), {
        autoCastle : false,
        premovable : {enabled : false},
        movable : {free : false, showDests : true, events : {after : onMove}},
        highlight : {lastMove : true, check : true},
        animation : {duration : 150},
        drawable : {enabled : true, visible : true},
    });
}

const squares = (uci) => [uci.slice(0, 2), uci.slice(2, 4)];

// The arrows: the better move of the marked move shown (green), the analysis's first move (blue).
export function arrows(state) {
    const shapes = [];
    const {game, view, variation} = state;
    const marked = !variation && view > 0 && game.mark(view) && game.moves[view - 1].better;
    if (marked) {
        const [orig, dest] = squares(marked.uci[0]);
        shapes.push({orig, dest, brush : 'green'});
    }
    const best = state.phase === 'analysing' && state.lines[0]?.pv?.[0];
    if (best) {
        const [orig, dest] = squares(best);
        shapes.push({orig, dest, brush : 'paleBlue'});
    }
    return shapes;
}

export function renderBoard(board, state) {
    const {game} = state;
    const {pos} = shown(state);
    const turn = pos.turn() === 'w' ? 'white' : 'black';
    let last = null;
    if (state.variation)
        last = state.variation.step > 0 ? state.variation.uci[state.variation.step - 1] : null;
    else if (state.view > 0)
        last = game.moves[state.view - 1].uci;
    const may = humanMayMove(state);
    board.set({
        fen : pos.fen().split(' ')[0],
        orientation : state.orientation,
        turnColor : turn,
        lastMove : last ? squares(last) : undefined,
        check : pos.inCheck() ? turn : false,
        movable : {color : may ? turn : undefined, dests : may ? pos.dests() : new Map()},
    });
    board.setAutoShapes(arrows(state));
    $('board').dataset.fen = pos.fen();
    $('fen-output').value = pos.fen();
}

// The bar: White's expected score, from the analysis's best line or the game's evaluation.
export function renderEvalBar(state) {
    const line = state.phase === 'analysing' ? state.lines[0] : null;
    const e = line ? line.white : state.variation ? null : state.game.evals[state.view];
    const score = line              ? expectedScore(line.white)
                  : state.variation ? null
                                    : expectedAt(state.game, state.view);
    const bar = $('eval-bar');
    $('eval-fill').style.height = `${((score ?? 0.5) * 100).toFixed(1)}%`;
    bar.dataset.expected = score === null ? '' : score.toFixed(3);
    bar.classList.toggle('unknown', score === null);
    $('eval-text').textContent =
        e && (e.cp !== undefined || e.mate !== undefined)
            ? (e.mate !== undefined ? `#${e.mate}` : (e.cp / 100).toFixed(1))
                                    : '';
    bar.title = e?.wdl ? `${formatEval(e)} · ${wdlText(e.wdl)}` : 'Evaluation';
    bar.classList.toggle('flipped', state.orientation === 'black');
}
