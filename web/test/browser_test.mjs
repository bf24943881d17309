// The page in headless Chromium against the real WebAssembly engine, as a player would use it:
// it plays a game, analyses, loads games, refuses bad ones, and runs without isolation too.
import path from 'node:path';

import {Position} from '../src/rules.js';

import {launchBrowser, serve, watchErrors} from './browser.mjs';
import {
    assert,
    check,
    chooseMove,
    clickSquare,
    finish,
    openPage,
    playGame,
    readState,
    replay,
    setValue,
    shots,
    sleep,
    STANDARD,
    tab,
    waitUntil,
    watched
} from './page_helpers.mjs';

async function main() {
    const browser = await launchBrowser();
    const isolated = await serve({isolation : true});
    const open = await serve({isolation : false});
    const errors = [];
    let page;
    try {
        await check('the isolated page runs the threaded engine', async () => {
            const opened = await openPage(browser, isolated.url, errors);
            page = opened.page;
            watched.page = page;
            assert(await page.evaluate(() => crossOriginIsolated), 'crossOriginIsolated is false');
            assert(opened.status.variant === 'threaded', `engine variant ${opened.status.variant}`);
            const threads = await page.$$eval('#threads option', (o) => o.length);
            const hardware = await page.evaluate(() => navigator.hardwareConcurrency);
            assert(threads === Math.min(hardware, threads) && threads >= 1,
                   `${threads} thread choices`);
        });
        if (!page) throw new Error('the page did not open');

        if (await page.$eval('#book-row', (el) => !el.hidden)) {
            await check(
                'the opening book the page ships gives the engine its first move', async () => {
                    const loaded = (await readState(page)).log;
                    assert(/^info string book \/book\.bin loaded: [1-9]\d* entries/m.test(loaded),
                           'the book was not loaded');
                    await tab(page, 'play');
                    await setValue(page, '#own-book', true);
                    await setValue(page, '#colour', 'b');
                    await page.click('#new-game');
                    const s = await waitUntil('the engine to open the game', async () => {
                        const r = await readState(page);
                        return r.moves.length === 1 ? r : null;
                    });
                    assert(/setoption name OwnBook value true/.test(s.log), 'OwnBook not set');
                    assert(s.log.includes(`info string book move ${s.moves[0]} `),
                           `${s.moves[0]} came from no book`);
                    await setValue(page, '#own-book', false);
                });
        }

        await check('a game of 30 plies or more in which every engine move is legal', async () => {
            await tab(page, 'play');
            const min = await page.$eval('#strength', (el) => el.min);
            await setValue(page, '#strength', min);
            let s;
            for (let attempt = 0; attempt < 3; attempt++) {
                s = await playGame(page, {plies : 40, fen : STANDARD});
                replay(s.moves, STANDARD);
                if (s.moves.length >= 30) break;
            }
            assert(s.moves.length >= 30,
                   `the games ended after ${s.moves.length} plies: ${s.status}`);
            await sleep(400); // past the board's animations
            await page.screenshot({path : path.join(shots, 'play.png')});
        });

        await check(
            'analysis shows 3 distinct legal lines with scores, and follows the shown position',
            async () => {
                await tab(page, 'analysis');
                await setValue(page, '#multipv', '3');
                await setValue(page, '#analyse', true);
                const readLines = () =>
                    page.evaluate(() => ({
                                      fen : document.getElementById('fen-output').value,
                                      lines : [...document.querySelectorAll('#lines .line') ].map(
                                          (li) => ({
                                              pv : li.dataset.pv,
                                              score : li.dataset.score,
                                              text : li.textContent
                                          })),
                                      stats : document.getElementById('analysis-stats').textContent,
                                  }));
                const verify = async (label) => {
                    const a = await waitUntil(`3 lines (${label})`, async () => {
                        const r = await readLines();
                        return r.lines.length === 3 && /depth (\d+)/.exec(r.stats)?.[1] >= 4 ? r
                                                                                             : null;
                    }, 60000);
                    const firsts = new Set();
                    for (const line of a.lines) {
                        replay(line.pv.split(' '), a.fen);
                        assert(/^(cp|mate) -?\d+$/.test(line.score), `score "${line.score}"`);
                        firsts.add(line.pv.split(' ')[0]);
                    }
                    assert(firsts.size === 3, `lines start with ${[...firsts].join(', ')}`);
                    assert(/nodes/.test(a.stats) && /n\/s/.test(a.stats), `stats "${a.stats}"`);
                    // Winning chances from the engine's WDL, where it gives them.
                    if (await page.$eval('#engine-status', (el) => el.dataset.wdl === 'yes')) {
                        // read at once: the lines change while the analysis runs
                        const {chances, bar} = await page.evaluate(
                            () => ({
                                chances : [...document.querySelectorAll('#lines .line') ].map(
                                    (e) => e.dataset.expected),
                                bar : document.getElementById('eval-bar').dataset.expected,
                            }));
                        assert(chances.every((c) => c >= 0 && c <= 1),
                               `expected scores ${chances}`);
                        assert(bar === chances[0],
                               `the bar shows ${bar}, the best line ${chances[0]}`);
                    }
                    const arrows = await page.$$eval('#board svg.cg-shapes g', (g) => g.length);
                    assert(arrows >= 1, 'the best line\'s first move is not drawn as an arrow');
                    return a;
                };
                await page.click('#first');
                const start = await verify('the start position');
                await page.click('#forward');
                await page.click('#forward');
                const later = await verify('two plies on');
                assert(later.fen !== start.fen, 'the shown position did not change');
                await sleep(400); // past the board's animations
                await page.screenshot({path : path.join(shots, 'analysis.png')});
                await setValue(page, '#analyse', false);
            });

        await check('UCI_Elo and a Chess960 start position reach the engine', async () => {
            await tab(page, 'play');
            await setValue(page, '#strength', '1400');
            await setValue(page, '#chess960', true);
            await setValue(page, '#chess960-number', '0');
            await setValue(page, '#colour', 'b');
            await page.click('#new-game');
            const fen960 = 'bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1';
            const s = await waitUntil('the engine to open the Chess960 game', async () => {
                const r = await readState(page);
                return r.moves.length === 1 ? r : null;
            });
            assert(/setoption name UCI_LimitStrength value true/.test(s.log),
                   'UCI_LimitStrength not set');
            assert(/setoption name UCI_Elo value 1400/.test(s.log), 'UCI_Elo 1400 not sent');
            assert(/setoption name UCI_Chess960 value true/.test(s.log), 'UCI_Chess960 not set');
            assert(s.log.includes(`position fen ${fen960}`),
                   'the Chess960 start position was not sent');
            replay(s.moves, fen960, true);
            await setValue(page, '#chess960', false);
            await setValue(page, '#colour', 'w');
        });

        await check(
            'a malformed FEN and a malformed PGN get a message and change nothing', async () => {
                await tab(page, 'game');
                const table = [
                    [ 'rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', /FEN/],
                    [ '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxf7 Kxf7', /PGN: move 4\. Bxf7/],
                ];
                for (const [text, message] of table) {
                    const before = await readState(page);
                    await setValue(page, '#game-input', text);
                    await page.click('#load-game');
                    const shown = await page.$eval(
                        '#load-message', (el) => ({text : el.textContent, cls : el.className}));
                    const after = await readState(page);
                    assert(shown.cls === 'error' && message.test(shown.text),
                           `message "${shown.text}" for ${text}`);
                    assert(after.fen === before.fen && after.moves.join() === before.moves.join(),
                           `the game changed after ${text}`);
                }
            });

        await check(
            'Chess960 castling by taking the own rook, on the board and in the engine',
            async () => {
                await tab(page, 'game');
                await setValue(page, '#chess960', true);
                await setValue(page, '#game-input',
                               'rk2r3/pppppppp/8/8/8/8/PPPPPPPP/RK2R3 w EAea - 0 1');
                await page.click('#load-game');
                const orientation = await page.evaluate(
                    () => (document.querySelector(
                               '#board.orientation-black, #board .orientation-black')
                               ? 'black'
                               : 'white'));
                await clickSquare(page, 'b1', orientation);
                await clickSquare(page, 'e1', orientation);
                const s = await waitUntil('the castling', async () => {
                    const r = await readState(page);
                    return r.moves.length === 1 ? r : null;
                }, 10000);
                assert(s.moves[0] === 'b1e1', `played ${s.moves[0]}`);
                assert(s.fen.startsWith('rk2r3/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 b ea '),
                       `after castling: ${s.fen}`);
                const san = await page.$eval('#moves li.move', (el) => el.textContent);
                assert(san === 'O-O', `SAN ${san}`);
                await tab(page, 'analysis');
                await setValue(page, '#analyse', true);
                const lines = await waitUntil('lines for Black', async () => {
                    const r =
                        await page.$$eval('#lines .line', (els) => els.map((e) => e.dataset.pv));
                    return r.length >= 1 ? r : null;
                }, 30000);
                const log = (await readState(page)).log;
                assert(
                    log.includes(
                        'position fen rk2r3/pppppppp/8/8/8/8/PPPPPPPP/RK2R3 w EAea - 0 1 moves b1e1'),
                    'position not sent');
                for (const pv of lines) replay(pv.split(' '), s.fen, true);
                await setValue(page, '#analyse', false);
                await setValue(page, '#chess960', false);
            });

        await check('without isolation headers the single-threaded engine plays', async () => {
            const context = await browser.createBrowserContext();
            const {page : plain, status} = await openPage(context, open.url, errors);
            watched.page = plain;
            assert(!(await plain.evaluate(() => crossOriginIsolated)),
                   'crossOriginIsolated without the headers');
            assert(status.variant === 'single', `engine variant ${status.variant}`);
            const s = await playGame(plain, {plies : 10, fen : STANDARD});
            replay(s.moves, STANDARD);
            assert(s.moves.length >= 10, `the game ended after ${s.moves.length} plies`);
            await context.close();
        });

        await check('at phone width nothing sticks out and the board fits', async () => {
            const context = await browser.createBrowserContext();
            const phone = await context.newPage();
            watchErrors(phone, errors);
            await phone.setViewport({
                width : 375,
                height : 740,
                deviceScaleFactor : 2,
                isMobile : true,
                hasTouch : true
            });
            await phone.goto(isolated.url, {waitUntil : 'load'});
            await waitUntil('the engine', () => phone.$eval('#engine-status',
                                                            (el) => el.dataset.state === 'ready'));
            const fit = await phone.evaluate(
                () => ({
                    width : document.documentElement.scrollWidth,
                    board : document.getElementById('board').getBoundingClientRect().right,
                }));
            assert(fit.width <= 375 && fit.board <= 375,
                   `page ${fit.width} px wide, board to ${fit.board} px`);
            await sleep(400); // past the board's animations
            await phone.screenshot({path : path.join(shots, 'phone.png'), fullPage : true});
            await context.close();
        });

        await check('once loaded the page opens offline, engine and all', async () => {
            const context = await browser.createBrowserContext();
            const tab = await context.newPage();
            watchErrors(tab, errors);
            await tab.goto(isolated.url, {waitUntil : 'load'});
            await waitUntil('the offline copy',
                            () => tab.evaluate(
                                async () => (await navigator.serviceWorker.ready).active?.state ===
                                            'activated'));
            await tab.reload({waitUntil : 'load'}); // now under the service worker
            await waitUntil('the engine', () => tab.$eval('#engine-status',
                                                          (el) => el.dataset.state === 'ready'));
            await tab.setOfflineMode(true);
            await tab.reload({waitUntil : 'load'});
            await waitUntil(
                'the engine offline',
                () => tab.$eval('#engine-status',
                                (el) => el.dataset.state !== 'loading' && el.dataset.state));
            const status = await tab.$eval('#engine-status', (el) => el.textContent);
            assert(/threaded/.test(status) && !/single/.test(status), `offline: ${status}`);
            assert(await tab.evaluate(() => crossOriginIsolated), 'not isolated offline');
            await context.close();
        });

        await check(
            'a clock game: the engine gets both times, takeback returns to the player',
            async () => {
                await tab(page, 'play');
                await setValue(page, '#time-mode', 'clock');
                await setValue(page, '#chess960', false);
                await setValue(page, '#clock-minutes', '0.5');
                await setValue(page, '#clock-increment', '1');
                await setValue(page, '#colour', 'w');
                await page.click('#new-game');
                await waitUntil('the clocks', () => page.$eval('#clocks', (el) => !el.hidden));
                const move = chooseMove(Position.fromFen(STANDARD, false));
                await clickSquare(page, move.from, 'white');
                await clickSquare(page, move.to, 'white');
                const s = await waitUntil('the engine to answer', async () => {
                    const r = await readState(page);
                    return r.moves.length === 2 ? r : null;
                }, 30000);
                const go = [
                    ...s.log.matchAll(/^> go wtime (\d+) btime (\d+) winc 1000 binc 1000$/gm)
                ].pop();
                assert(go, 'no go with the clock times');
                assert(Number(go[1]) <= 31000 && Number(go[2]) === 30000,
                       `times ${go[1]} ${go[2]}`);
                const clocks = await page.$$eval('.clock', (els) => els.map((e) => e.textContent));
                assert(clocks.every((c) => /^0:[0-3]\d/.test(c)), `clocks ${clocks}`);
                await page.click('#takeback');
                const back = await waitUntil('the takeback', async () => {
                    const r = await readState(page);
                    return r.moves.length === 0 ? r : null;
                }, 10000);
                assert(back.fen === STANDARD, `after takeback ${back.fen}`);
                await setValue(page, '#time-mode', 'movetime');
            });

        await check('a finished game is announced', async () => {
            await tab(page, 'game');
            const table = [
                [ '1. f3 e5 2. g4 Qh4#', /Black wins \(checkmate\) 0-1/],
                [ '7k/5Q2/6K1/8/8/8/8/8 b - - 0 1', /Draw \(stalemate\)/],
                [ '8/8/4k3/8/8/3K4/8/8 w - - 0 1', /Draw \(insufficient material\)/],
                [ '1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8', /Draw \(threefold repetition\)/],
                [ '8/8/4k3/8/8/3K4/8/6R1 w - - 100 80', /Draw \(fifty-move rule\)/],
            ];
            for (const [text, announced] of table) {
                await setValue(page, '#game-input', text);
                await page.click('#load-game');
                const s = await readState(page);
                assert(announced.test(s.status), `"${s.status}" for ${text}`);
            }
        });

        await check('no console errors',
                    async () => { assert(errors.length === 0, errors.join('\n')); });
    } finally {
        await browser.close();
        isolated.stop();
        open.stop();
    }
    finish();
}

main().catch((e) => {
    console.error(e);
    process.exit(1);
});
