// The page: a board, play against the engine, analysis, whole games.
import {Chessground} from '@lichess-org/chessground';

import {Clock} from './clock.js';
import {drawGraph} from './eval_graph.js';
import {formatEval, Game, gameFromPgn} from './game.js';
import {chess960Start, STANDARD_START} from './position.js';
import {loadEngine} from './uci_engine.js';

const $ = (id) => document.getElementById(id);
// What the build put beside the page (a book, say); fetched while the engine starts.
const config = fetch('config.json').then((r) => r.json()).catch(() => ({}));

const state = {
    game : new Game(),
    view : 0,      // the ply shown
    mode : 'play', // play | analysis
    human : 'w',
    orientation : 'white',
    engine : null,
    thinking : false,
    lines : [],
    analysing : false,
    evaluating : false,
    clock : null,
};

// ---------------------------------------------------------------------------- board
const board = Chessground($('board'), {
    fen : STANDARD_START,
    autoCastle : false,
    premovable : {enabled : false},
    movable : {free : false, showDests : true, events : {after : onBoardMove}},
    highlight : {lastMove : true, check : true},
    animation : {duration : 150},
});

function boardDests(pos) {
    const dests = new Map();
    for (const m of pos.legalMoves()) {
        if (!dests.has(m.from)) dests.set(m.from, []);
        const list = dests.get(m.from);
        if (!list.includes(m.to)) list.push(m.to);
    }
    return dests;
}

function humanMayMove() {
    const {game} = state;
    if (state.view !== game.ply && state.mode === 'play') return false;
    if (game.ending(state.view) || state.evaluating) return false;
    if (state.mode === 'analysis') return true;
    return game.position(state.view).turn() === state.human && !state.thinking;
}

function render() {
    const {game} = state;
    const pos = game.position(state.view);
    const turn = pos.turn() === 'w' ? 'white' : 'black';
    const last = state.view > 0 ? game.moves[state.view - 1] : null;
    const lastMove = last ? [ last.uci.slice(0, 2), last.uci.slice(2, 4) ] : undefined;
    board.set({
        fen : pos.fen().split(' ')[0],
        orientation : state.orientation,
        turnColor : turn,
        lastMove,
        check : pos.inCheck() ? turn : false,
        movable : {
            color : humanMayMove() ? turn : undefined,
            dests : humanMayMove() ? boardDests(pos) : new Map()
        },
    });
    renderMoves();
    renderStatus();
    renderEvalBar();
    $('fen-output').value = pos.fen();
    if (game.evals.every((e) => e))
        drawGraph($('graph'), game.evals, state.view, goTo);
    else
        $('graph').replaceChildren();
    $('evaluate-progress').textContent =
        `${game.evals.filter((e) => e).length} of ${game.evals.length} positions evaluated`;
}

function renderMoves() {
    const list = $('moves');
    list.replaceChildren();
    const {game} = state;
    const startWhite = game.startFen.split(' ')[1] === 'w';
    let number = Number(game.startFen.split(' ')[5]);
    game.moves.forEach((m, i) => {
        const white = startWhite === (i % 2 === 0);
        if (white || i === 0) {
            const n = document.createElement('li');
            n.className = 'number';
            n.textContent = white ? `${number}.` : `${number}…`;
            list.append(n);
        }
        const li = document.createElement('li');
        li.className = 'move' + (i + 1 === state.view ? ' current' : '');
        li.textContent = m.san;
        li.dataset.uci = m.uci;
        li.dataset.ply = String(i + 1);
        li.addEventListener('click', () => goTo(i + 1));
        list.append(li);
        if (!white) number++;
    });
    list.querySelector('.current')?.scrollIntoView({block : 'nearest'});
}

function renderStatus() {
    const {game} = state;
    const end = game.ending(state.view);
    const status = $('status');
    status.dataset.result = end ? end.result : '';
    if (end) {
        const winner = end.result === '1-0'   ? 'White wins'
                       : end.result === '0-1' ? 'Black wins'
                                              : 'Draw';
        status.textContent = `${winner} (${end.reason}) ${end.result}`;
    } else if (state.mode === 'play' && state.thinking)
        status.textContent = 'Morvek is thinking…';
    else if (state.view === 0)
        status.textContent = 'Start position';
    else if (state.view !== game.ply)
        status.textContent = `After ${state.view} of ${game.ply} plies`;
    else
        status.textContent = `${game.position().turn() === 'w' ? 'White' : 'Black'} to move`;
}

function scoreToWhite(score, turn) {
    const sign = turn === 'w' ? 1 : -1;
    return score.mate !== undefined ? {mate : sign * score.mate} : {cp : sign * score.cp};
}

function renderEvalBar() {
    const e = state.game.evals[state.view];
    let share = 0.5;
    let text = '';
    if (e) {
        share = e.mate !== undefined ? (e.mate > 0 ? 1 : 0) : 1 / (1 + Math.exp(-e.cp / 250));
        text = e.mate !== undefined ? `#${e.mate}` : (e.cp / 100).toFixed(1);
    }
    $('eval-fill').style.height = `${(share * 100).toFixed(1)}%`;
    $('eval-text').textContent = text;
    $('eval-bar').classList.toggle('flipped', state.orientation === 'black');
}

function goTo(ply) {
    state.view = Math.max(0, Math.min(state.game.ply, ply));
    render();
    if (state.analysing) analyse();
}

// ---------------------------------------------------------------------------- moves
function onBoardMove(from, to) {
    const pos = state.game.position(state.view);
    const candidates = pos.legalMoves().filter((m) => m.from === from && m.to === to);
    const move = candidates.find((m) => !m.promotion || m.promotion === $('promotion').value) ||
                 candidates[0];
    if (!move) {
        render();
        return;
    }
    if (state.view !== state.game.ply) state.game.truncate(state.view);
    playMove(move.uci);
}

function playMove(uci) {
    const {game} = state;
    const mover = game.position().turn();
    if (!game.play(uci)) return false;
    if (state.clock) state.clock.moved(mover);
    state.view = game.ply;
    render();
    afterMove();
    return true;
}

function afterMove() {
    const end = state.game.ending();
    if (end) {
        state.clock?.stop();
        render();
    }
    if (state.analysing)
        analyse();
    else if (state.mode === 'play' && !end)
        engineTurn();
}

async function engineTurn() {
    const {game, engine} = state;
    if (!engine || state.mode !== 'play' || game.ending() || game.position().turn() === state.human)
        return;
    state.thinking = true;
    render();
    const ply = game.ply;
    const turn = game.position().turn();
    let go = `go movetime ${Math.max(100, Math.round(Number($('movetime').value) * 1000))}`;
    if (state.clock) go = state.clock.goCommand();
    let lastScore = null;
    const started = performance.now();
    const result = await engine.search(game.uciPosition(), go, (info) => {
        if (info.score && !info.bound && (info.multipv || 1) === 1)
            lastScore = {...scoreToWhite(info.score, turn), depth : info.depth};
    });
    state.thinking = false;
    if (!result || game.ply !== ply || state.game !== game) {
        render();
        return;
    }
    if (lastScore) game.evals[ply] = lastScore;
    if (state.clock && !state.clock.spent(turn, performance.now() - started)) {
        game.adjudicated = {result : turn === 'w' ? '0-1' : '1-0', reason : 'time'};
        render();
        return;
    }
    if (!playMove(result.best)) {
        console.error(
            `Morvek played ${result.best}, which is not legal in ${game.position().fen()}`);
        $('status').textContent = `The engine's move ${result.best} is not legal here`;
    }
}

function humanLostOnTime(colour) {
    const {game} = state;
    if (game.ending()) return;
    game.adjudicated = {result : colour === 'w' ? '0-1' : '1-0', reason : 'time'};
    state.engine?.stop();
    state.thinking = false;
    render();
}

// ---------------------------------------------------------------------------- analysis
async function analyse() {
    const {engine, game} = state;
    if (!engine) return;
    const ply = state.view;
    const pos = game.position(ply);
    const turn = pos.turn();
    state.lines = [];
    renderLines();
    if (pos.legalMoves().length === 0) {
        await engine.stop();
        return;
    }
    // Options only between searches.
    await engine.stop();
    if (state.view !== ply || state.game !== game) return;
    engine.setOption('MultiPV', Number($('multipv').value));
    await engine.search(game.uciPosition(ply), 'go infinite', (info) => {
        if (!info.pv || !info.score || state.view !== ply || state.game !== game) return;
        const k = (info.multipv || 1) - 1;
        state.lines[k] =
            {...info, white : scoreToWhite(info.score, turn), san : game.sanLine(ply, info.pv)};
        state.lines.length = Math.min(state.lines.length, Number($('multipv').value));
        if (k === 0 && !info.bound) {
            const known = game.evals[ply];
            if (!known || (known.depth || 0) <= info.depth)
                game.evals[ply] = {...state.lines[0].white, depth : info.depth};
            renderEvalBar();
        }
        state.lastStats = info;
        renderLines();
    });
}

function renderLines() {
    const list = $('lines');
    list.replaceChildren();
    for (const line of state.lines) {
        if (!line) continue;
        const li = document.createElement('li');
        li.className = 'line';
        li.dataset.pv = line.pv.join(' ');
        li.dataset.score =
            line.score.mate !== undefined ? `mate ${line.score.mate}` : `cp ${line.score.cp}`;
        const score = document.createElement('b');
        score.textContent = formatEval(line.white);
        li.append(score, ' ', line.san.join(' '));
        list.append(li);
    }
    const s = state.lastStats;
    $('analysis-stats').textContent =
        s && state.analysing
            ? `depth ${s.depth}/${s.seldepth ?? s.depth} · ${formatSpeed(s.nps)} · ${
                  (s.nodes ?? 0).toLocaleString('en')} nodes`
            : '';
}

const formatSpeed = (nps) =>
    (nps >= 1e6 ? `${(nps / 1e6).toFixed(2)} Mn/s` : `${Math.round((nps || 0) / 1e3)} kn/s`);

async function setAnalysing(on) {
    state.analysing = on;
    $('analyse').checked = on;
    if (on) {
        state.mode = 'analysis';
        state.clock?.stop();
        await configureEngine();
        analyse();
    } else {
        state.lines = [];
        state.lastStats = null;
        renderLines();
        await state.engine?.stop();
    }
    render();
}

// Every position of the game in turn to a fixed depth, for the graph.
async function evaluateGame() {
    const {engine, game} = state;
    if (!engine || state.evaluating) return;
    await setAnalysing(false);
    state.evaluating = true;
    state.mode = 'analysis';
    await configureEngine();
    $('evaluate-game').disabled = true;
    engine.setOption('MultiPV', 1);
    const depth = Math.max(1, Math.min(30, Number($('evaluate-depth').value) || 10));
    for (let ply = 0; ply <= game.ply && state.game === game; ply++) {
        const pos = game.position(ply);
        const end = pos.ending();
        if (end) {
            // The graph shows a mate at its edge and a draw level; no [%eval] is written for
            // a position the game ended in.
            const edge = end.result === '1-0' ? 10000 : end.result === '0-1' ? -10000 : 0;
            game.evals[ply] = {cp : edge, depth : 0, final : true};
            continue;
        }
        let score = null;
        const r = await engine.search(game.uciPosition(ply), `go depth ${depth}`, (info) => {
            if (info.score && !info.bound)
                score = {...scoreToWhite(info.score, pos.turn()), depth : info.depth};
        });
        if (!r) break;
        if (score) game.evals[ply] = score;
        $('evaluate-progress').textContent = `${ply + 1} of ${game.ply + 1} positions evaluated`;
    }
    state.evaluating = false;
    $('evaluate-game').disabled = false;
    render();
}

// ---------------------------------------------------------------------------- games
function startFen() {
    if (!$('chess960').checked) return STANDARD_START;
    const n = Number($('chess960-number').value);
    return chess960Start(Number.isInteger(n) && n >= 0 && n <= 959 ? n : 518);
}

async function newGame() {
    const {engine} = state;
    state.evaluating = false;
    await setAnalysing(false);
    state.mode = 'play';
    const chess960 = $('chess960').checked;
    const colour = $('colour').value;
    state.human = colour === 'random' ? (Math.random() < 0.5 ? 'w' : 'b') : colour;
    state.orientation = state.human === 'w' ? 'white' : 'black';
    state.game = new Game(startFen(), chess960, {
        White : state.human === 'w' ? 'You' : engine?.name ?? 'Morvek',
        Black : state.human === 'b' ? 'You' : engine?.name ?? 'Morvek',
    });
    state.view = 0;
    state.clock?.stop();
    state.clock = null;
    if ($('time-mode').value === 'clock') {
        const ms = Math.max(0.5, Number($('clock-minutes').value) || 5) * 60000;
        const inc = Math.max(0, Number($('clock-increment').value) || 0) * 1000;
        state.clock = new Clock(ms, inc, renderClocks, humanLostOnTime, () => state.human);
    }
    $('clocks').hidden = !state.clock;
    if (engine) {
        await configureEngine();
        engine.send('ucinewgame');
        await engine.ready();
    }
    render();
    renderClocks();
    state.clock?.start(state.game.position().turn());
    engineTurn();
}

function renderClocks() {
    if (!state.clock) return;
    const bottom = state.orientation === 'white' ? 'w' : 'b';
    const top = bottom === 'w' ? 'b' : 'w';
    $('clock-bottom').textContent = state.clock.text(bottom);
    $('clock-top').textContent = state.clock.text(top);
    $('clock-bottom').classList.toggle('running', state.clock.running === bottom);
    $('clock-top').classList.toggle('running', state.clock.running === top);
}

// Strength, variant, book and search options for the next search.
async function configureEngine() {
    const {engine} = state;
    await engine.stop();
    const elo = engine.options.get('UCI_Elo');
    const value = Number($('strength').value);
    // Analysis is always at full strength.
    const limited = elo && value <= elo.max && state.mode === 'play';
    engine.setOption('UCI_LimitStrength', Boolean(limited));
    if (limited) engine.setOption('UCI_Elo', value);
    engine.setOption('UCI_Chess960', state.game.chess960 || $('chess960').checked);
    engine.setOption('Threads', Number($('threads').value) || 1);
    engine.setOption('Hash', Number($('hash').value));
    if (state.book) engine.setOption('OwnBook', $('own-book').checked);
    await engine.ready();
}

function loadGame() {
    const text = $('game-input').value.trim();
    const message = $('load-message');
    const chess960 = $('chess960').checked;
    let game;
    try {
        if (!text) throw new Error('Paste a PGN or a FEN first');
        const looksLikeFen =
            /^[1-8pnbrqkPNBRQK]+(\/[1-8pnbrqkPNBRQK]+)+\s/.test(text + ' ') && !text.includes('[');
        if (looksLikeFen) {
            try {
                game = new Game(text, chess960);
            } catch (e) {
                throw new Error(`FEN: ${e.message}`);
            }
        } else
            game = gameFromPgn(text, chess960);
    } catch (e) {
        message.textContent = e.message;
        message.className = 'error';
        return false;
    }
    message.textContent = `Loaded ${game.ply} moves`;
    message.className = 'ok';
    state.evaluating = false;
    state.clock?.stop();
    state.clock = null;
    $('clocks').hidden = true;
    state.game = game;
    state.orientation = 'white';
    $('chess960').checked = game.chess960;
    state.mode = 'analysis';
    state.view = game.ply;
    render();
    // The variant reaches the engine before the position does.
    state.engine?.stop();
    state.engine && configureEngine().then(() => {
        render();
        if (state.analysing) analyse();
    });
    return true;
}

function exportPgn() {
    const text = state.game.toPgn();
    $('pgn-output').value = text;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([ text ], {type : 'application/x-chess-pgn'}));
    link.download = 'morvek-game.pgn';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// ---------------------------------------------------------------------------- controls
function bind() {
    for (const tab of document.querySelectorAll('[role=tab]')) {
        tab.addEventListener('click', () => {
            for (const t of document.querySelectorAll('[role=tab]'))
                t.setAttribute('aria-selected', String(t === tab));
            for (const panel of document.querySelectorAll('.tab'))
                panel.hidden = panel.id !== `tab-${tab.dataset.tab}`;
        });
    }
    $('first').onclick = () => goTo(0);
    $('back').onclick = () => goTo(state.view - 1);
    $('forward').onclick = () => goTo(state.view + 1);
    $('last').onclick = () => goTo(state.game.ply);
    $('flip').onclick = () => {
        state.orientation = state.orientation === 'white' ? 'black' : 'white';
        render();
        renderClocks();
    };
    $('takeback').onclick = async () => {
        const {game} = state;
        await state.engine?.stop();
        state.thinking = false;
        // Back to the last position where it is the player's move.
        game.takeBack();
        if (state.mode === 'play' && game.ply > 0 && game.position().turn() !== state.human)
            game.takeBack();
        state.view = game.ply;
        render();
        if (state.analysing)
            analyse();
        else if (state.mode === 'play')
            engineTurn();
    };
    $('new-game').onclick = newGame;
    $('resign').onclick = () => {
        if (state.mode !== 'play' || state.game.ending()) return;
        state.game.adjudicated = {
            result : state.human === 'w' ? '0-1' : '1-0',
            reason : 'resignation'
        };
        state.engine?.stop();
        state.clock?.stop();
        render();
    };
    $('time-mode').onchange = () => {
        $('movetime-row').hidden = $('time-mode').value !== 'movetime';
        $('clock-row').hidden = $('time-mode').value !== 'clock';
    };
    $('chess960').onchange = () => ($('chess960-row').hidden = !$('chess960').checked);
    $('chess960-random').onclick = () =>
        ($('chess960-number').value = String(Math.floor(Math.random() * 960)));
    $('strength').oninput = renderStrength;
    $('analyse').onchange = () => setAnalysing($('analyse').checked);
    $('multipv').onchange = () => state.analysing && analyse();
    $('load-game').onclick = loadGame;
    $('evaluate-game').onclick = evaluateGame;
    $('export-pgn').onclick = exportPgn;
    const restart = async () => {
        if (!state.engine) return;
        await configureEngine();
        if (state.analysing) analyse();
    };
    $('threads').onchange = restart;
    $('hash').onchange = restart;
}

function renderStrength() {
    const elo = state.engine?.options.get('UCI_Elo');
    const value = Number($('strength').value);
    $('strength-text').textContent = !elo || value > elo.max ? 'full' : `Elo ${value}`;
}

// ---------------------------------------------------------------------------- start-up
async function startEngine() {
    const status = $('engine-status');
    const hardware = navigator.hardwareConcurrency || 1;
    const log = $('engine-log');
    try {
        const engine = await loadEngine(new URL('engine/', location.href), hardware);
        state.engine = engine;
        // The dialogue, without the search's progress lines about the move it is on; when it
        // grows long the oldest info line goes first, so that commands and answers stay.
        engine.onLine((line) => {
            if (/^info .*\bcurrmove\b/.test(line)) return;
            if (log.childNodes.length >= 1000) {
                const info =
                    [...log.childNodes ].find((n) => n.data.startsWith('info ')) || log.firstChild;
                info.remove();
            }
            log.append(line + '\n');
        });
        state.readyMs = performance.now(); // since the page was opened
        const threads = engine.options.get('Threads');
        const maxThreads = engine.single ? 1 : Math.max(1, Math.min(hardware, threads?.max ?? 1));
        const select = $('threads');
        for (let t = 1; t <= maxThreads; t++) select.append(new Option(String(t), String(t)));
        select.value = String(Math.min(maxThreads, 4));
        const hash = engine.options.get('Hash');
        for (const o of [...$('hash').options])
            if (hash && Number(o.value) > hash.max) o.remove();
        const elo = engine.options.get('UCI_Elo');
        if (elo) {
            $('strength').min = String(elo.min);
            $('strength').max = String(elo.max + 25); // the last step is full strength
            $('strength').value = $('strength').max;
        }
        renderStrength();
        const {book} = await config;
        if (book && engine.raw.writeFile) {
            const bytes = new Uint8Array(await (await fetch(book)).arrayBuffer());
            await engine.raw.writeFile('/book.bin', bytes);
            engine.setOption('BookFile', '/book.bin');
            state.book = true;
            $('book-row').hidden = false;
        }
        await configureEngine();
        status.textContent =
            `${engine.name} · ${engine.single ? 'single-threaded' : 'threaded'} · ready in ${
                Math.round(state.readyMs)} ms`;
        status.dataset.state = 'ready';
        status.dataset.variant = engine.single ? 'single' : 'threaded';
        status.dataset.readyMs = String(Math.round(state.readyMs));
        engineTurn();
    } catch (e) {
        status.textContent = `The engine did not start: ${e.message}`;
        status.dataset.state = 'failed';
        console.error(e);
    }
}

bind();
render();
// The offline copy is fetched once the engine has started, so as not to hold up its start.
startEngine().finally(() => {
    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
        navigator.serviceWorker.register('sw.js').catch(
            (e) => console.warn('No offline copy:', e.message));
    }
});
