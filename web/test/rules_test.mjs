// The page's game rules: Chess960 castling, start positions, endings, FEN and PGN reading.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {Game} from '../src/game.js';
import {gameFromPgn, gameToPgn, readPgnGames} from '../src/pgn.js';
import {chess960Start, Position, STANDARD_START} from '../src/rules.js';

const ucis = (pos) => pos.legalMoves().map((m) => m.uci).sort();

test('Chess960 start positions by number', () => {
    const table = [
        [ 518, 'rnbqkbnr' ],
        [ 0, 'bbqnnrkr' ],
        [ 959, 'rkrnnqbb' ],
        [ 1, 'bqnbnrkr' ],
    ];
    for (const [n, rank] of table) {
        assert.equal(chess960Start(n).split(' ')[0].split('/')[0], rank, `position ${n}`);
    }
    const seen = new Set();
    for (let n = 0; n < 960; n++) {
        const rank = chess960Start(n).split('/')[0];
        const b = [...rank ].flatMap((p, i) => (p === 'b' ? [ i % 2 ] : []));
        assert.deepEqual(b.sort(), [ 0, 1 ], `bishops on both colours in ${n}`);
        assert.match(rank, /r.*k.*r/, `king between the rooks in ${n}`);
        seen.add(rank);
    }
    assert.equal(seen.size, 960);
    assert.throws(() => chess960Start(960));
});

test('Chess960 castling is king takes rook, with the squares of standard castling', () => {
    // King b1, rooks a1 and f1: both castlings possible once the way is clear.
    const pos = Position.fromFen('r3k2r/8/8/8/8/8/8/RK3R2 w FAha - 0 1', true);
    const castles = pos.legalMoves().filter((m) => m.castle);
    assert.deepEqual(castles.map((m) => [m.uci, m.san]).sort(),
                     [ [ 'b1a1', 'O-O-O' ], [ 'b1f1', 'O-O' ] ]);
    const short = pos.play(pos.findMove('b1f1'));
    assert.equal(short.fen(), 'r3k2r/8/8/8/8/8/8/R4RK1 b ha - 1 1');
    const long = pos.play(pos.findMove('b1a1'));
    assert.equal(long.fen(), 'r3k2r/8/8/8/8/8/8/2KR1R2 b ha - 1 1');
});

test('Chess960 castling is refused through attacked or occupied squares', () => {
    const table = [
        // [fen, castling moves expected]
        [ '4k3/8/8/8/8/8/8/RK3R2 w FA - 0 1', [ 'b1a1', 'b1f1' ] ],
        [ '4k3/8/8/8/8/8/8/RKN2R2 w FA - 0 1', [] ], // knight on c1, where the king goes or crosses
        [ '4k3/8/8/8/8/8/8/1K1N1R1R w F - 0 1', [] ],         // knight where the king's path is
        [ '4k1r1/8/8/8/8/8/8/RK3R2 w FA - 0 1', [ 'b1a1' ] ], // g1 attacked
        [ '4k3/8/8/8/8/8/8/RK3R1r w FA - 0 1', [ 'b1a1' ] ],  // g1 attacked along the rank
        [ '4k3/8/8/8/8/8/8/rR2K3 w B - 0 1', [] ], // the a1 rook sees c1 once the b1 rook has gone
        [ '1r2k3/8/8/8/8/8/8/RK3R2 w FA - 0 1', [] ],        // in check
        [ 'r3k3/8/8/8/8/8/8/1RK3R1 w G - 0 1', [ 'c1g1' ] ], // the b1 rook has no right
    ];
    for (const [fen, want] of table) {
        const pos = Position.fromFen(fen, true);
        const got = pos.legalMoves().filter((m) => m.castle).map((m) => m.uci).sort();
        assert.deepEqual(got, want, fen);
    }
});

test('Chess960 rights go with a king or rook move and a captured rook', () => {
    const pos = Position.fromFen('r3k2r/8/8/8/8/8/8/R3K2R b HAha - 0 1', true);
    const afterCapture = pos.play(pos.findMove('a8a1'));
    assert.equal(afterCapture.fen().split(' ')[2], 'Hh');
    const kingMoved = pos.play(pos.findMove('e8d8'));
    assert.equal(kingMoved.fen().split(' ')[2], 'HA');
});

test('standard castling is written e1g1', () => {
    const pos = Position.fromFen('r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1', false);
    assert.ok(ucis(pos).includes('e1g1') && ucis(pos).includes('e1c1'));
    assert.ok(!ucis(pos).includes('e1h1'));
});

test('endings: mate, stalemate, material, fifty moves, repetition', () => {
    const table = [
        [ '7k/6Q1/6K1/8/8/8/8/8 b - - 0 1', 'checkmate', '1-0' ],
        [ '7k/5Q2/6K1/8/8/8/8/8 b - - 0 1', 'stalemate', '1/2-1/2' ],
        [ '7k/8/6K1/8/8/8/8/6N1 b - - 0 1', 'insufficient material', '1/2-1/2' ],
        [ '7k/8/6K1/8/8/8/8/6R1 b - - 100 80', 'fifty-move rule', '1/2-1/2' ],
    ];
    for (const [fen, reason, result] of table) {
        assert.deepEqual(new Game(fen).ending(), {reason, result}, fen);
    }
    const game = new Game();
    for (const m of ['g1f3', 'g8f6', 'f3g1', 'f6g8', 'g1f3', 'g8f6', 'f3g1'])
        assert.ok(game.play(m), m);
    assert.equal(game.ending(), null);
    game.play('f6g8');
    assert.equal(game.ending().reason, 'threefold repetition');
    assert.equal(game.play('e2e4'), null, 'no move after the end');
});

test('bad FENs are refused with a message', () => {
    const bad = [
        'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1',
        'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1',
        'rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',
        'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq',
        '4k3/8/8/8/8/8/8/4K2R w 123 - 0 1',
        '4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1',
    ];
    for (const fen of bad) assert.throws(() => Position.fromFen(fen, false), /./, fen);
    assert.throws(() => Position.fromFen('4k3/8/8/8/8/8/8/4K3 w B - 0 1', true), /rook/);
});

test('PGN: moves, evaluations, variations and comments', () => {
    const pgn = `[Event "Test"]
[White "A"]

1. e4 {open} e5 (1... c5 2. Nf3) 2. Nf3 $1 Nc6 { [%eval 0.31] } 3. Bb5 a6 4. Ba4 Nf6 5. O-O 1-0`;
    const game = gameFromPgn(pgn);
    assert.deepEqual(game.moves.map((m) => m.uci),
                     [ 'e2e4', 'e7e5', 'g1f3', 'b8c6', 'f1b5', 'a7a6', 'b5a4', 'g8f6', 'e1g1' ]);
    assert.deepEqual(game.evals[4], {cp : 31, wdl : null});
    assert.equal(game.tags.White, 'A');
    const again = gameFromPgn(gameToPgn(game));
    assert.deepEqual(again.moves, game.moves);
    assert.deepEqual(again.evals, game.evals);
});

test('PGN: a Chess960 game reads and writes back', () => {
    const start = chess960Start(0); // bbqnnrkr
    const game = new Game(start, true);
    const moves =
        [ 'e1f3', 'e8f6', 'd1e3', 'd8e6', 'c2c3', 'c7c6', 'c1c2', 'c8c7', 'g1f1', 'g8f8' ];
    for (const m of moves) assert.ok(game.play(m), m);
    assert.deepEqual(game.moves.slice(-2).map((m) => m.san), [ 'O-O-O', 'O-O-O' ]);
    assert.equal(game.position().fen().split(' ')[0],
                 'bbkr3r/ppqppppp/2p1nn2/8/8/2P1NN2/PPQPPPPP/BBKR3R');
    const text = gameToPgn(game);
    assert.match(text, /\[Variant "Chess960"\]/);
    const back = gameFromPgn(text);
    assert.ok(back.chess960);
    assert.deepEqual(back.moves, game.moves);
});

test('PGN: bad input says where', () => {
    const table = [
        [ '1. e4 e5 2. Ke3', /move 2\. Ke3/],
        [ '1. e4 { unclosed', /never closed/],
        [ '[FEN "nonsense"]\n\n1. e4', /FEN tag/],
        [ '[Variant "Crazyhouse"]\n\n1. e4', /variant/],
        [ '', /no tags and no moves/],
        [ '1. e4 e5 2. Nf3 ) Nc6', /closes no variation/],
    ];
    for (const [text, message] of table) assert.throws(() => gameFromPgn(text), message, text);
});

test('UCI lines become SAN from the position they start in', () => {
    const game = new Game(STANDARD_START);
    assert.deepEqual(game.sanLine(0, [ 'e2e4', 'e7e5', 'g1f3', 'x9x9', 'b8c6' ]),
                     [ 'e4', 'e5', 'Nf3' ]);
});
