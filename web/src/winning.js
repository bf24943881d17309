// Winning chances as the engine gives them: W, D and L per mille. The page draws the expected
// score (W + D/2) / 1000 and has no model of its own: a position the engine gave no WDL for
// has none, except where the game is decided (a mate, the end of the game).

// [W, D, L] of the side to move as White's.
export function whiteWdl(wdl, turn) { return turn === 'w' ? wdl : [ wdl[2], wdl[1], wdl[0] ]; }

// White's expected score from 0 to 1 for an evaluation ({cp}|{mate}, wdl), or null.
export function expectedScore(e) {
    if (!e) return null;
    if (e.wdl) return (e.wdl[0] + e.wdl[1] / 2) / 1000;
    if (e.mate !== undefined && e.mate !== 0) return e.mate > 0 ? 1 : 0;
    return null;
}

const RESULT_SCORE = {
    '1-0' : 1,
    '0-1' : 0,
    '1/2-1/2' : 0.5
};

// White's expected score in the position at a ply of a game: the engine's, or the result where
// the game ended there.
export function expectedAt(game, ply) {
    const known = expectedScore(game.evals[ply]);
    if (known !== null) return known;
    const end = game.positions[ply]?.ending();
    return end ? RESULT_SCORE[end.result] : null;
}

// "W 45% · D 30% · L 25%" for White's [W, D, L].
export function wdlText(wdl) {
    const p = (x) => `${Math.round(x / 10)}%`;
    return `W ${p(wdl[0])} · D ${p(wdl[1])} · L ${p(wdl[2])}`;
}

// An info line's score as the page keeps it: White's view, with White's WDL where given.
export function scoreOf(info, turn) {
    const sign = turn === 'w' ? 1 : -1;
    const s = info.score;
    const e = s.mate !== undefined ? {mate : sign * s.mate} : {cp : sign * s.cp};
    e.depth = info.depth;
    if (info.wdl?.length === 3) e.wdl = whiteWdl(info.wdl, turn);
    return e;
}
