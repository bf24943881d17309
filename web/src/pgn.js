// PGN in and out through chessops: games with their tags, comments, NAGs, variations, and the
// engine's [%eval] and [%wdl] in the comments.
import {ChildNode, makePgn, Node, parseComment, parsePgn} from 'chessops/pgn';

import {Game} from './game.js';
import {STANDARD_START} from './rules.js';

const ROSTER = [ 'Event', 'Site', 'Date', 'Round', 'White', 'Black', 'Result' ];

// chessops reads any text as PGN, skipping what it cannot use; a comment or variation left
// open would swallow the rest of the game unseen, so those are refused here.
function checkBrackets(text) {
    let depth = 0;
    for (let i = 0; i < text.length; i++) {
        const c = text[i];
        if (c === '{') {
            const end = text.indexOf('}', i);
            if (end < 0) throw new Error('PGN: a comment { is never closed');
            i = end;
        } else if (c === ';' || (c === '%' && (i === 0 || text[i - 1] === '\n'))) {
            const end = text.indexOf('\n', i);
            i = end < 0 ? text.length : end;
        } else if (c === '"') {
            const end = text.indexOf('\n', i);
            i = end < 0 ? text.length : end; // a tag value may hold brackets
        } else if (c === '(')
            depth++;
        else if (c === ')' && --depth < 0)
            throw new Error('PGN: a ) closes no variation');
        else if (c === '\n' && /^\s*\[/.test(text.slice(i + 1, i + 3)) && depth > 0)
            throw new Error('PGN: a variation ( is never closed');
    }
    if (depth > 0) throw new Error('PGN: a variation ( is never closed');
}

// Every game of a PGN text, as chessops reads them (headers, move tree).
export function readPgnGames(text) {
    const src = String(text).replace(/\r\n?/g, '\n');
    checkBrackets(src);
    return parsePgn(src, () => new Map()).filter((g) => g.headers.size || g.moves.children.length);
}

// [%eval X] and [%wdl W D L] out of a comment; the rest is the comment's text.
export function readComment(comment) {
    let wdl = null;
    const rest = comment.replace(/\s?\[%wdl\s+(\d+)\s+(\d+)\s+(\d+)\s*\]\s?/, (_, w, d, l) => {
        wdl = [ Number(w), Number(d), Number(l) ];
        return ' ';
    });
    const parsed = parseComment(rest);
    let evaluation = null;
    if (parsed.evaluation)
        evaluation = parsed.evaluation.mate !== undefined
                         ? {mate : parsed.evaluation.mate}
                         : {cp : Math.round(parsed.evaluation.pawns * 100)};
    // chessops drops shapes and clocks from the text; they are kept as written.
    const text = rest.replace(/\s?\[%eval\s[^\]]*\]\s?/g, ' ').replace(/\s+/g, ' ').trim();
    return {evaluation, wdl, text};
}

// A game read by readPgnGames as the page's Game; throws an Error that says where it is wrong.
export function gameFromParsed(parsed, chess960Default = false) {
    const tags = Object.fromEntries(parsed.headers);
    const variant = (tags.Variant || '').toLowerCase();
    const chess960 = /960|fischer/.test(variant) || (!tags.Variant && chess960Default);
    if (tags.Variant && !chess960 && variant !== 'standard')
        throw new Error(`PGN: the variant "${tags.Variant}" is not played here`);
    let game;
    try {
        game = new Game(tags.FEN || STANDARD_START, chess960);
    } catch (e) {
        throw new Error(`PGN: the FEN tag is not a position: ${e.message}`);
    }
    for (const k of ['SetUp', 'FEN', 'Variant']) delete tags[k];
    game.tags = tags;
    let parent = parsed.moves;
    for (const node of parsed.moves.mainlineNodes()) {
        const {san} = node.data;
        const move = game.position().sanMove(san);
        if (!move || !game.play(move.uci)) {
            const pos = game.position();
            const number = pos.chess.fullmoves;
            throw new Error(
                `PGN: move ${number}${pos.turn() === 'w' ? '.' : '...'} ${san} is not legal here`);
        }
        const entry = game.moves[game.ply - 1];
        entry.nags = [...(node.data.nags || []) ];
        const comments = (node.data.comments || []).map(readComment);
        entry.comment = comments.map((c) => c.text).filter(Boolean).join(' ');
        const known = comments.find((c) => c.evaluation || c.wdl);
        if (known) game.evals[game.ply] = {...(known.evaluation || {}), wdl : known.wdl};
        entry.sidelines = parent.children.slice(1);
        entry.better = betterLine(game, game.ply - 1, entry.sidelines[0]);
        parent = node;
    }
    return game;
}

// A variation's moves from the position before a ply, as UCI and SAN, as far as they are legal.
function betterLine(game, ply, node) {
    if (!node) return null;
    let pos = game.position(ply);
    const line = {uci : [], san : []};
    for (let n = node; n; n = n.children[0]) {
        const move = pos.sanMove(n.data.san);
        if (!move) break;
        line.uci.push(move.uci);
        line.san.push(move.san);
        pos = pos.play(move);
    }
    return line.uci.length ? line : null;
}

// The first game of a PGN.
export function gameFromPgn(text, chess960Default = false) {
    const games = readPgnGames(text);
    if (!games.length) throw new Error('PGN: no tags and no moves found');
    return gameFromParsed(games[0], chess960Default);
}

// The game as PGN, its review included: marks as NAGs, each move's comment with [%eval] and
// [%wdl], the better lines as variations, the review's tags.
export function gameToPgn(game, {date = new Date()} = {}) {
    const headers = new Map();
    const defaults = {
        Event : 'Morvek web game',
        Site : '?',
        Date : date.toISOString().slice(0, 10).replace(/-/g, '.'),
        Round : '-',
        White : '?',
        Black : '?',
    };
    for (const k of ROSTER) headers.set(k, game.tags[k] ?? defaults[k]);
    headers.set('Result', game.result());
    if (game.chess960) headers.set('Variant', 'Chess960');
    if (game.chess960 || game.startFen !== STANDARD_START) {
        headers.set('SetUp', '1');
        headers.set('FEN', game.startFen);
    }
    for (const [k, v] of Object.entries(game.tags))
        if (!headers.has(k)) headers.set(k, String(v));
    const root = new Node();
    let parent = root;
    game.moves.forEach((m, i) => {
        const e = game.evals[i + 1];
        const words = [];
        if (e && !e.final && (e.cp !== undefined || e.mate !== undefined))
            words.push(`[%eval ${e.mate !== undefined ? '#' + e.mate : (e.cp / 100).toFixed(2)}]`);
        if (e?.wdl) words.push(`[%wdl ${e.wdl.join(' ')}]`);
        if (m.comment) words.push(m.comment);
        const node = new ChildNode(
            {san : m.san, nags : m.nags, comments : words.length ? [ words.join(' ') ] : []});
        parent.children.push(node, ...m.sidelines);
        parent = node;
    });
    return wrap(makePgn({headers, moves : root}));
}

// makePgn writes the moves on one line, with "( " and " )" around variations; PGN readers
// expect lines of at most 255 characters, and the engine writes "(12. Bd3 Qe7)".
function wrap(text) {
    const split = text.indexOf('\n\n') + 2;
    const [head, body] = [ text.slice(0, split), text.slice(split) ];
    const words = [];
    let inComment = false;
    for (const w of body.trim().split(' ')) {
        const last = words.length - 1;
        if (!inComment && words[last] === '(')
            words[last] += w;
        else if (!inComment && w === ')' && last >= 0)
            words[last] += w;
        else
            words.push(w);
        if (w === '{') inComment = true;
        if (w === '}') inComment = false;
    }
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
    return `${head}${lines.join('\n')}\n`;
}
