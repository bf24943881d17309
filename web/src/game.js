// A game: a start position, the moves played and an engine score per position. PGN in and out.
import {Position, STANDARD_START} from './position.js';

export class Game {
    constructor(startFen = STANDARD_START, chess960 = false, tags = {}) {
        this.chess960 = chess960;
        this.positions = [ Position.fromFen(startFen, chess960) ];
        this.startFen = this.positions[0].fen();
        this.moves = [];       // {uci, san} per ply
        this.evals = [ null ]; // per position: {cp} or {mate}, White's view, with the depth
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
        this.moves.push({uci : move.uci, san : move.san});
        this.evals.push(null);
        return move;
    }

    takeBack() {
        if (this.ply === 0) return false;
        this.positions.pop();
        this.moves.pop();
        this.evals.pop();
        this.adjudicated = null;
        return true;
    }

    // Drops the moves after a ply (when a move is played from an earlier position).
    truncate(ply) {
        this.positions.length = ply + 1;
        this.moves.length = ply;
        this.evals.length = ply + 1;
        this.adjudicated = null;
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
    sanLine(ply, uciMoves) {
        let pos = this.positions[ply];
        const out = [];
        for (const uci of uciMoves) {
            const move = pos.findMove(uci);
            if (!move) break;
            out.push(move.san);
            pos = pos.play(move);
        }
        return out;
    }

    result() {
        const end = this.ending();
        return end ? end.result : '*';
    }

    toPgn() {
        const tags = {
            Event : 'Morvek web game',
            Site : '?',
            Date : new Date().toISOString().slice(0, 10).replace(/-/g, '.'),
            Round : '-',
            White : '?',
            Black : '?',
            ...this.tags,
            Result : this.result(),
        };
        if (this.chess960) tags.Variant = 'Chess960';
        if (this.chess960 || this.startFen !== STANDARD_START) {
            tags.SetUp = '1';
            tags.FEN = this.startFen;
        }
        const head =
            Object.entries(tags)
                .map(([ k, v ]) =>
                         `[${k} "${String(v).replace(/\\/g, '\\\\').replace(/"/g, '\\"')}"]`)
                .join('\n');
        const words = [];
        const [, side, , , , fullmove] = this.startFen.split(' ');
        let number = Number(fullmove);
        let white = side === 'w';
        this.moves.forEach((m, i) => {
            if (white)
                words.push(`${number}.`);
            else if (i === 0)
                words.push(`${number}...`);
            words.push(m.san);
            const e = this.evals[i + 1];
            if (e && !e.final) words.push(`{ [%eval ${formatEval(e)}] }`);
            if (!white) number++;
            white = !white;
        });
        words.push(tags.Result);
        const lines = [];
        let line = '';
        for (const w of words) {
            if (line && line.length + 1 + w.length > 79) {
                lines.push(line);
                line = w;
            } else
                line = line ? `${line} ${w}` : w;
        }
        lines.push(line);
        return `${head}\n\n${lines.join('\n')}\n`;
    }
}

// An evaluation as PGN's [%eval] writes it: pawns from White's view, or #N for a mate.
export function formatEval(e) {
    if (e.mate !== undefined) return `#${e.mate}`;
    return (e.cp / 100).toFixed(2);
}

const RESULTS = new Set([ '1-0', '0-1', '1/2-1/2', '*' ]);

// Reads the first game of a PGN; throws an Error that says where it went wrong.
export function gameFromPgn(text, chess960Default = false) {
    const src = String(text).replace(/\r\n?/g, '\n').replace(/^\uFEFF/, '');
    const tags = {};
    let i = 0;
    const tagPattern = /^\s*\[\s*([A-Za-z0-9_]+)\s+"((?:[^"\\]|\\.)*)"\s*\]/;
    for (;;) {
        const m = tagPattern.exec(src.slice(i));
        if (!m) break;
        tags[m[1]] = m[2].replace(/\\(.)/g, '$1');
        i += m[0].length;
    }
    const body = src.slice(i);
    if (/^\s*\[/.test(body)) throw new Error('PGN: a tag line is not of the form [Name "value"]');
    const variant = (tags.Variant || '').toLowerCase();
    const chess960 = /960|fischer/.test(variant) || (!tags.Variant && chess960Default);
    if (tags.Variant && !chess960 && variant !== 'standard')
        throw new Error(`PGN: the variant "${tags.Variant}" is not played here`);
    let game;
    try {
        game = new Game(tags.FEN || undefined, chess960);
    } catch (e) {
        throw new Error(`PGN: the FEN tag is not a position: ${e.message}`);
    }
    const keep = {};
    for (const k of ['Event', 'Site', 'Date', 'Round', 'White', 'Black'])
        if (tags[k]) keep[k] = tags[k];
    game.tags = keep;

    const tokens = tokenize(body);
    let sawMove = false;
    for (const tok of tokens) {
        if (tok.type === 'result') {
            break;
        }
        if (tok.type === 'eval') {
            if (game.ply > 0) game.evals[game.ply] = tok.value;
            continue;
        }
        const move = matchSan(game.position(), tok.text);
        if (!move) {
            const number = Math.floor(game.ply / 2) + 1;
            throw new Error(`PGN: move ${number}${game.position().turn() === 'w' ? '.' : '...'} ${
                tok.text} is not legal here`);
        }
        game.play(move.uci);
        sawMove = true;
    }
    if (!sawMove && !Object.keys(tags).length) throw new Error('PGN: no tags and no moves found');
    return game;
}

// Movetext to moves, results and [%eval] values; comments, variations and NAGs are skipped.
function tokenize(body) {
    const out = [];
    let i = 0;
    let depth = 0;
    while (i < body.length) {
        const c = body[i];
        if (/\s/.test(c)) {
            i++;
        } else if (c === '{') {
            const end = body.indexOf('}', i);
            if (end < 0) throw new Error('PGN: a comment { is never closed');
            const m = /\[%eval\s+(#?-?[\d.]+)/.exec(body.slice(i, end));
            if (m && depth === 0) out.push({type : 'eval', value : parseEval(m[1])});
            i = end + 1;
        } else if (c === ';') {
            const end = body.indexOf('\n', i);
            i = end < 0 ? body.length : end + 1;
        } else if (c === '(') {
            depth++;
            i++;
        } else if (c === ')') {
            if (depth === 0) throw new Error('PGN: a ) closes no variation');
            depth--;
            i++;
        } else {
            const m = /^[^\s{}();]+/.exec(body.slice(i));
            const word = m[0];
            i += word.length;
            if (depth > 0) continue;
            if (/^\$\d+$/.test(word) || /^[!?]+$/.test(word)) continue;
            const rest = word.replace(/^\d+\.+/, '');
            if (!rest) continue;
            if (RESULTS.has(rest)) {
                out.push({type : 'result', text : rest});
                continue;
            }
            out.push({type : 'move', text : rest});
        }
    }
    if (depth > 0) throw new Error('PGN: a variation ( is never closed');
    return out;
}

function parseEval(text) {
    if (text.startsWith('#')) return {mate : Number(text.slice(1))};
    return {cp : Math.round(Number(text) * 100)};
}

const normalise = (san) => san.replace(/[+#!?]+$/, '').replace(/0/g, 'O').replace(/=/g, '');

// The legal move a SAN word names; written a little loosely (no "=", "0-0", needless file) too.
function matchSan(pos, word) {
    const want = normalise(word);
    const moves = pos.legalMoves();
    const exact = moves.find((m) => normalise(m.san) === want);
    if (exact) return exact;
    const m = /^([NBRQK])?([a-h])?([1-8])?x?([a-h][1-8])([NBRQnbrq])?$/.exec(want);
    if (!m) return null;
    const [, piece, file, rank, to, promo] = m;
    const fits = moves.filter((mv) => {
        const p = pos.chess.get(mv.from);
        if (mv.castle || mv.to !== to) return false;
        if ((piece ? piece.toLowerCase() : 'p') !== p.type) return false;
        if (file && mv.from[0] !== file) return false;
        if (rank && mv.from[1] !== rank) return false;
        return (mv.promotion || '') === (promo ? promo.toLowerCase() : '');
    });
    return fits.length === 1 ? fits[0] : null;
}
