// One chess position and its legal moves, from chessops (lichess's rules library). Moves are
// written in UCI as the engine writes them: standard castling as the king's two-square move
// (e1g1), Chess960 castling as king takes rook (b1e1).
import {castlingSide, Chess, normalizeMove} from 'chessops/chess';
import {chessgroundDests} from 'chessops/compat';
import {makeFen, parseFen} from 'chessops/fen';
import {makeSan, parseSan} from 'chessops/san';
import {SquareSet} from 'chessops/squareSet';
import {
    kingCastlesTo,
    makeSquare,
    makeUci,
    parseUci,
    roleToChar,
    squareFile,
    squareRank
} from 'chessops/util';

export const STANDARD_START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const FILES = 'abcdefgh';
const PROMOTIONS = [ 'queen', 'rook', 'bishop', 'knight' ];

const FEN_FAULTS = {
    ERR_FEN : 'not a FEN',
    ERR_BOARD : 'the piece placement is not 8 ranks of 8 squares',
    ERR_TURN : 'the side to move is neither w nor b',
    ERR_CASTLING : 'bad castling field',
    ERR_EP_SQUARE : 'bad en passant square',
    ERR_HALFMOVES : 'bad halfmove clock',
    ERR_FULLMOVES : 'bad move number',
    ERR_EMPTY : 'the board is empty',
    ERR_OPPOSITE_CHECK : 'the side not to move is in check',
    ERR_PAWNS_ON_BACKRANK : 'a pawn stands on its first or last rank',
    ERR_KINGS : 'each side needs exactly one king',
};
const fault = (e) => FEN_FAULTS[e.message] || e.message;

// In standard chess a castling right counts only with king and rook on their squares.
function standardRights(setup) {
    const kept = [];
    for (const [king, rooks] of [[ 4, [ 0, 7 ] ], [ 60, [ 56, 63 ] ]]) {
        const piece = setup.board.get(king);
        if (!piece || piece.role !== 'king') continue;
        for (const rook of rooks)
            if (setup.castlingRights.has(rook)) kept.push(rook);
    }
    return kept.reduce((set, sq) => set.with(sq), SquareSet.empty());
}

export class Position {
    constructor(chess, chess960) {
        this.chess = chess; // a chessops Chess, never changed once made
        this.chess960 = chess960;
        this.cachedMoves = null;
    }

    // Reads a FEN; throws an Error whose message says what is wrong with it.
    static fromFen(text, chess960) {
        const fields = String(text).trim().split(/\s+/);
        if (fields.length < 4 || fields.length > 6)
            throw new Error('a FEN has 4 to 6 fields: pieces, side to move, castling, en passant');
        if (!/^(-|[KQkqA-Ha-h]{1,4})$/.test(fields[2]))
            throw new Error(`bad castling field "${fields[2]}"`);
        if (!chess960 && /[A-Ha-h]/.test(fields[2].replace(/[KQkq]/g, '')))
            throw new Error('castling files (Chess960) in a standard game');
        const setup =
            parseFen(fields.join(' ')).unwrap((s) => s, (e) => { throw new Error(fault(e)); });
        if (chess960)
            checkChess960Rights(setup, fields[2]);
        else
            setup.castlingRights = standardRights(setup);
        const chess =
            Chess.fromSetup(setup).unwrap((c) => c, (e) => { throw new Error(fault(e)); });
        return new Position(chess, chess960);
    }

    turn() { return this.chess.turn === 'white' ? 'w' : 'b'; }

    // FEN for the engine and for display; Chess960 castling as the rooks' files (HAha).
    fen() {
        const fen = makeFen(this.chess.toSetup());
        if (!this.chess960) return fen;
        const fields = fen.split(' ');
        let castling = '';
        for (const colour of ['white', 'black']) {
            const files = [];
            for (const sq of this.chess.castles.castlingRights)
                if (this.chess.board.get(sq)?.color === colour) files.push(FILES[squareFile(sq)]);
            files.sort().reverse();
            castling += colour === 'white' ? files.join('').toUpperCase() : files.join('');
        }
        fields[2] = castling || '-';
        return fields.join(' ');
    }

    // What makes positions the same for repetition: pieces, side, castling, en passant.
    key() { return this.fen().split(' ').slice(0, 4).join(' '); }

    halfmoveClock() { return this.chess.halfmoves; }

    inCheck() { return this.chess.isCheck(); }

    // Legal moves: {uci, san, from, to, promotion, castle, move}: move is chessops's own.
    legalMoves() {
        if (this.cachedMoves) return this.cachedMoves;
        const moves = [];
        for (const [from, dests] of this.chess.allDests()) {
            const pawn = this.chess.board.get(from).role === 'pawn';
            for (const to of dests) {
                const last = pawn && (squareRank(to) === 0 || squareRank(to) === 7);
                for (const promotion of last ? PROMOTIONS : [ undefined ])
                    moves.push(this.describe({from, to, promotion}));
            }
        }
        this.cachedMoves = moves;
        return moves;
    }

    describe(move) {
        const side = castlingSide(this.chess, move);
        const to = side && !this.chess960 ? kingCastlesTo(this.chess.turn, side) : move.to;
        return {
            uci : makeUci({...move, to}),
            san : makeSan(this.chess, move),
            from : makeSquare(move.from),
            to : makeSquare(move.to),
            promotion : move.promotion ? roleToChar(move.promotion) : null,
            castle : side ? makeSquare(move.to) : null,
            move,
        };
    }

    // The legal move a UCI text names (castling also as king takes rook), or null.
    findMove(uci) {
        const parsed = parseUci(String(uci));
        if (!parsed || parsed.role) return null;
        const move = normalizeMove(this.chess, parsed);
        return this.legalMoves().find((m) => m.move.from === move.from && m.move.to === move.to &&
                                             m.move.promotion === move.promotion) ||
               null;
    }

    // The legal move a SAN word names, written loosely too (0-0, a needless file), or null.
    sanMove(san) {
        const m = parseSan(this.chess, String(san).replace(/[!?]+$/, ''));
        if (!m) return null;
        return this.legalMoves().find((x) => x.move.from === m.from && x.move.to === m.to &&
                                             x.move.promotion === m.promotion) ||
               null;
    }

    // The move the board's drag from one square to another makes, promoting to `promotion`.
    boardMove(from, to, promotion = 'q') {
        const found = this.findMove(from + to + promotion) || this.findMove(from + to);
        return found;
    }

    // The position after a legal move (one from legalMoves()).
    play(move) {
        const next = this.chess.clone();
        next.play(move.move);
        return new Position(next, this.chess960);
    }

    // The SAN of a line of UCI moves played from here, up to its first move that is not legal.
    sanLine(ucis) {
        let pos = this;
        const out = [];
        for (const uci of ucis) {
            const move = pos.findMove(uci);
            if (!move) break;
            out.push(move.san);
            pos = pos.play(move);
        }
        return out;
    }

    // Squares the board lets each piece move to.
    dests() { return chessgroundDests(this.chess, {chess960 : this.chess960}); }

    // Result if the game is over in this position by the rules of the board alone.
    ending() {
        if (!this.chess.hasDests())
            return this.inCheck()
                       ? {result : this.turn() === 'w' ? '0-1' : '1-0', reason : 'checkmate'}
                       : {result : '1/2-1/2', reason : 'stalemate'};
        if (this.chess.isInsufficientMaterial())
            return {result : '1/2-1/2', reason : 'insufficient material'};
        if (this.halfmoveClock() >= 100) return {result : '1/2-1/2', reason : 'fifty-move rule'};
        return null;
    }
}

// chessops drops a Chess960 right it cannot use; the page says why instead.
function checkChess960Rights(setup, field) {
    if (field === '-') return;
    for (const c of field) {
        const white = c === c.toUpperCase();
        const rank = white ? 0 : 7;
        const king = [...setup.board.pieces(white ? 'white' : 'black', 'king') ][0];
        if (king === undefined || squareRank(king) !== rank)
            throw new Error(`castling right "${c}" but the king is not on its first rank`);
        const lower = c.toLowerCase();
        const rookOn = (file) => {
            const p = setup.board.get(rank * 8 + file);
            return p && p.role === 'rook' && p.color === (white ? 'white' : 'black');
        };
        const kf = squareFile(king);
        let found = false;
        for (let f = 0; f < 8; f++) {
            const side = lower === 'k'   ? f > kf
                         : lower === 'q' ? f < kf
                                         : f === FILES.indexOf(lower);
            if (side && f !== kf && rookOn(f)) found = true;
        }
        if (!found) throw new Error(`castling right "${c}" has no rook to castle with`);
    }
}

// The Chess960 start position of a number from 0 to 959 (518 is the standard one).
export function chess960Start(n) {
    if (!Number.isInteger(n) || n < 0 || n > 959)
        throw new Error('a Chess960 position number is 0 to 959');
    const rank = Array(8).fill(null);
    const free = () => rank.map((p, i) => (p ? -1 : i)).filter((i) => i >= 0);
    rank[1 + 2 * (n % 4)] = 'b';
    n = Math.floor(n / 4);
    rank[2 * (n % 4)] = 'b';
    n = Math.floor(n / 4);
    rank[free()[n % 6]] = 'q';
    n = Math.floor(n / 6);
    const knights = [
        [ 0, 1 ], [ 0, 2 ], [ 0, 3 ], [ 0, 4 ], [ 1, 2 ], [ 1, 3 ], [ 1, 4 ], [ 2, 3 ], [ 2, 4 ],
        [ 3, 4 ]
    ][n];
    const f = free();
    rank[f[knights[0]]] = 'n';
    rank[f[knights[1]]] = 'n';
    const rest = free();
    rank[rest[0]] = 'r';
    rank[rest[1]] = 'k';
    rank[rest[2]] = 'r';
    const black = rank.join('');
    const castling =
        (FILES[rest[2]] + FILES[rest[0]]).toUpperCase() + FILES[rest[2]] + FILES[rest[0]];
    return `${black}/pppppppp/8/8/8/8/PPPPPPPP/${black.toUpperCase()} w ${castling} - 0 1`;
}
