// A game: a start position, the moves played, an engine score per position, and what a review
// said of each move (its marks, the comment, the better line).
import {Position, STANDARD_START} from './rules.js';

// The marks of a review: lichess's NAGs for an inaccuracy, a mistake and a blunder.
export const MARKS = {
    6 : 'inaccuracy',
    2 : 'mistake',
    4 : 'blunder'
};
export const MARK_TEXT = {
    inaccuracy : '?!',
    mistake : '?',
    blunder : '??'
};

export class Game {
    constructor(startFen = STANDARD_START, chess960 = false, tags = {}) {
        this.chess960 = chess960;
        this.positions = [ Position.fromFen(startFen, chess960) ];
        this.startFen = this.positions[0].fen();
        // per ply: {uci, san, nags, comment, sidelines (PGN nodes kept as read), better}
        this.moves = [];
        // per position: {cp} or {mate}, White's view, with {depth}, and wdl [W, D, L] (White's
        // view, per mille) where the engine gave one
        this.evals = [ null ];
        this.tags = {...tags};
        this.adjudicated = null; // a result not read off the board: time, resignation
    }

    get ply() { return this.moves.length; }

    position(ply = this.ply) { return this.positions[ply]; }

    // Plays a move given as UCI text; returns the move or null when it is not legal.
    play(uci) {
        const pos = this.position();
        const move = pos.findMove(uci);
        if (!move || this.ending()) return null;
        this.positions.push(pos.play(move));
        this.moves.push({
            uci : move.uci,
            san : move.san,
            nags : [],
            comment : '',
            sidelines : [],
            better : null
        });
        this.evals.push(null);
        return move;
    }

    takeBack() {
        if (this.ply === 0) return false;
        this.truncate(this.ply - 1);
        return true;
    }

    // Drops the moves after a ply (when a move is played from an earlier position); a review
    // of the whole game no longer holds.
    truncate(ply) {
        this.positions.length = ply + 1;
        this.moves.length = ply;
        this.evals.length = ply + 1;
        this.adjudicated = null;
        for (const tag of Object.keys(this.tags))
            if (/^(White|Black)(Accuracy|ACPL|Inaccuracies|Mistakes|Blunders)$/.test(tag))
                delete this.tags[tag];
    }

    // The result at a ply, or null while the game goes on.
    ending(ply = this.ply) {
        if (ply === this.ply && this.adjudicated) return this.adjudicated;
        const pos = this.positions[ply];
        const board = pos.ending();
        if (board) return board;
        const key = pos.key();
        let seen = 0;
        // Positions can repeat only back to the last capture or pawn move.
        for (let i = ply; i >= Math.max(0, ply - pos.halfmoveClock()); i--)
            if (this.positions[i].key() === key) seen++;
        if (seen >= 3) return {result : '1/2-1/2', reason : 'threefold repetition'};
        return null;
    }

    // The UCI position command for the position at a ply.
    uciPosition(ply = this.ply) {
        const moves = this.moves.slice(0, ply).map((m) => m.uci);
        return `position fen ${this.startFen}${moves.length ? ' moves ' + moves.join(' ') : ''}`;
    }

    // A line of UCI moves from a ply as SAN; stops at the first move that is not legal.
    sanLine(ply, uciMoves) { return this.positions[ply].sanLine(uciMoves); }

    // The review's mark of the move that led to a ply: 'inaccuracy', 'mistake', 'blunder' or
    // null.
    mark(ply) {
        const move = this.moves[ply - 1];
        const nag = move?.nags.find((n) => MARKS[n]);
        return nag ? MARKS[nag] : null;
    }

    // The plies whose moves are marked, in order.
    markedPlies() {
        const out = [];
        for (let ply = 1; ply <= this.ply; ply++)
            if (this.mark(ply)) out.push(ply);
        return out;
    }

    reviewed() {
        return this.tags.WhiteACPL !== undefined || this.tags.WhiteAccuracy !== undefined;
    }

    result() {
        const end = this.ending();
        if (end) return end.result;
        return this.tags.Result && this.tags.Result !== '*' && this.ply > 0 ? this.tags.Result
                                                                            : '*';
    }

    // Opening name from the tags: "C20 King's Pawn Game: ...".
    opening() {
        const name = [ this.tags.Opening, this.tags.Variation ].filter(Boolean).join(': ');
        return [ this.tags.ECO, name ].filter(Boolean).join(' ');
    }
}

// An evaluation as PGN's [%eval] writes it: pawns from White's view, or #N for a mate.
export function formatEval(e) {
    if (e.mate !== undefined) return `#${e.mate}`;
    return (e.cp / 100).toFixed(2);
}
