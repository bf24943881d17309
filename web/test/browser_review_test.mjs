// The review in headless Chromium: the page's marks, figures and better lines against the
// native `morvek analyse` at the same depth for the same PGN, the graph and the mistake buttons,
// a better line played out, a paste of 200 games, the keys, Chess960, the phone width, and an
// engine that cannot start or a browser without WebAssembly threads.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {graphPoints} from '../src/eval_graph.js';
import {Game} from '../src/game.js';
import {gameFromPgn, gameToPgn} from '../src/pgn.js';
import {chess960Start} from '../src/rules.js';

import {launchBrowser, repo, serve, watchErrors} from './browser.mjs';
import {
    assert,
    check,
    chooseMove,
    finish,
    openPage,
    setValue,
    shots,
    sleep,
    tab,
    waitUntil,
    watched
} from './page_helpers.mjs';

const DEPTH = Number(process.env.MORVEK_REVIEW_DEPTH || 8);
const native = process.env.MORVEK_NATIVE_ENGINE || path.join(repo, 'build', 'release', 'morvek');
const fixture = (name) => fs.readFileSync(
    path.join(path.dirname(new URL(import.meta.url).pathname), 'fixtures', name), 'utf8');
// A game with inaccuracies and an opening named in its tags; one with a blunder.
const OPERA = fixture('opera.pgn');
const LEGALL = fixture('legall.pgn');

// The native analysis of a PGN text, with what the engine knows of the page's extras: --wdl,
// --progress and the ECO file the page ships (MORVEK_ECO), or none.
function analyseNatively(text, depth) {
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'morvek-review-')), 'game.pgn');
    fs.writeFileSync(file, text);
    let extras = [ [ '--wdl' ], [ '--progress' ] ];
    // The page's engine names openings only from the file the page ships; the native one
    // would find Debian's by itself.
    extras.push(process.env.MORVEK_ECO ? [ '--eco', process.env.MORVEK_ECO ] : [ '--no-eco' ]);
    for (;;) {
        const r = spawnSync(
            native, [ 'analyse', '--depth', String(depth), '--jobs', '2', ...extras.flat(), file ],
            {encoding : 'utf8', timeout : 300000});
        const unknown = /unknown option (--[\w-]+)/.exec(r.stderr || '');
        if (r.status === 2 && unknown && extras.some((x) => x[0] === unknown[1])) {
            extras = extras.filter((x) => x[0] !== unknown[1]);
            continue;
        }
        if (r.status !== 0) throw new Error(`${native} analyse: ${r.status} ${r.stderr}`);
        return {game : gameFromPgn(r.stdout), extras : extras.map((x) => x[0]), text : r.stdout};
    }
}

const FIGURE_TAGS = [ 'Accuracy', 'ACPL', 'Inaccuracies', 'Mistakes', 'Blunders' ].flatMap(
    (t) => [`White${t}`, `Black${t}`]);

// What the page shows of a review.
const readReview = (page) => page.evaluate(
    () => ({
        marks :
            [...document.querySelectorAll('#moves li.move') ].map((li) => li.dataset.mark || ''),
        better : [...document.querySelectorAll('#moves li.better') ].map(
            (li) => ({
                ply : Number(li.dataset.ply),
                san : [...li.querySelectorAll('button') ].map((b) => b.textContent)
            })),
        figures :
            Object.fromEntries([...document.querySelectorAll('#review-figures td[data-tag]') ].map(
                (td) => [td.dataset.tag, td.textContent])),
        phase : document.getElementById('status').dataset.phase,
        points : Number(document.getElementById('graph').dataset.points || 0),
        current : Number(document.querySelector('#moves li.move.current')?.dataset.ply || 0),
        fen : document.getElementById('board').dataset.fen,
        message : document.getElementById('review-message').textContent,
    }));

async function loadPgn(page, text) {
    await tab(page, 'game');
    await setValue(page, '#game-input', text);
    await page.click('#load-game');
}

// Reviews the loaded game; resolves with whether a progress count was seen on the way.
async function review(page, depth) {
    await setValue(page, '#review-limit', 'depth');
    await setValue(page, '#review-amount', String(depth));
    await page.click('#review-game');
    let counted = false;
    await waitUntil('the review', async () => {
        const r = await page.evaluate(
            () => ({
                phase : document.getElementById('status').dataset.phase,
                value : document.getElementById('review-progress').getAttribute('value'),
            }));
        if (Number(r.value) > 0) counted = true;
        return r.phase !== 'reviewing';
    }, 300000);
    return counted;
}

async function main() {
    if (!fs.existsSync(native))
        throw new Error(
            `no native engine at ${native}: build the release preset or set MORVEK_NATIVE_ENGINE`);
    const browser = await launchBrowser();
    const isolated = await serve({isolation : true});
    const errors = [];
    const {page} = await openPage(browser, isolated.url, errors);
    watched.page = page;
    const expected = analyseNatively(OPERA, DEPTH);
    const nativeGame = expected.game;
    try {
        await check(
            `a review gives the marks, figures and better lines of morvek analyse --depth ${DEPTH}`,
            async () => {
                await loadPgn(page, OPERA);
                const counted = await review(page, DEPTH);
                const shown = await readReview(page);
                assert(!shown.message, `the review says "${shown.message}"`);
                const want = nativeGame.moves.map((_, i) => nativeGame.mark(i + 1) || '');
                assert(want.some(Boolean),
                       'the native analysis marks no move: no fixture for marks');
                assert(shown.marks.join() === want.join(), `marks ${shown.marks} against ${want}`);
                for (const tag of FIGURE_TAGS)
                    assert(shown.figures[tag] === (nativeGame.tags[tag] ?? '–'),
                           `${tag}: ${shown.figures[tag]} against ${nativeGame.tags[tag]}`);
                const wantBetter =
                    nativeGame.moves.flatMap((m, i) => (nativeGame.mark(i + 1) && m.better
                                                            ? [ {ply : i + 1, san : m.better.san} ]
                                                            : []));
                assert(JSON.stringify(shown.better) === JSON.stringify(wantBetter),
                       `better lines ${JSON.stringify(shown.better)} against ${
                           JSON.stringify(wantBetter)}`);
                assert(
                    shown.points === graphPoints(nativeGame).length,
                    `${shown.points} points in the graph, ${graphPoints(nativeGame).length} known`);
                if (expected.extras.includes('--progress'))
                    assert(counted, 'no progress was shown');
                if (expected.extras.includes('--wdl'))
                    assert(shown.points >= nativeGame.ply,
                           'winning chances missing from the graph');
                await page.click('#export-pgn');
                const out = gameFromPgn(await page.$eval('#pgn-output', (el) => el.value));
                assert(out.moves.map((m) => m.nags.join()).join() ===
                           nativeGame.moves.map((m) => m.nags.join()).join(),
                       'the exported NAGs are not the review\'s');
                for (const tag of FIGURE_TAGS)
                    assert(out.tags[tag] === nativeGame.tags[tag], `exported ${tag}`);
                assert(out.evals.map((e) => JSON.stringify(e)).join() ===
                           nativeGame.evals.map((e) => JSON.stringify(e)).join(),
                       'the exported evaluations are not the review\'s');
                assert((await page.$eval('#opening', (el) => el.textContent)) ===
                           'C41 Philidor Defense',
                       'the opening is not named');
                await sleep(400);
                await page.screenshot({path : path.join(shots, 'review.png'), fullPage : true});
            });

        const marked = nativeGame.markedPlies();
        await check(
            'the graph and the mistake buttons and keys go to the marked moves', async () => {
                await page.keyboard.press('Home');
                await page.click('#next-mistake');
                let r = await readReview(page);
                assert(r.current === marked[0],
                       `next mistake from the start: ${r.current}, not ${marked[0]}`);
                if (marked.length > 1) {
                    await page.keyboard.down('Shift');
                    await page.keyboard.press('ArrowRight');
                    await page.keyboard.up('Shift');
                    r = await readReview(page);
                    assert(r.current === marked[1], `Shift+→: ${r.current}, not ${marked[1]}`);
                    await page.click('#previous-mistake');
                    r = await readReview(page);
                    assert(r.current === marked[0], `previous mistake: ${r.current}`);
                }
                const last = marked[marked.length - 1];
                await page.click(`#graph circle.mark[data-ply="${last}"]`);
                r = await readReview(page);
                assert(r.current === last,
                       `a click on the graph's mark went to ${r.current}, not ${last}`);
                assert(r.fen === nativeGame.position(last).fen(),
                       'the board is not the marked move\'s');
                // A click on the graph where no mark is: the move under it.
                const target = [ 3, 4, 5, 6 ].find((p) => !marked.some((m) => Math.abs(m - p) < 2));
                const box = await (await page.$('#graph svg')).boundingBox();
                await page.mouse.click(box.x + (target / nativeGame.ply) * box.width, box.y + 4);
                r = await readReview(page);
                assert(r.current === target,
                       `a click on the graph went to ${r.current}, not ${target}`);
                await page.keyboard.press('ArrowRight');
                await page.keyboard.press('ArrowRight');
                await page.keyboard.press('ArrowLeft');
                r = await readReview(page);
                assert(r.current === target + 1, `→ → ← from ${target} went to ${r.current}`);
            });

        await check(
            'a blunder\'s better line is drawn as an arrow and can be played out on the board',
            async () => {
                const blunder = analyseNatively(LEGALL, DEPTH).game;
                await loadPgn(page, LEGALL);
                await review(page, DEPTH);
                const shown = await readReview(page);
                // A game without opening tags: named where the review names it.
                const named = await page.$eval('#opening', (el) => el.textContent);
                assert(named === blunder.opening(),
                       `opening "${named}", not "${blunder.opening()}"`);
                const ply = blunder.markedPlies().find((p) => blunder.moves[p - 1].better);
                assert(ply, 'the native analysis has no marked move with a better line');
                const better = blunder.moves[ply - 1].better;
                assert(shown.marks[ply - 1] === blunder.mark(ply), `mark ${shown.marks[ply - 1]}`);
                const line = shown.better.find((b) => b.ply === ply);
                assert(line?.san.join(' ') === better.san.join(' '),
                       `better line ${line?.san} against ${better.san}`);
                await page.click(`#moves li.move[data-ply="${ply}"]`);
                const arrow = await page.$$eval('#board svg.cg-shapes g', (g) => g.length);
                assert(arrow >= 1, 'no arrow for the better move');
                await page.click(
                    `#moves li.better[data-ply="${ply}"] button[data-step="${better.uci.length}"]`);
                let pos = blunder.position(ply - 1);
                const fens = [];
                for (const uci of better.uci) {
                    pos = pos.play(pos.findMove(uci));
                    fens.push(pos.fen());
                }
                let r = await readReview(page);
                assert(r.fen === fens[fens.length - 1], `the line played out shows ${r.fen}`);
                if (fens.length > 1) {
                    await page.keyboard.press('ArrowLeft');
                    r = await readReview(page);
                    assert(r.fen === fens[fens.length - 2], `← in the line shows ${r.fen}`);
                }
                await sleep(300);
                await page.screenshot({path : path.join(shots, 'review-line.png')});
                await page.keyboard.press('End');
            });

        await check('a review can be cancelled, and the game stays as it was', async () => {
            const long = fs.readFileSync(path.join(repo, 'tools', 'analyse_games.pgn'), 'utf8')
                             .split(/\n(?=\[Event )/)[0];
            await loadPgn(page, long);
            await setValue(page, '#review-amount', '40');
            await page.click('#review-game');
            await waitUntil('the review to run',
                            () => page.$eval('#review-progress', (el) => !el.hidden));
            await sleep(500);
            await page.click('#review-cancel');
            const r = await waitUntil('the cancel', async () => {
                const s = await readReview(page);
                return s.phase !== 'reviewing' ? s : null;
            }, 10000);
            assert(/cancelled/.test(r.message), `after cancel: "${r.message}"`);
            assert(r.marks.every((m) => !m), 'marks after a cancelled review');
        });

        await check('a paste of 200 games offers them in a list', async () => {
            const games = [];
            for (let n = 0; n < 200; n++) {
                const game =
                    new Game(undefined, false,
                             {White : `Player ${n + 1}`, Black : 'Other', Round : String(n + 1)});
                for (let p = 0; p < 10 + (n % 7) && !game.ending(); p++)
                    game.play(chooseMove(game.position()).uci);
                games.push(game);
            }
            await loadPgn(page, games.map((g) => gameToPgn(g)).join('\n'));
            const count =
                await page.$eval('#game-list', (el) => (el.hidden ? 0 : el.options.length));
            assert(count === 200, `${count} games listed`);
            await page.select('#game-list', '149');
            const moves =
                await page.$$eval('#moves li.move', (els) => els.map((e) => e.dataset.uci));
            assert(moves.join() === games[149].moves.map((m) => m.uci).join(),
                   'game 150 was not loaded');
        });

        await check('a Chess960 game loads, castles king takes rook and is reviewed', async () => {
            const game = new Game(chess960Start(0), true);
            for (const m of ['e1f3', 'e8f6', 'd1e3', 'd8e6', 'c2c3', 'c7c6', 'c1c2', 'c8c7', 'g1f1',
                             'g8f8'])
                game.play(m);
            await loadPgn(page, gameToPgn(game));
            const moves =
                await page.$$eval('#moves li.move', (els) => els.map((e) => e.dataset.uci));
            assert(moves.join() === game.moves.map((m) => m.uci).join(), `moves ${moves}`);
            await review(page, 4);
            const r = await readReview(page);
            assert(!r.message && r.figures.WhiteACPL !== undefined,
                   `the Chess960 review: "${r.message}"`);
        });

        await check('at phone width the review fits', async () => {
            const context = await browser.createBrowserContext();
            const {page : phone} = await openPage(context, isolated.url, errors);
            await phone.setViewport({
                width : 375,
                height : 740,
                deviceScaleFactor : 2,
                isMobile : true,
                hasTouch : true
            });
            await loadPgn(phone, OPERA);
            await review(phone, 4);
            const width = await phone.evaluate(() => document.documentElement.scrollWidth);
            assert(width <= 375, `the page is ${width} px wide`);
            await sleep(300);
            await phone.screenshot({path : path.join(shots, 'review-phone.png'), fullPage : true});
            await context.close();
        });

        await check(
            'without WebAssembly threads the page runs one thread; Hash follows the device and the build',
            async () => {
                const context = await browser.createBrowserContext();
                const probe = await context.newPage();
                watchErrors(probe, errors);
                await probe.evaluateOnNewDocument(() => {
                    WebAssembly.validate = () => false;
                    Object.defineProperty(navigator, 'deviceMemory', {get : () => 1});
                });
                await probe.goto(isolated.url, {waitUntil : 'load'});
                await waitUntil(
                    'the engine',
                    () => probe.$eval('#engine-status', (el) => el.dataset.state !== 'loading'));
                const s = await probe.evaluate(
                    () => ({
                        isolated : crossOriginIsolated,
                        variant : document.getElementById('engine-status').dataset.variant,
                        hash : document.getElementById('hash').value,
                        hashes : [...document.getElementById('hash').options ].map(
                            (o) => Number(o.value)),
                        max : Number(document.getElementById('hash').dataset.max),
                    }));
                assert(s.isolated && s.variant === 'single',
                       `variant ${s.variant} (isolated ${s.isolated})`);
                assert(s.hash === '16', `Hash ${s.hash} with 1 GB`);
                // The WebAssembly engine's memory stops at 512 MB (cmake/wasm.cmake): its Hash at
                // 256.
                assert(s.max > 0 && s.max <= 256, `the engine offers a Hash of up to ${s.max} MB`);
                assert(Math.max(...s.hashes) <= s.max,
                       `Hash choices ${s.hashes}, engine max ${s.max}`);
                await context.close();
            });

        await check('an engine that cannot start says so on the page', async () => {
            const context = await browser.createBrowserContext();
            const broken = await context.newPage();
            await broken.setRequestInterception(true);
            broken.on('request', (r) => (r.url().includes('/engine/') ? r.abort() : r.continue()));
            await broken.goto(isolated.url, {waitUntil : 'load'});
            await waitUntil(
                'the engine',
                () => broken.$eval('#engine-status', (el) => el.dataset.state !== 'loading'));
            const text = await broken.$eval('#engine-status',
                                            (el) => `${el.dataset.state}: ${el.textContent}`);
            assert(/^failed: The engine did not start/.test(text), text);
            await context.close();
        });

        await check('no console errors',
                    async () => assert(errors.length === 0, errors.join('\n')));
    } finally {
        await browser.close();
        isolated.stop();
    }
    finish();
}

main().catch((e) => {
    console.error(e);
    process.exit(1);
});
