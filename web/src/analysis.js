// Analysis of the shown position: go infinite with 1 to 5 lines, at full strength, for as long
// as the position stays shown.
import {configureEngine} from './engine_panel.js';
import {scoreOf} from './winning.js';

// The shown position: a position of the game, or one along a better line being played out.
export function shown(state) {
    const {game, view, variation} = state;
    if (!variation)
        return {pos : game.position(view), command : game.uciPosition(view), ply : view};
    let pos = game.position(variation.from);
    for (const uci of variation.uci.slice(0, variation.step)) pos = pos.play(pos.findMove(uci));
    const moves = [
        ...game.moves.slice(0, variation.from).map((m) => m.uci),
        ...variation.uci.slice(0, variation.step)
    ];
    return {
        pos,
        command : `position fen ${game.startFen}${moves.length ? ' moves ' + moves.join(' ') : ''}`,
        ply : null,
    };
}

// Starts (or restarts) the analysis of the shown position.
export async function analyseShown(ctl) {
    const {state, engine} = ctl;
    state.lines = [];
    state.stats = null;
    const token = ctl.enter('analysing');
    if (!engine) return;
    token.onCancel(() => engine.stop());
    const {pos, command, ply} = shown(state);
    if (pos.legalMoves().length === 0) return;
    // Options only between searches.
    await engine.stop();
    if (token.cancelled) return;
    state.mode = state.mode === 'play' && state.game.ending() ? 'analysis' : state.mode;
    await configureEngine(ctl);
    if (token.cancelled) return;
    const count = Number(ctl.settings.multipv) || 1;
    engine.setOption('MultiPV', count);
    const turn = pos.turn();
    await engine.search(command, 'go infinite', (info) => {
        if (token.cancelled || !info.pv || !info.score) return;
        const k = (info.multipv || 1) - 1;
        state.lines[k] = {...info, white : scoreOf(info, turn), san : pos.sanLine(info.pv)};
        state.lines.length = Math.min(state.lines.length, count);
        if (k === 0 && !info.bound && ply !== null) {
            const known = state.game.evals[ply];
            if (!known || (known.depth || 0) <= info.depth)
                state.game.evals[ply] = scoreOf(info, turn);
        }
        state.stats = info;
        ctl.render();
    });
}

// The analysis switch.
export async function setAnalysing(ctl, on) {
    const {state} = ctl;
    state.analyse = on;
    if (on) {
        if (state.phase === 'reviewing') return;
        state.mode = 'analysis';
        state.clock?.stop();
        analyseShown(ctl);
    } else {
        state.lines = [];
        state.stats = null;
        if (state.phase === 'analysing') ctl.enter('idle');
    }
    ctl.render();
}
