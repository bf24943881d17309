// One chess position with its legal moves, on top of chess.js. chess.js knows only standard
// castling, so in Chess960 it gets the position without castling rights and the castling moves
// (written king takes rook, as the engine writes them) are made here.
import {Chess, validateFen} from 'chess.js';

const FILES = 'abcdefgh';
export const STANDARD_START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

const fileOf = (sq) => FILES.indexOf(sq[0]);
const square = (file, rank) => FILES[file] + rank;
const other = (colour) => (colour === 'w' ? 'b' : 'w');

// The castling field for chess.js in standard chess: only the rights whose king and rook are
// on their squares, as a right without them could never be used.
function standardRights(placementFen, field) {
    const probe = new Chess();
    probe.load(`${placementFen} w - - 0 1`, {skipValidation : true});
    const at = (sq, type, colour) => {
        const p = probe.get(sq);
        return p && p.type === type && p.color === colour;
    };
    let kept = '';
    if (field.includes('K') && at('e1', 'k', 'w') && at('h1', 'r', 'w')) kept += 'K';
    if (field.includes('Q') && at('e1', 'k', 'w') && at('a1', 'r', 'w')) kept += 'Q';
    if (field.includes('k') && at('e8', 'k', 'b') && at('h8', 'r', 'b')) kept += 'k';
    if (field.includes('q') && at('e8', 'k', 'b') && at('a8', 'r', 'b')) kept += 'q';
    return kept || '-';
}

export class Position {
    // chess: a chess.js instance (castling rights included only in standard chess);
    // rights: in Chess960, the squares of the rooks that may still castle, per colour.
    constructor(chess, chess960, rights) {
        this.chess = chess;
        this.chess960 = chess960;
        this.rights = rights;
        this.cachedMoves = null;
    }

    // Reads a FEN; throws an Error whose message says what is wrong with it.
    static fromFen(text, chess960) {
        const fields = String(text).trim().split(/\s+/);
        if (fields.length < 4 || fields.length > 6)
            throw new Error('a FEN has 4 to 6 fields: pieces, side to move, castling, en passant');
        while (fields.length < 6) fields.push(fields.length === 4 ? '0' : '1');
        const castling = fields[2];
        if (!/^(-|[KQkqA-Ha-h]{1,4})$/.test(castling))
            throw new Error(`bad castling field "${castling}"`);
        const plain = [...fields ];
        plain[2] = '-';
        const check = validateFen(plain.join(' '));
        if (!check.ok) throw new Error(check.error.replace(/^Invalid FEN: /, ''));
        let chess;
        let rights = null;
        if (chess960) {
            chess = new Chess(plain.join(' '));
            rights = chess960Rights(chess, castling);
        } else {
            if (/[A-Ha-h]/.test(castling.replace(/[KQkq]/g, '')))
                throw new Error('castling files (Chess960) in a standard game');
            const withRights = [...fields ];
            withRights[2] = standardRights(fields[0], castling);
            chess = new Chess(withRights.join(' '));
        }
        const pos = new Position(chess, chess960, rights);
        const mover = chess.turn();
        const theirKing = chess.findPiece({type : 'k', color : other(mover)});
        if (theirKing.length === 1 && chess.isAttacked(theirKing[0], mover))
            throw new Error('the side not to move is in check');
        return pos;
    }

    turn() { return this.chess.turn(); }

    // FEN for the engine and for display; Chess960 castling is written as the rooks' files.
    fen() {
        if (!this.chess960) return this.chess.fen();
        const fields = this.chess.fen().split(' ');
        let castling = '';
        for (const colour of ['w', 'b']) {
            const files = this.rights[colour].map((sq) => sq[0]).sort((a, b) => (a < b ? 1 : -1));
            castling += colour === 'w' ? files.join('').toUpperCase() : files.join('');
        }
        fields[2] = castling || '-';
        return fields.join(' ');
    }

    // What makes positions the same for repetition: pieces, side, castling, en passant.
    key() { return this.fen().split(' ').slice(0, 4).join(' '); }

    halfmoveClock() { return Number(this.chess.fen().split(' ')[4]); }

    inCheck() { return this.chess.inCheck(); }

    kingSquare(colour) { return this.chess.findPiece({type : 'k', color : colour})[0]; }

    // Legal moves: {uci, san, from, to, promotion, castle}, castle being the rook's square.
    legalMoves() {
        if (this.cachedMoves) return this.cachedMoves;
        const moves = this.chess.moves({verbose : true})
                          .map((m) => ({
                                   uci : m.from + m.to + (m.promotion || ''),
                                   san : m.san,
                                   from : m.from,
                                   to : m.to,
                                   promotion : m.promotion || null,
                                   castle : m.isKingsideCastle()    ? square(7, m.from[1])
                                            : m.isQueensideCastle() ? square(0, m.from[1])
                                                                    : null,
                               }));
        if (this.chess960) moves.push(...this.chess960Castlings());
        this.cachedMoves = moves;
        return moves;
    }

    findMove(uci) { return this.legalMoves().find((m) => m.uci === uci) || null; }

    // The position after a legal move (one from legalMoves()).
    play(move) {
        if (move.castle && this.chess960) return this.castled960(move.from, move.castle).pos;
        const next = new Chess(this.chess.fen());
        next.move({from : move.from, to : move.to, promotion : move.promotion || undefined});
        let rights = null;
        if (this.chess960) {
            const mover = this.turn();
            rights = {w : [...this.rights.w ], b : [...this.rights.b ]};
            if (move.from === this.kingSquare(mover)) rights[mover] = [];
            for (const colour of ['w', 'b'])
                rights[colour] = rights[colour].filter((sq) => sq !== move.from && sq !== move.to);
        }
        return new Position(next, this.chess960, rights);
    }

    // Result if the game is over in this position by the rules of the board alone.
    ending() {
        if (this.legalMoves().length === 0)
            return this.inCheck()
                       ? {result : this.turn() === 'w' ? '0-1' : '1-0', reason : 'checkmate'}
                       : {result : '1/2-1/2', reason : 'stalemate'};
        if (this.chess.isInsufficientMaterial())
            return {result : '1/2-1/2', reason : 'insufficient material'};
        if (this.halfmoveClock() >= 100) return {result : '1/2-1/2', reason : 'fifty-move rule'};
        return null;
    }

    // Castling in Chess960: king and rook go to the squares of standard castling; the squares they
    // cross must be empty but for the two, and no square the king crosses may be attacked.
    chess960Castlings() {
        const mover = this.turn();
        if (this.chess.inCheck()) return [];
        const king = this.kingSquare(mover);
        const out = [];
        for (const rook of this.rights[mover]) {
            const {pos, ok} = this.castled960(king, rook);
            if (!ok) continue;
            const kingside = fileOf(rook) > fileOf(king);
            let san = kingside ? 'O-O' : 'O-O-O';
            if (pos.inCheck()) san += pos.legalMoves().length === 0 ? '#' : '+';
            out.push(
                {uci : king + rook, san, from : king, to : rook, promotion : null, castle : rook});
        }
        return out;
    }

    castled960(king, rook) {
        const mover = this.turn();
        const rank = king[1];
        const kingside = fileOf(rook) > fileOf(king);
        const kingTo = square(kingside ? 6 : 2, rank);
        const rookTo = square(kingside ? 5 : 3, rank);
        const files = [ fileOf(king), fileOf(rook), fileOf(kingTo), fileOf(rookTo) ];
        let ok = true;
        for (let f = Math.min(...files); f <= Math.max(...files); f++) {
            const sq = square(f, rank);
            if (sq !== king && sq !== rook && this.chess.get(sq)) ok = false;
        }
        const step = fileOf(kingTo) >= fileOf(king) ? 1 : -1;
        for (let f = fileOf(king); ok; f += step) {
            if (this.chess.isAttacked(square(f, rank), other(mover))) ok = false;
            if (f === fileOf(kingTo)) break;
        }
        const board = new Chess(this.chess.fen());
        board.remove(king);
        board.remove(rook);
        board.put({type : 'k', color : mover}, kingTo);
        board.put({type : 'r', color : mover}, rookTo);
        const fields = board.fen().split(' ');
        fields[1] = other(mover);
        fields[3] = '-';
        fields[4] = String(Number(fields[4]) + 1);
        if (mover === 'b') fields[5] = String(Number(fields[5]) + 1);
        const next = new Chess();
        next.load(fields.join(' '), {skipValidation : true});
        // With the rook gone from its square a line along the rank may open onto the king.
        if (next.isAttacked(kingTo, other(mover))) ok = false;
        const rights = {w : [...this.rights.w ], b : [...this.rights.b ]};
        rights[mover] = [];
        return {ok, pos : new Position(next, true, rights)};
    }
}

// Chess960 castling rights from a FEN field: KQkq name the outermost rook on that side of the
// king, a file letter names the rook on that file.
function chess960Rights(chess, field) {
    const rights = {w : [], b : []};
    if (field === '-') return rights;
    for (const c of field) {
        const colour = c === c.toUpperCase() ? 'w' : 'b';
        const rank = colour === 'w' ? '1' : '8';
        const king = chess.findPiece({type : 'k', color : colour})[0];
        if (!king || king[1] !== rank)
            throw new Error(`castling right "${c}" but the king is not on its first rank`);
        const isRook = (f) => {
            const p = chess.get(square(f, rank));
            return p && p.type === 'r' && p.color === colour;
        };
        const kf = fileOf(king);
        let file = -1;
        const lower = c.toLowerCase();
        if (lower === 'k')
            for (let f = 7; f > kf && file < 0; f--)
                if (isRook(f)) file = f;
        if (lower === 'q')
            for (let f = 0; f < kf && file < 0; f++)
                if (isRook(f)) file = f;
        if (lower !== 'k' && lower !== 'q')
            file = isRook(fileOf(lower)) && fileOf(lower) !== kf ? fileOf(lower) : -1;
        if (file < 0) throw new Error(`castling right "${c}" has no rook to castle with`);
        const sq = square(file, rank);
        const sameSide = rights[colour].some((r) => fileOf(r) > kf === file > kf);
        if (!sameSide) rights[colour].push(sq);
    }
    return rights;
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
