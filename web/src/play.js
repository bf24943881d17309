// Playing: a game against the engine, moves made on the board, takeback, resignation, the clock.
import {analyseShown} from './analysis.js';
import {Clock} from './clock.js';
import {configureEngine} from './engine_panel.js';
import {Game} from './game.js';
import {chess960Start, STANDARD_START} from './rules.js';
import {scoreOf} from './winning.js';

export function startFen(settings) {
    if (!settings.chess960) return STANDARD_START;
    const n = settings.chess960Number;
    return chess960Start(Number.isInteger(n) && n >= 0 && n <= 959 ? n : 518);
}

// What follows a change of the game or of the shown position: the engine's move, or the
// analysis of the shown position, or nothing.
export function followUp(ctl) {
    const {state} = ctl;
    if (state.phase === 'reviewing') return;
    if (state.analyse) {
        analyseShown(ctl);
        return;
    }
    if (state.phase !== 'idle') ctl.enter('idle');
    if (state.mode === 'play') engineTurn(ctl);
}

export function humanMayMove(state) {
    const {game} = state;
    if (state.variation) return false;
    if (state.view !== game.ply && state.mode === 'play') return false;
    if (game.ending(state.view) || state.phase === 'reviewing') return false;
    if (state.mode === 'analysis') return true;
    return game.position(state.view).turn() === state.human && state.phase !== 'engine';
}

// A move dragged on the board.
export function boardMove(ctl, from, to) {
    const {state} = ctl;
    const move = state.game.position(state.view).boardMove(from, to, ctl.settings.promotion);
    if (!move || !humanMayMove(state)) {
        ctl.render();
        return;
    }
    if (state.view !== state.game.ply) state.game.truncate(state.view);
    playMove(ctl, move.uci);
}

export function playMove(ctl, uci) {
    const {state} = ctl;
    const {game} = state;
    const mover = game.position().turn();
    if (!game.play(uci)) return false;
    state.clock?.moved(mover);
    state.view = game.ply;
    if (game.ending()) state.clock?.stop();
    ctl.render();
    followUp(ctl);
    return true;
}

async function engineTurn(ctl) {
    const {state, engine, settings} = ctl;
    const {game} = state;
    if (!engine || state.mode !== 'play' || game.ending() || game.position().turn() === state.human)
        return;
    const token = ctl.enter('engine');
    token.onCancel(() => engine.stop());
    const ply = game.ply;
    const turn = game.position().turn();
    const go = state.clock ? state.clock.goCommand()
                           : `go movetime ${Math.max(100, Math.round(settings.movetime * 1000))}`;
    let last = null;
    const started = performance.now();
    const result = await engine.search(game.uciPosition(), go, (info) => {
        if (info.score && !info.bound && (info.multipv || 1) === 1) last = info;
    });
    if (token.cancelled) return;
    ctl.leave(token);
    if (!result) return;
    if (last) game.evals[ply] = scoreOf(last, turn);
    if (state.clock && !state.clock.spent(turn, performance.now() - started)) {
        game.adjudicated = {result : turn === 'w' ? '0-1' : '1-0', reason : 'time'};
        ctl.render();
        return;
    }
    if (!playMove(ctl, result.best)) {
        console.error(
            `Morvek played ${result.best}, which is not legal in ${game.position().fen()}`);
        ctl.set({message : {text : `The engine's move ${result.best} is not legal here`}});
    }
}

export async function newGame(ctl) {
    const {state, settings, engine} = ctl;
    ctl.enter('idle');
    state.analyse = false;
    state.mode = 'play';
    state.variation = null;
    const colour = settings.colour;
    state.human = colour === 'random' ? (Math.random() < 0.5 ? 'w' : 'b') : colour;
    state.orientation = state.human === 'w' ? 'white' : 'black';
    state.game = new Game(startFen(settings), settings.chess960, {
        White : state.human === 'w' ? 'You' : engine?.name ?? 'Morvek',
        Black : state.human === 'b' ? 'You' : engine?.name ?? 'Morvek',
    });
    state.view = 0;
    state.lines = [];
    state.review = null;
    state.clock?.stop();
    state.clock = null;
    if (settings.timeMode === 'clock') {
        const ms = Math.max(0.5, settings.clockMinutes || 5) * 60000;
        const inc = Math.max(0, settings.clockIncrement || 0) * 1000;
        state.clock =
            new Clock(ms, inc, () => ctl.render(), (c) => lostOnTime(ctl, c), () => state.human);
    }
    if (engine) {
        await configureEngine(ctl);
        engine.send('ucinewgame');
        await engine.ready();
    }
    ctl.render();
    state.clock?.start(state.game.position().turn());
    engineTurn(ctl);
}

function lostOnTime(ctl, colour) {
    const {game} = ctl.state;
    if (game.ending()) return;
    game.adjudicated = {result : colour === 'w' ? '0-1' : '1-0', reason : 'time'};
    ctl.enter('idle');
}

export async function takeBack(ctl) {
    const {state} = ctl;
    if (state.phase === 'reviewing') return;
    ctl.enter('idle');
    await ctl.engine?.stop();
    const {game} = state;
    // Back to the last position where it is the player's move.
    game.takeBack();
    if (state.mode === 'play' && game.ply > 0 && game.position().turn() !== state.human)
        game.takeBack();
    state.view = game.ply;
    state.variation = null;
    ctl.render();
    followUp(ctl);
}

export function resign(ctl) {
    const {state} = ctl;
    if (state.mode !== 'play' || state.game.ending()) return;
    state.game.adjudicated = {result : state.human === 'w' ? '0-1' : '1-0', reason : 'resignation'};
    state.clock?.stop();
    ctl.enter('idle');
}

// Shows another position of the game (buttons, keys, the move list, the graph).
export function goTo(ctl, ply) {
    const {state} = ctl;
    state.variation = null;
    state.view = Math.max(0, Math.min(state.game.ply, ply));
    ctl.render();
    if (state.analyse && state.phase !== 'reviewing') analyseShown(ctl);
}
