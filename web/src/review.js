// The review of a whole game: the engine's own analysis mode (morvek analyse) on the game's PGN,
// in an engine of its own, so the page gives the same marks, figures and better lines as the
// command line at the same depth or node budget.
import {gameFromPgn, gameToPgn} from './pgn.js';
import {engineFactory, threadsSupported} from './uci_engine.js';

// What the analysis is asked for beyond the search limit; an engine that does not know one
// says "unknown option", and the review runs again without it. With an ECO file the review
// names the opening.
const EXTRAS = [ [ '--wdl' ], [ '--progress' ] ];
const ECO_PATH = '/eco.pgn';
const MAX_NODES = 1e9;

export function reviewArguments(settings, extras, jobs) {
    const amount = Math.max(1, Math.round(Number(settings.reviewAmount) || 1));
    const limit = settings.reviewLimit === 'nodes'
                      ? [ '--nodes', String(Math.min(MAX_NODES, amount)) ]
                      : [ '--depth', String(Math.min(30, amount)) ];
    return [ 'analyse', ...limit, '--jobs', String(jobs), ...extras.flat(), '-' ];
}

// Runs one analysis: resolves with {code, output, errors}, or null once cancelled.
async function runAnalyse(ctl, token, args, pgn, files, onProgress) {
    const threaded = threadsSupported();
    const jobs = threaded ? Math.max(1, Number(ctl.settings.threads) || 1) : 1;
    const create = await engineFactory(new URL('engine/', location.href));
    if (token.cancelled) return null;
    const raw = await create({
        arguments : args(jobs),
        single : !threaded,
        threads : jobs + 1, // the main thread and the jobs
        files,
    });
    token.onCancel(() => raw.terminate());
    const output = [];
    const errors = [];
    raw.onLine((line) => output.push(line));
    raw.onErrorLine((line) => {
        const m = /^progress (\d+) (\d+)\s*$/.exec(line);
        if (m)
            onProgress(Number(m[1]), Number(m[2]));
        else
            errors.push(line);
    });
    raw.write(pgn);
    raw.endInput();
    const code = await raw.exited;
    if (token.cancelled) return null;
    raw.terminate();
    return {code, output : output.join('\n') + '\n', errors};
}

// Reviews the shown game; the phase 'reviewing' lasts until it is done or cancelled.
export async function reviewGame(ctl) {
    const {state} = ctl;
    const game = state.game;
    if (game.ply === 0) {
        ctl.set({review : {error : 'There are no moves to review'}});
        return;
    }
    const token = ctl.enter('reviewing');
    state.analyse = false;
    state.lines = [];
    state.clock?.stop();
    state.review = {done : 0, total : game.ply + 1, known : false};
    ctl.render();
    const pgn = gameToPgn(game);
    const eco = await ecoFile(ctl);
    if (token.cancelled) return;
    let extras = eco ? [...EXTRAS, [ '--eco', ECO_PATH ] ] : [...EXTRAS ];
    const files = eco ? {[ECO_PATH] : eco} : {};
    let result;
    try {
        for (;;) {
            result =
                await runAnalyse(ctl, token, (jobs) => reviewArguments(ctl.settings, extras, jobs),
                                 pgn, files, (done, total) => {
                                     state.review = {done, total, known : true};
                                     ctl.render();
                                 });
            if (!result) return;
            const unknown = result.errors.join('\n').match(/unknown option (--[\w-]+)/);
            if (result.code === 2 && unknown && extras.some((x) => x[0] === unknown[1])) {
                extras = extras.filter((x) => x[0] !== unknown[1]);
                continue;
            }
            break;
        }
    } catch (e) {
        if (token.cancelled) return;
        ctl.set({review : {error : `The review could not start: ${e.message}`}});
        ctl.leave(token);
        return;
    }
    const said = result.errors.filter((l) => l.trim()).pop();
    if (result.code !== 0) {
        ctl.set({review : {error : `The review failed (${result.code}): ${said || 'no message'}`}});
        ctl.leave(token);
        return;
    }
    let reviewed;
    try {
        reviewed = gameFromPgn(result.output, game.chess960);
    } catch (e) {
        ctl.set({review : {error : `The engine's review could not be read: ${e.message}`}});
        ctl.leave(token);
        return;
    }
    if (reviewed.moves.map((m) => m.uci).join() !== game.moves.map((m) => m.uci).join()) {
        ctl.set({review : {error : 'The engine reviewed another game than the one shown'}});
        ctl.leave(token);
        return;
    }
    reviewed.adjudicated = game.adjudicated;
    state.game = reviewed;
    state.view = Math.min(state.view, reviewed.ply);
    state.mode = 'analysis';
    state.review = {finished : true, extras : extras.map((x) => x[0])};
    ctl.leave(token);
}

// The ECO file the build ships (pgn-extract's), fetched once.
async function ecoFile(ctl) {
    const {eco} = await ctl.config;
    if (!eco) return null;
    ctl.ecoBytes ??= fetch(eco)
                         .then((r) => (r.ok ? r.arrayBuffer() : null))
                         .then((b) => (b ? new Uint8Array(b) : null))
                         .catch(() => null);
    const bytes = await ctl.ecoBytes;
    return bytes ? bytes.slice() : null; // the worker takes a copy of its own
}

export function cancelReview(ctl) {
    if (ctl.state.phase !== 'reviewing') return;
    ctl.state.review = {cancelled : true};
    ctl.enter('idle');
}

// The next (step 1) or previous (step -1) marked move from the shown one; its ply or null.
export function nextMistake(game, view, step) {
    const marked = game.markedPlies();
    if (step > 0) return marked.find((p) => p > view) ?? null;
    return marked.filter((p) => p < view).pop() ?? null;
}

// The better line of a marked move, from the position before it, played out `step` moves.
export function enterBetterLine(ctl, ply, step) {
    const move = ctl.state.game.moves[ply - 1];
    if (!move?.better) return;
    if (ctl.state.phase === 'analysing' || ctl.state.phase === 'engine') ctl.enter('idle');
    ctl.set({view : ply, variation : {from : ply - 1, ply, ...move.better, step}});
}

// Steps along the better line being played out; past its start, back to the game.
export function stepBetterLine(ctl, delta) {
    const v = ctl.state.variation;
    const step = v.step + delta;
    if (step < 1) {
        ctl.set({variation : null, view : v.from});
        return;
    }
    ctl.set({variation : {...v, step : Math.min(v.uci.length, step)}});
}
