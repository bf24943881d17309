// Figures of the WebAssembly engine in Chromium: nodes searched with 4 threads against 1 at the
// same movetime, and the time from opening the page to the engine's readyok.
// Settings: MORVEK_BENCH_MOVETIME (ms, default 3000), MORVEK_BENCH_LOADS (default 5).
import {launchBrowser, serve} from './browser.mjs';

const movetime = Number(process.env.MORVEK_BENCH_MOVETIME || 3000);
const loads = Number(process.env.MORVEK_BENCH_LOADS || 5);
const POSITIONS = [
    'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',
    'r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8',
    'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1',
    '8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1',
];
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function threadScaling(browser, url) {
    const page = await browser.newPage();
    await page.goto(url, {waitUntil : 'load'});
    const rows = await page.evaluate(
        async (positions, ms) => {
            const {createMorvek} = await import('./engine/morvek.mjs');
            const engine = await createMorvek({threads : 4});
            let waiting = null;
            let lastNodes = 0;
            engine.onLine((line) => {
                const nodes = / nodes (\d+)/.exec(line);
                if (nodes) lastNodes = Number(nodes[1]);
                if (waiting && waiting.test(line)) {
                    const w = waiting;
                    waiting = null;
                    w.resolve(line);
                }
            });
            const ask = (line, test) => new Promise((resolve) => {
                waiting = {test : (l) => l.startsWith(test), resolve};
                engine.send(line);
            });
            await ask('uci', 'uciok');
            engine.send('setoption name Hash value 64');
            const out = [];
            for (const fen of positions) {
                const row = {fen, nodes : {}};
                for (const threads of [1, 4]) {
                    engine.send(`setoption name Threads value ${threads}`);
                    engine.send('ucinewgame');
                    await ask('isready', 'readyok');
                    engine.send(`position fen ${fen}`);
                    lastNodes = 0;
                    await ask(`go movetime ${ms}`, 'bestmove');
                    row.nodes[threads] = lastNodes;
                }
                out.push(row);
            }
            engine.terminate();
            return {
                rows : out,
                isolated : crossOriginIsolated,
                hardware : navigator.hardwareConcurrency
            };
        },
        POSITIONS,
        movetime,
    );
    await page.close();
    return rows;
}

// Each load in a fresh context: nothing cached, no service worker yet.
async function readyTimes(browser, url) {
    const times = [];
    for (let i = 0; i < loads; i++) {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.goto(url, {waitUntil : 'load'});
        await page.waitForFunction(() => document.getElementById('engine-status').dataset.state !==
                                         'loading',
                                   {timeout : 60000});
        const ms = await page.$eval('#engine-status', (el) => Number(el.dataset.readyMs));
        times.push(ms);
        await context.close();
    }
    return times;
}

async function main() {
    const browser = await launchBrowser();
    const isolated = await serve({isolation : true});
    const open = await serve({isolation : false});
    try {
        console.log(`Chromium ${await browser.version()}, movetime ${movetime} ms, Hash 64`);
        const scaling = await threadScaling(browser, isolated.url);
        console.log(`threaded engine (crossOriginIsolated ${
            scaling.isolated}, hardwareConcurrency ${scaling.hardware})`);
        console.log('nodes, 1 thread   nodes, 4 threads   ratio   position');
        let one = 0;
        let four = 0;
        for (const row of scaling.rows) {
            one += row.nodes[1];
            four += row.nodes[4];
            const ratio = (row.nodes[4] / row.nodes[1]).toFixed(2);
            console.log(`${String(row.nodes[1]).padStart(15)}   ${
                String(row.nodes[4]).padStart(16)}   ${ratio.padStart(5)}   ${row.fen}`);
        }
        console.log(
            `total: ${one} vs ${four} nodes, 4 threads / 1 thread = ${(four / one).toFixed(2)}`);
        for (const [label, server] of [[ 'threaded (isolated)', isolated ],
                                       [ 'single-threaded (no isolation)', open ]]) {
            const times = await readyTimes(browser, server.url);
            console.log(`page opened to readyok, ${label}: median ${
                Math.round(median(times))} ms of ${times.map(Math.round).join(', ')}`);
        }
    } finally {
        await browser.close();
        isolated.stop();
        open.stop();
    }
}

main().catch((e) => {
    console.error(e);
    process.exit(1);
});
