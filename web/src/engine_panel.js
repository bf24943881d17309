// The engine: its start, the options the page gives it, and the Engine tab (threads, hash, the
// UCI dialogue).
import {refreshSetting} from './settings.js';
import {loadEngine} from './uci_engine.js';

const $ = (id) => document.getElementById(id);
const HASH_CHOICES = [ 8, 16, 32, 64, 128, 256, 512, 1024 ];

// A default Hash for the device's memory (navigator.deviceMemory, gigabytes, where the browser
// tells): a phone with little memory gets a small table.
export function defaultHash(deviceMemory) {
    if (!deviceMemory) return 64;
    if (deviceMemory <= 1) return 16;
    if (deviceMemory <= 2) return 32;
    if (deviceMemory <= 4) return 64;
    return 128;
}

// The Hash choices: what the engine says it can hold (its option's max).
function fillHash(ctl, option) {
    const select = $('hash');
    const max = option?.max ?? 256;
    const min = option?.min ?? 1;
    select.replaceChildren();
    select.dataset.max = String(max);
    for (const mb of HASH_CHOICES)
        if (mb >= min && mb <= max) select.append(new Option(String(mb), String(mb)));
    const wanted = Math.min(max, defaultHash(navigator.deviceMemory));
    const choices = [...select.options ].map((o) => Number(o.value));
    select.value = String(choices.filter((mb) => mb <= wanted).pop() ?? choices[0]);
    refreshSetting(ctl, 'hash');
}

function fillThreads(ctl, engine, hardware) {
    const threads = engine.options.get('Threads');
    const maxThreads = engine.single ? 1 : Math.max(1, Math.min(hardware, threads?.max ?? 1));
    const select = $('threads');
    select.replaceChildren();
    for (let t = 1; t <= maxThreads; t++) select.append(new Option(String(t), String(t)));
    select.value = String(Math.min(maxThreads, 4));
    refreshSetting(ctl, 'threads');
}

// The dialogue, without the search's progress lines about the move it is on; when it grows
// long the oldest info line goes first, so that commands and answers stay.
function showDialogue(engine) {
    const log = $('engine-log');
    engine.onLine((line) => {
        if (/^info .*\bcurrmove\b/.test(line)) return;
        if (log.childNodes.length >= 1000) {
            const info =
                [...log.childNodes ].find((n) => n.data.startsWith('info ')) || log.firstChild;
            info.remove();
        }
        log.append(line + '\n');
    });
}

// Starts the engine; resolves with it, or with null after saying on the page why it could
// not start.
export async function startEngine(ctl, config) {
    const status = $('engine-status');
    const hardware = navigator.hardwareConcurrency || 1;
    try {
        const engine = await loadEngine(new URL('engine/', location.href), hardware);
        showDialogue(engine);
        engine.raw.exited?.then((code) => {
            if (ctl.engine !== engine) return;
            status.textContent = `The engine stopped (exit status ${code})`;
            status.dataset.state = 'failed';
        });
        const readyMs = performance.now(); // since the page was opened
        fillThreads(ctl, engine, hardware);
        fillHash(ctl, engine.options.get('Hash'));
        const elo = engine.options.get('UCI_Elo');
        if (elo) {
            $('strength').min = String(elo.min);
            $('strength').max = String(elo.max + 25); // the last step is full strength
            $('strength').value = $('strength').max;
            refreshSetting(ctl, 'strength');
        }
        const {book} = await config;
        if (book && engine.raw.writeFile) {
            const bytes = new Uint8Array(await (await fetch(book)).arrayBuffer());
            await engine.raw.writeFile('/book.bin', bytes);
            engine.setOption('BookFile', '/book.bin');
            engine.book = true;
            $('book-row').hidden = false;
        }
        // Winning chances with every score, where the engine has them.
        engine.setOption('UCI_ShowWDL', true);
        ctl.engine = engine;
        await configureEngine(ctl);
        status.textContent = `${engine.name} · ${
            engine.single ? 'single-threaded' : 'threaded'} · ready in ${Math.round(readyMs)} ms`;
        status.dataset.state = 'ready';
        status.dataset.variant = engine.single ? 'single' : 'threaded';
        status.dataset.readyMs = String(Math.round(readyMs));
        status.dataset.wdl = engine.options.has('UCI_ShowWDL') ? 'yes' : 'no';
        return engine;
    } catch (e) {
        status.textContent = `The engine did not start: ${e.message}`;
        status.dataset.state = 'failed';
        console.warn(e);
        return null;
    }
}

// Strength, variant, book and search options for the next search; between searches only.
export async function configureEngine(ctl) {
    const {engine, settings, state} = ctl;
    if (!engine) return;
    await engine.stop();
    const elo = engine.options.get('UCI_Elo');
    // Analysis is always at full strength.
    const limited = elo && settings.strength <= elo.max && state.mode === 'play';
    engine.setOption('UCI_LimitStrength', Boolean(limited));
    if (limited) engine.setOption('UCI_Elo', settings.strength);
    engine.setOption('UCI_Chess960', state.game.chess960 || settings.chess960);
    engine.setOption('Threads', settings.threads || 1);
    engine.setOption('Hash', settings.hash);
    if (engine.book) engine.setOption('OwnBook', settings.ownBook);
    await engine.ready();
}

export function renderStrength(ctl) {
    const elo = ctl.engine?.options.get('UCI_Elo');
    const value = ctl.settings.strength;
    $('strength-text').textContent = !elo || value > elo.max ? 'full' : `Elo ${value}`;
}
