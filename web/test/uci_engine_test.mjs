// The page's UCI client against the real WebAssembly engine, run under Node: the handshake,
// options, and one search at a time however searches are started and stopped.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {Position, STANDARD_START} from '../src/rules.js';
import {parseInfo, parseOption, UciEngine} from '../src/uci_engine.js';

import {repo} from './browser.mjs';

const wasmDir = path.resolve(process.env.MORVEK_WASM_DIR || path.join(repo, 'build', 'wasm'));
let engine;

before(async () => {
    const module = path.join(wasmDir, 'morvek.mjs');
    assert.ok(fs.existsSync(module), `no engine build in ${wasmDir}: set MORVEK_WASM_DIR`);
    const {createMorvek} = await import(pathToFileURL(module).href);
    engine = new UciEngine(await createMorvek({threads : 2}), false);
    await engine.start();
});

after(() => engine?.terminate());

test('info and option lines', () => {
    assert.deepEqual(
        parseInfo('info depth 9 seldepth 14 multipv 2 score cp -31 upperbound nodes 5000 ' +
                  'nps 100000 time 50 pv e2e4 e7e5'),
        {
            depth : 9,
            seldepth : 14,
            multipv : 2,
            score : {cp : -31},
            bound : 'upperbound',
            nodes : 5000,
            nps : 100000,
            time : 50,
            pv : [ 'e2e4', 'e7e5' ]
        });
    assert.deepEqual(parseInfo('info depth 20 score mate -3 pv h7h8q'),
                     {depth : 20, score : {mate : -3}, pv : [ 'h7h8q' ]});
    assert.deepEqual(
        parseInfo('info depth 12 score cp 35 wdl 412 501 87 nodes 900 pv d2d4'),
        {depth : 12, score : {cp : 35}, wdl : [ 412, 501, 87 ], nodes : 900, pv : [ 'd2d4' ]});
    assert.equal(parseInfo('bestmove e2e4'), null);
    assert.deepEqual(parseOption('option name BookFile type string default <empty>'),
                     {name : 'BookFile', type : 'string', default : '<empty>'});
});

test('the handshake reads the options the page needs', () => {
    for (const name of ['Threads', 'MultiPV', 'UCI_Chess960', 'UCI_LimitStrength', 'Hash'])
        assert.ok(engine.options.has(name), name);
    const elo = engine.options.get('UCI_Elo');
    assert.equal(elo.type, 'spin');
    assert.ok(elo.min < elo.max, `UCI_Elo ${elo.min} to ${elo.max}`);
    assert.match(engine.name, /^Morvek/);
});

test('a later search replaces a running one, and its move is for its own position',
     {timeout : 30000}, async () => {
         const infinite = engine.search(`position fen ${STANDARD_START}`, 'go infinite');
         const fen = 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3';
         const second = await engine.search(`position fen ${fen}`, 'go depth 6');
         assert.equal(await infinite, null, 'the replaced search gives no move');
         assert.ok(second && Position.fromFen(fen, false).findMove(second.best),
                   `bestmove ${second?.best} in ${fen}`);
         assert.ok(!engine.searching());
     });

test('stop ends an endless search; many searches at once leave only the last', {timeout : 30000},
     async () => {
         const infos = [];
         const running = engine.search(`position fen ${STANDARD_START}`, 'go infinite',
                                       (info) => infos.push(info));
         await new Promise((r) => setTimeout(r, 300));
         await engine.stop();
         assert.equal(await running, null);
         assert.ok(infos.some((i) => i.pv && i.score), 'no scored line came');
         await engine.stop(); // nothing to stop

         const fens = [
             '8/8/8/4k3/8/8/4P3/4K3 w - - 0 1', '8/8/8/4k3/8/8/3P4/3K4 w - - 0 1',
             '4k3/8/8/8/8/8/8/R3K3 w Q - 0 1'
         ];
         const results = await Promise.all(
             fens.map((fen) => engine.search(`position fen ${fen}`, 'go depth 4')));
         assert.deepEqual(results.slice(0, 2), [ null, null ]);
         assert.ok(Position.fromFen(fens[2], false).findMove(results[2].best), results[2].best);
     });

test('options are brought into the engine\'s range', async () => {
    const lines = [];
    engine.onLine((l) => lines.push(l));
    assert.equal(engine.setOption('MultiPV', 0), true);
    assert.equal(engine.setOption('No Such Option', 1), false);
    await engine.ready();
    assert.ok(lines.includes('> setoption name MultiPV value 1'));
    assert.ok(!lines.some((l) => l.includes('No Such Option')));
});
