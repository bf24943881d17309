// The downloads that run in a browser, used as their users would, in Debian's headless Chromium
// (started as the page's own browser test starts it, web/test/browser.mjs):
//   --site DIR    the unpacked web zip, served by "python3 -m http.server", which sends no
//                 isolation headers: the single-threaded engine plays on the first load, and
//                 after a reload the service worker has made the page cross-origin isolated and
//                 the threaded engine plays.
//   --bundle DIR  a page bundling the npm package (DIR holds index.html, the bundle and the
//                 engine's files in engine/): createMorvek runs the engine's bench there.
import {spawn} from 'node:child_process';

import {launchBrowser, watchErrors} from '../../web/test/browser.mjs';

const SIGNATURE = process.env.MORVEK_SIGNATURE;

// Throws, so that the servers and the browser are ended on the way out.
function fail(message) { throw new Error(message); }
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function waitUntil(what, probe, ms = 60000) {
    const end = Date.now() + ms;
    for (;;) {
        const value = await probe().catch(() => null);
        if (value) return value;
        if (Date.now() > end) fail(`timed out waiting for ${what}`);
        await sleep(100);
    }
}

// python3 -m http.server on a free port of 127.0.0.1; resolves with {url, stop}.
function serve(folder) {
    const child = spawn(
        'python3', [ '-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', folder, '0' ],
        {stdio : [ 'ignore', 'pipe', 'ignore' ]});
    return new Promise((resolve, reject) => {
        let text = '';
        const timer = setTimeout(() => reject(new Error('http.server did not start')), 15000);
        child.on('exit', (code) => reject(new Error(`http.server exited with ${code}`)));
        child.stdout.on('data', (chunk) => {
            text += chunk;
            const m = /port (\d+)/.exec(text);
            if (!m) return;
            clearTimeout(timer);
            resolve({url : `http://127.0.0.1:${m[1]}/`, stop : () => child.kill()});
        });
    });
}

const engineState = (page) => page.$eval('#engine-status', (el) => ({...el.dataset}));

// The engine plays White's first move of a new game: the move shown is its bestmove.
async function enginePlays(page) {
    await page.click('[role=tab][data-tab=play]');
    for (const [selector, value] of [[ '#colour', 'b' ], [ '#time-mode', 'movetime' ],
                                     [ '#movetime', '0.2' ]])
        await page.$eval(selector, (el, v) => {
            el.value = v;
            el.dispatchEvent(new Event('input', {bubbles : true}));
            el.dispatchEvent(new Event('change', {bubbles : true}));
        }, value);
    await page.click('#new-game');
    const shown = await waitUntil('the engine to move', () => page.evaluate(() => {
        const moves = [...document.querySelectorAll('#moves li.move') ].map((li) => li.dataset.uci);
        const sent = [
            ...document.getElementById('engine-log').textContent.matchAll(/^bestmove (\S+)/gm)
        ].pop();
        return moves.length > 0 && sent ? {move : moves[0], sent : sent[1]} : null;
    }));
    if (shown.move !== shown.sent)
        fail(`the page played ${shown.move}, the engine said ${shown.sent}`);
    return shown.move;
}

async function testSite(folder, browser) {
    const server = await serve(folder);
    try {
        const errors = [];
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        watchErrors(page, errors);
        await page.goto(server.url, {waitUntil : 'load'});
        await waitUntil('the engine', async () => (await engineState(page)).state === 'ready');
        let state = await engineState(page);
        if (await page.evaluate(() => crossOriginIsolated)) fail('isolated on the first load');
        if (state.variant !== 'single') fail(`first load: the ${state.variant} engine`);
        console.log(`browser_test: first load, not isolated, single-threaded engine played ${
            await enginePlays(page)}`);

        await waitUntil(
            'the service worker',
            () => page.evaluate(async () => (await navigator.serviceWorker.ready).active?.state ===
                                            'activated'));
        await page.reload({waitUntil : 'load'});
        await waitUntil('the engine after the reload',
                        async () => (await engineState(page)).state === 'ready');
        state = await engineState(page);
        if (!(await page.evaluate(() => crossOriginIsolated))) fail('not isolated after a reload');
        if (state.variant !== 'threaded') fail(`after a reload: the ${state.variant} engine`);
        console.log(`browser_test: after a reload, isolated, threaded engine played ${
            await enginePlays(page)}`);
        if (errors.length) fail(`errors in the page:\n${errors.join('\n')}`);
        await context.close();
    } finally {
        server.stop();
    }
}

async function testBundle(folder, browser) {
    const server = await serve(folder);
    try {
        const errors = [];
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        watchErrors(page, errors);
        await page.goto(server.url, {waitUntil : 'load'});
        const out =
            await waitUntil('the bundled engine\'s bench',
                            () => page.evaluate(() => document.getElementById('out').dataset.done &&
                                                      document.getElementById('out').textContent),
                            120000);
        const line = out.split('\n').find((l) => l.startsWith('bench nodes'));
        if (!line) fail(`the bundled engine printed no bench line:\n${out}`);
        if (SIGNATURE && !line.startsWith(`bench nodes ${SIGNATURE} `))
            fail(`the bundled engine: ${line}, the signature is ${SIGNATURE}`);
        console.log(`browser_test: bundled npm package, ${out.split('\n')[0]}: ${line}`);
        if (errors.length) fail(`errors in the page:\n${errors.join('\n')}`);
        await context.close();
    } finally {
        server.stop();
    }
}

const args = process.argv.slice(2);
const browser = await launchBrowser();
try {
    for (let i = 0; i < args.length; i += 2) {
        if (args[i] === '--site')
            await testSite(args[i + 1], browser);
        else if (args[i] === '--bundle')
            await testBundle(args[i + 1], browser);
        else
            fail(`usage: browser_test.mjs [--site DIR] [--bundle DIR]`);
    }
} catch (e) {
    console.error(`browser_test: FAIL: ${e.message}`);
    process.exitCode = 1;
} finally {
    await browser.close();
}
