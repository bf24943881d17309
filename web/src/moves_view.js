// The move list: each move with its review mark (?!, ?, ?? in colour) and, under a marked move,
// the engine's better line, whose moves can be played out on the board.
import {MARK_TEXT} from './game.js';

const el = (tag, cls, text) => {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
};

export function renderMoves(state, actions) {
    const list = document.getElementById('moves');
    const {game, view, variation} = state;
    list.replaceChildren();
    const startWhite = game.startFen.split(' ')[1] === 'w';
    let number = Number(game.startFen.split(' ')[5]);
    game.moves.forEach((m, i) => {
        const ply = i + 1;
        const white = startWhite === (i % 2 === 0);
        if (white || i === 0) list.append(el('li', 'number', white ? `${number}.` : `${number}…`));
        const mark = game.mark(ply);
        const li = el('li', 'move' + (ply === view && !variation ? ' current' : ''));
        li.append(m.san);
        if (mark) {
            li.classList.add(`mark-${mark}`);
            li.append(el('span', 'mark', MARK_TEXT[mark]));
        }
        li.dataset.uci = m.uci;
        li.dataset.ply = String(ply);
        if (mark) li.dataset.mark = mark;
        li.tabIndex = -1;
        li.addEventListener('click', () => actions.goTo(ply));
        list.append(li);
        if (mark && m.better) list.append(betterLine(state, ply, m.better, actions));
        if (!white) number++;
    });
    list.querySelector('.current, .better .current')?.scrollIntoView({block : 'nearest'});
}

function betterLine(state, ply, better, actions) {
    const li = el('li', 'better');
    li.dataset.ply = String(ply);
    li.append(el('span', 'better-label', 'better: '));
    const active = state.variation?.ply === ply;
    better.san.forEach((san, k) => {
        const b =
            el('button',
               'better-move' + (active && state.variation.step === k + 1 ? ' current' : ''), san);
        b.type = 'button';
        b.dataset.step = String(k + 1);
        b.setAttribute('aria-label', `Better line, move ${k + 1}: ${san}`);
        b.addEventListener('click', () => actions.betterLine(ply, k + 1));
        li.append(b);
    });
    return li;
}
