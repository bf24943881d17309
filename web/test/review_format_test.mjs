// The review as the page reads it from the engine's analysis (the format of today's engine and
// the one with [%wdl], accuracy tags and a better line after every marked move), the arguments
// it passes, the winning chances it draws, and the controller's phases.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {Controller} from '../src/controller.js';
import {graphPoints} from '../src/eval_graph.js';
import {gameFromPgn, gameToPgn, readComment, readPgnGames} from '../src/pgn.js';
import {nextMistake, reviewArguments} from '../src/review.js';
import {expectedAt, expectedScore, scoreOf} from '../src/winning.js';

// Today's engine: no spaces in the comments, variations only after mistakes and blunders.
const OLD = `[Event "t"]
[Annotator "Morvek 4.25"]
[WhiteACPL "138"]
[WhiteInaccuracies "1"]
[WhiteMistakes "1"]
[WhiteBlunders "0"]
[BlackACPL "6"]
[BlackInaccuracies "0"]
[BlackMistakes "0"]
[BlackBlunders "0"]

1. e4 {[%eval 0.03]} e5 {[%eval 0.17]} 2. Nf3 {[%eval 0.23]} Nc6 {[%eval 0.21]}
3. Bc4 {[%eval 0.00]} Nd4 {[%eval 0.30]} 4. Nxe5 $6 {[%eval -0.38]} Qg5
{[%eval -0.62]} 5. Nxf7 $2 {[%eval -3.66]} (5. Bxf7+ Ke7 6. Bd5 Qxe5) 5... Qxg2
{[%eval -2.58]} 6. Rf1 {[%eval -7.67]} Qxe4+ {[%eval -7.67]} 7. Be2
{[%eval #-1]} Nf3# 0-1
`;

// The agreed format: [%wdl] after [%eval], the earlier comment kept, a line after every mark.
const NEW = `[Event "t"]
[White "A"]
[Black "B"]
[Result "*"]
[ECO "C20"]
[Opening "King's Pawn Game"]
[Annotator "Morvek 4.25"]
[WhiteAccuracy "87.3"]
[BlackAccuracy "64.0"]
[WhiteACPL "23"]
[WhiteInaccuracies "1"]
[WhiteMistakes "0"]
[WhiteBlunders "0"]
[BlackACPL "51"]
[BlackInaccuracies "0"]
[BlackMistakes "0"]
[BlackBlunders "1"]

1. e4 { [%eval 0.35] [%wdl 300 600 100] } e5 { [%eval 0.30] [%wdl 280 620 100] a
comment } 2. Qh5 $6 { [%eval -0.10] [%wdl 150 600 250] } (2. Nf3 Nc6 3. Bb5) 2...
Ke7 $4 { [%eval 4.20] [%wdl 950 40 10] } (2... Nc6 3. Bc4 g6) 3. Qxe5# *
`;

test('the old format: marks, evaluations, figures, a better line after a mistake', () => {
    const g = gameFromPgn(OLD);
    assert.deepEqual(g.markedPlies(), [ 7, 9 ]);
    assert.equal(g.mark(7), 'inaccuracy');
    assert.equal(g.mark(9), 'mistake');
    assert.equal(g.moves[6].better, null);
    assert.deepEqual(g.moves[8].better.san, [ 'Bxf7+', 'Ke7', 'Bd5', 'Qxe5' ]);
    assert.deepEqual(g.moves[8].better.uci, [ 'c4f7', 'e8e7', 'f7d5', 'g5e5' ]);
    assert.deepEqual(g.evals[13], {mate : -1, wdl : null});
    assert.equal(g.tags.WhiteACPL, '138');
    assert.ok(g.reviewed());
    // No WDL: only the decided positions have a winning chance.
    assert.deepEqual(graphPoints(g), [ [ 13, 0 ], [ 14, 0 ] ]);
});

test('the new format: [%wdl], accuracy, the comment kept, the opening', () => {
    const g = gameFromPgn(NEW);
    assert.deepEqual(g.evals[1], {cp : 35, wdl : [ 300, 600, 100 ]});
    assert.equal(g.moves[1].comment, 'a comment');
    assert.deepEqual(g.markedPlies(), [ 3, 4 ]);
    assert.deepEqual(g.moves[2].better.san, [ 'Nf3', 'Nc6', 'Bb5' ]);
    assert.deepEqual(g.moves[3].better.san, [ 'Nc6', 'Bc4', 'g6' ]);
    assert.equal(g.tags.BlackAccuracy, '64.0');
    assert.equal(g.opening(), "C20 King's Pawn Game");
    assert.equal(expectedAt(g, 1), 0.6);
    assert.equal(expectedAt(g, 5), 1, 'the mate that ends the game');
    assert.equal(expectedAt(g, 0), null, 'no score for the start');
    assert.equal(nextMistake(g, 0, 1), 3);
    assert.equal(nextMistake(g, 3, 1), 4);
    assert.equal(nextMistake(g, 4, 1), null);
    assert.equal(nextMistake(g, 4, -1), 3);
});

test('export keeps the review: NAGs, [%eval], [%wdl], comments, better lines, tags', () => {
    const g = gameFromPgn(NEW);
    const text = gameToPgn(g);
    assert.match(text, /\[WhiteAccuracy "87\.3"\]/);
    assert.match(text,
                 /Qh5 \$6 \{ \[%eval -0\.10\] \[%wdl 150 600 250\] \} \(2\. Nf3 Nc6 3\. Bb5\)/);
    assert.ok(text.split('\n').every((line) => line.length <= 255), 'a line too long for PGN');
    const again = gameFromPgn(text);
    assert.deepEqual(again.evals, g.evals);
    assert.deepEqual(again.moves.map((m) => [m.nags, m.comment, m.better]),
                     g.moves.map((m) => [m.nags, m.comment, m.better]));
    for (const [tag, value] of Object.entries(g.tags))
        if (tag !== 'Result') assert.equal(again.tags[tag], value, tag);
    assert.equal(again.tags.Result, '1-0', 'the result the board shows');
});

test('comments: [%eval] and [%wdl] in any order, other commands kept', () => {
    const table = [
        [ '[%wdl 1 2 997] [%eval #-3]', {mate : -3}, [ 1, 2, 997 ], '' ],
        [ 'good [%eval -1.5]', {cp : -150}, null, 'good' ],
        [ '[%clk 0:01:02] x', null, null, '[%clk 0:01:02] x' ],
    ];
    for (const [comment, evaluation, wdl, text] of table)
        assert.deepEqual(readComment(comment), {evaluation, wdl, text}, comment);
});

test('many games are read apart', () => {
    const games = readPgnGames(`${OLD}\n${NEW}\n1. d4 d5 *\n`);
    assert.equal(games.length, 3);
    assert.equal(games[1].headers.get('ECO'), 'C20');
});

test('the review\'s arguments: depth or nodes, jobs, the extras, standard input', () => {
    assert.deepEqual(reviewArguments({reviewLimit : 'depth', reviewAmount : 12},
                                     [ [ '--wdl' ], [ '--eco', '/e' ] ], 2),
                     [ 'analyse', '--depth', '12', '--jobs', '2', '--wdl', '--eco', '/e', '-' ]);
    assert.deepEqual(reviewArguments({reviewLimit : 'nodes', reviewAmount : 50000}, [], 1),
                     [ 'analyse', '--nodes', '50000', '--jobs', '1', '-' ]);
    assert.deepEqual(
        reviewArguments({reviewLimit : 'depth', reviewAmount : 'x'}, [], 1).slice(1, 3),
        [ '--depth', '1' ]);
});

test('winning chances come from the engine only', () => {
    assert.equal(expectedScore({cp : 300}), null);
    assert.equal(expectedScore({cp : 300, wdl : [ 700, 200, 100 ]}), 0.8);
    assert.equal(expectedScore({mate : -2}), 0);
    // info lines give the side to move's view; the page keeps White's.
    assert.deepEqual(scoreOf({score : {cp : 50}, depth : 9, wdl : [ 500, 400, 100 ]}, 'b'),
                     {cp : -50, depth : 9, wdl : [ 100, 400, 500 ]});
});

test('entering a phase cancels the one before, once', () => {
    const ctl = new Controller();
    const calls = [];
    const first = ctl.enter('analysing');
    first.onCancel(() => calls.push('analysis stopped'));
    const second = ctl.enter('reviewing');
    assert.ok(first.cancelled && !second.cancelled);
    ctl.leave(first); // a stale phase cannot end the new one
    assert.equal(ctl.state.phase, 'reviewing');
    ctl.leave(second);
    assert.equal(ctl.state.phase, 'idle');
    first.cancel();
    assert.deepEqual(calls, [ 'analysis stopped' ]);
    assert.throws(() => ctl.enter('dreaming'));
});
