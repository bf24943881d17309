// The PGN that "morvek analyse" writes, read by chessops (the page's rules library): every game
// of the input comes back with the same main line, one comment per move whose [%eval] chessops
// reads, on the engine's own fixtures and on games of the match driver. Settings:
// MORVEK_ENGINE_BINARY (default build/release/morvek), a native engine build.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {parseComment, parsePgn, startingPosition} from 'chessops/pgn';
import {parseSan} from 'chessops/san';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const engine = path.resolve(process.env.MORVEK_ENGINE_BINARY || path.join(repo, 'build', 'release', 'morvek'));
const missing = fs.existsSync(engine) ? false : `no engine binary at ${engine}: build the release preset or set MORVEK_ENGINE_BINARY`;
const inputs = ['tests/data/analyse_games.pgn', 'tests/data/annotated_games.pgn', 'tests/data/match_games.pgn'];

// The main line as SAN, as far as its moves are legal, with each node's comments.
function mainLine(game) {
    const played = [];
    const setup = startingPosition(game.headers);
    if (setup.isErr) return {played, legal: false};
    const pos = setup.unwrap();
    for (const node of game.moves.mainline()) {
        const move = parseSan(pos, node.san);
        if (!move) return {played, legal: false};
        pos.play(move);
        played.push({san: node.san, comments: node.comments || [], mate: pos.isCheckmate()});
    }
    return {played, legal: true};
}

function analyse(file) {
    const run = spawnSync(engine, ['analyse', '--depth', '3', '--jobs', '2', path.join(repo, file)], {encoding: 'utf8', timeout: 300000});
    assert.ok(run.status === 0 || run.status === 3, `${file}: exit status ${run.status}: ${run.stderr}`);
    return run.stdout;
}

for (const file of inputs) {
    test(`chessops reads what analyse writes of ${file}`, {skip: missing}, () => {
        const input = parsePgn(fs.readFileSync(path.join(repo, file), 'utf8'));
        const output = parsePgn(analyse(file));
        assert.equal(output.length, input.length, 'as many games');
        let evaluations = 0;
        for (let g = 0; g < input.length; g++) {
            const before = mainLine(input[g]);
            const after = mainLine(output[g]);
            const name = `${file}, game ${g + 1}`;
            assert.deepEqual(after.played.map((m) => m.san), before.played.map((m) => m.san), `${name}: the main line`);
            assert.equal(after.legal, before.legal, `${name}: read as far`);
            for (const [key, value] of input[g].headers) assert.equal(output[g].headers.get(key), value, `${name}: tag ${key}`);
            if (!before.legal || before.played.length === 0) continue; // written out as it was
            for (const [ply, move] of after.played.entries()) {
                assert.ok(move.comments.length <= 1, `${name}, ply ${ply + 1}: one comment, not ${move.comments.length}`);
                const evaluation = move.comments.length ? parseComment(move.comments[0]).evaluation : undefined;
                assert.equal(evaluation === undefined, move.mate, `${name}, ply ${ply + 1}: an [%eval] unless it mates`);
                if (evaluation) evaluations++;
            }
        }
        assert.ok(evaluations > 0, 'evaluations were read');
    });
}
