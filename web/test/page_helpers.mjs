// What the browser tests share: checks with screenshots on failure, waiting, the page's
// controls used as a player uses them, and a player of the test's own.
import fs from 'node:fs';
import path from 'node:path';

import {Position} from '../src/rules.js';

import {repo, watchErrors} from './browser.mjs';

export const shots =
    path.resolve(process.env.MORVEK_WEB_SHOTS || path.join(repo, 'build', 'web-test'));
fs.mkdirSync(shots, {recursive : true});
export const results = [];
export const watched = {
    page : null
}; // the page a failed check shows
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function check(name, fn) {
    const started = Date.now();
    try {
        await fn();
        results.push({name, ok : true});
        console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
        results.push({name, ok : false});
        console.log(`FAIL ${name}: ${e.message}`);
        const shot = path.join(shots, `failed-${results.length}.png`);
        await watched.page?.screenshot({path : shot})
            .then(() => console.log(`     the page then: ${shot}`), () => {});
    }
}

export function assert(condition, message) {
    if (!condition) throw new Error(message);
}

export async function waitUntil(what, fn, timeoutMs = 60000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
        const value = await fn();
        if (value) return value;
        if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
        await sleep(100);
    }
}

// What the page shows: the moves played, the shown position, the status line.
export const readState = (page) => page.evaluate(
    () => ({
        moves : [...document.querySelectorAll('#moves li.move') ].map((li) => li.dataset.uci),
        fen : document.getElementById('fen-output').value,
        status : document.getElementById('status').textContent,
        result : document.getElementById('status').dataset.result,
        log : document.getElementById('engine-log').textContent,
    }));

// Replays UCI moves from a FEN with the page's rules (chessops); throws at the first that is
// not legal.
export function replay(moves, fen, chess960 = false) {
    let pos = Position.fromFen(fen, chess960);
    moves.forEach((uci, i) => {
        const move = pos.findMove(uci);
        if (!move)
            throw new Error(
                `ply ${i + 1} (${uci}) is not legal after ${moves.slice(0, i).join(' ')}`);
        pos = pos.play(move);
    });
    return pos;
}

const VALUE = {
    pawn : 1,
    knight : 3,
    bishop : 3,
    rook : 5,
    queen : 9,
    king : 0
};

// What a move takes, in pawns, and 8 more for a promotion.
function gain(pos, move) {
    const taken = pos.chess.board.get(move.move.to);
    const own = taken && taken.color === pos.chess.turn; // castling onto the own rook
    return (taken && !own ? VALUE[taken.role] : 0) + (move.promotion ? 8 : 0);
}

// The test's own player: the move that keeps the most material two plies on, never a mate in one
// for the other side if it can help it; ties broken at random.
export function chooseMove(pos) {
    let best = null;
    let bestScore = -Infinity;
    for (const m of pos.legalMoves()) {
        if (m.promotion && m.promotion !== 'q') continue;
        const next = pos.play(m);
        let score = gain(pos, m);
        if (next.ending()?.reason === 'checkmate')
            score += 1000;
        else {
            let worst = 0;
            for (const r of next.legalMoves()) {
                const loss = next.play(r).ending()?.reason === 'checkmate' ? 1000 : gain(next, r);
                worst = Math.max(worst, loss);
            }
            score -= worst;
        }
        score += Math.random() * 0.5;
        if (score > bestScore) {
            bestScore = score;
            best = m;
        }
    }
    return best;
}

export async function clickSquare(page, square, orientation) {
    const box = await (await page.$('#board cg-board')).boundingBox();
    const file = square.charCodeAt(0) - 97;
    const rank = Number(square[1]);
    const size = box.width / 8;
    const col = orientation === 'white' ? file : 7 - file;
    const row = orientation === 'white' ? 8 - rank : rank - 1;
    await page.mouse.click(box.x + (col + 0.5) * size, box.y + (row + 0.5) * size);
}

export async function setValue(page, selector, value) {
    await page.$eval(
        selector,
        (el, v) => {
            if (el.type === 'checkbox')
                el.checked = v === true || v === 'true';
            else
                el.value = String(v);
            el.dispatchEvent(new Event('input', {bubbles : true}));
            el.dispatchEvent(new Event('change', {bubbles : true}));
        },
        value,
    );
}

export const tab = (page, name) => page.click(`[role=tab][data-tab=${name}]`);

export async function openPage(browser, url, errors) {
    const page = await browser.newPage();
    await page.setViewport({width : 1200, height : 900});
    watchErrors(page, errors);
    await page.goto(url, {waitUntil : 'load'});
    await waitUntil(
        'the engine to be ready',
        () => page.$eval('#engine-status',
                         (el) => el.dataset.state !== 'loading' && el.dataset.state),
    );
    const status =
        await page.$eval('#engine-status', (el) => ({...el.dataset, text : el.textContent}));
    assert(status.state === 'ready', `engine status: ${status.text}`);
    return {page, status};
}

// Plays as White against the engine until the game is over or has `plies` plies.
export async function playGame(page, {plies, fen}) {
    await tab(page, 'play');
    await setValue(page, '#colour', 'w');
    await setValue(page, '#time-mode', 'movetime');
    await setValue(page, '#chess960', false);
    await setValue(page, '#movetime', '0.1');
    await page.click('#new-game');
    await waitUntil('the new game', async () => (await readState(page)).moves.length === 0);
    for (;;) {
        const s = await readState(page);
        if (s.result || s.moves.length >= plies) return s;
        const pos = replay(s.moves, fen);
        if (pos.turn() === 'w') {
            const move = chooseMove(pos);
            await clickSquare(page, move.from, 'white');
            await clickSquare(page, move.to, 'white');
            await waitUntil(`the move ${move.from}${move.to} to be taken`,
                            async () => (await readState(page)).moves.length > s.moves.length,
                            10000);
        } else {
            const now = await waitUntil('the engine to move', async () => {
                const r = await readState(page);
                return r.moves.length > s.moves.length || r.result ? r : null;
            }, 30000);
            // The move shown is the one the engine sent.
            const sent = [...now.log.matchAll(/^bestmove (\S+)/gm) ].pop();
            if (now.moves.length > s.moves.length)
                assert(
                    sent && sent[1] === now.moves[s.moves.length],
                    `the page played ${now.moves[s.moves.length]}, the engine said ${sent?.[1]}`);
        }
    }
}

export const STANDARD = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

// Prints the results; the exit status says whether every check passed.
export function finish() {
    const passed = results.filter((r) => r.ok).length;
    console.log(`screenshots in ${shots}`);
    console.log(`${passed} passed, ${results.length - passed} failed`);
    process.exit(passed === results.length ? 0 : 1);
}
