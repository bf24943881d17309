// tools/serve_web.py: the isolation headers on every response, or on none, and the types a
// browser insists on for WebAssembly and modules.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {test} from 'node:test';

import {repo} from './browser.mjs';

function start(dir, extra) {
    const child =
        spawn('python3',
              [ path.join(repo, 'tools', 'serve_web.py'), '--port', '0', '--dir', dir, ...extra ], {
                  stdio : [ 'ignore', 'pipe', 'pipe' ],
              });
    return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('no server')), 10000);
        let text = '';
        child.stdout.on('data', (d) => {
            text += d;
            const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
            if (m) {
                clearTimeout(timer);
                resolve({url : m[0], child});
            }
        });
    });
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'morvek-serve-'));
fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><title>t</title>');
fs.mkdirSync(path.join(dir, 'engine'));
fs.writeFileSync(path.join(dir, 'engine', 'morvek.mjs'), 'export default 1;\n');
fs.writeFileSync(path.join(dir, 'engine', 'morvek.wasm'),
                 Buffer.from([ 0, 97, 115, 109, 1, 0, 0, 0 ]));

const PATHS = [
    [ '', 'text/html' ],
    [ 'engine/morvek.mjs', 'text/javascript' ],
    [ 'engine/morvek.wasm', 'application/wasm' ],
    [ 'missing.js', null ],
];

for (const [mode, extra, isolated] of [[ 'isolated', [], true ],
                                       [ '--no-isolation', [ '--no-isolation' ], false ],
]) {
    test(`serve_web.py ${mode}`, async () => {
        const {url, child} = await start(dir, extra);
        try {
            for (const [file, type] of PATHS) {
                const r = await fetch(url + file);
                assert.equal(r.status, type ? 200 : 404, file);
                if (type)
                    assert.ok(r.headers.get('content-type').startsWith(type),
                              `${file}: ${r.headers.get('content-type')}`);
                assert.equal(r.headers.get('cross-origin-opener-policy'),
                             isolated ? 'same-origin' : null, file);
                assert.equal(r.headers.get('cross-origin-embedder-policy'),
                             isolated ? 'require-corp' : null, file);
            }
        } finally {
            child.kill();
        }
    });
}

test('serve_web.py refuses a folder without a built page', async () => {
    const empty = fs.mkdtempSync(path.join(os.tmpdir(), 'morvek-empty-'));
    const child = spawn(
        'python3', [ path.join(repo, 'tools', 'serve_web.py'), '--port', '0', '--dir', empty ]);
    let err = '';
    child.stderr.on('data', (d) => (err += d));
    const code = await new Promise((resolve) => child.on('exit', resolve));
    assert.notEqual(code, 0);
    assert.match(err, /no built page/);
});
