// The engine seen through UCI: start-up handshake, options, one search at a time.

// A tiny module with a shared memory and an atomic load: it validates only where WebAssembly
// has threads.
const SHARED_MEMORY_MODULE = new Uint8Array([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x04, 0x01, 0x60, 0x00,
    0x00, 0x03, 0x02, 0x01, 0x00, 0x05, 0x04, 0x01, 0x03, 0x01, 0x01, 0x0a, 0x0b,
    0x01, 0x09, 0x00, 0x41, 0x00, 0xfe, 0x10, 0x02, 0x00, 0x1a, 0x0b,
]);

// Whether the threaded engine can run here: a cross-origin isolated page (SharedArrayBuffer)
// whose WebAssembly has threads, which some phones' browsers lack.
export function threadsSupported() {
    if (globalThis.crossOriginIsolated !== true) return false;
    try {
        if (!WebAssembly.validate(SHARED_MEMORY_MODULE)) return false;
        const memory = new WebAssembly.Memory({initial : 1, maximum : 1, shared : true});
        return memory.buffer instanceof SharedArrayBuffer;
    } catch {
        return false;
    }
}

// Imports the engine's module from the page's engine folder.
export async function engineFactory(baseUrl) {
    const module = await import(new URL('morvek.mjs', baseUrl).href);
    return module.createMorvek || module.default;
}

// Loads the WebAssembly engine: the threaded build where threads work, else the
// single-threaded one.
export async function loadEngine(baseUrl, maxThreads) {
    const threaded = threadsSupported();
    const create = await engineFactory(baseUrl);
    const raw = await create({threads : threaded ? maxThreads : 1, single : !threaded});
    const engine = new UciEngine(raw, raw.variant ? raw.variant === 'single' : !threaded);
    await engine.start();
    return engine;
}

// One "info" line as an object: depth, seldepth, multipv, score {cp}|{mate}, bound, wdl
// [W, D, L] (side to move's view, per mille), nodes, nps, time, pv (UCI moves).
export function parseInfo(line) {
    const words = line.trim().split(/\s+/);
    if (words[0] !== 'info') return null;
    const info = {};
    for (let i = 1; i < words.length; i++) {
        const w = words[i];
        if ([
                'depth', 'seldepth', 'multipv', 'nodes', 'nps', 'time', 'hashfull', 'tbhits'
            ].includes(w)) {
            info[w] = Number(words[++i]);
        } else if (w === 'score') {
            const kind = words[++i];
            const value = Number(words[++i]);
            info.score = kind === 'mate' ? {mate : value} : {cp : value};
            if (words[i + 1] === 'lowerbound' || words[i + 1] === 'upperbound')
                info.bound = words[++i];
        } else if (w === 'wdl') {
            info.wdl = words.slice(i + 1, i + 4).map(Number);
            i += 3;
        } else if (w === 'pv') {
            info.pv = words.slice(i + 1);
            break;
        } else if (w === 'string') {
            info.string = words.slice(i + 1).join(' ');
            break;
        }
    }
    return info;
}

// "option name X type spin default D min A max B" as {name, type, default, min, max}.
export function parseOption(line) {
    const m = /^option name (.+?) type (\w+)(.*)$/.exec(line.trim());
    if (!m) return null;
    const option = {name : m[1], type : m[2]};
    const rest = m[3];
    const def = /\bdefault (.*?)(?= min | max | var |$)/.exec(rest);
    if (def) option.default = def[1];
    const min = / min (-?\d+)/.exec(rest);
    const max = / max (-?\d+)/.exec(rest);
    if (min) option.min = Number(min[1]);
    if (max) option.max = Number(max[1]);
    return option;
}

export class UciEngine {
    constructor(raw, single) {
        this.raw = raw;
        this.single = single;
        this.name = 'engine';
        this.options = new Map();
        this.waiters = [];
        this.current = null; // the running search: {onInfo, resolve}
        this.generation = 0;
        this.listeners = [];
        raw.onLine((line) => this.receive(line));
        // The engine's standard error is silent unless something is wrong: show it in the log.
        raw.onErrorLine?.((line) => {
            for (const fn of this.listeners) fn('! ' + line);
        });
    }

    // Every line the engine writes, for the console panel and tests.
    onLine(fn) { this.listeners.push(fn); }

    send(line) {
        for (const fn of this.listeners) fn('> ' + line);
        this.raw.send(line);
    }

    receive(line) {
        for (const fn of this.listeners) fn(line);
        const waiter = this.waiters.find((w) => w.test(line));
        if (waiter) {
            this.waiters.splice(this.waiters.indexOf(waiter), 1);
            waiter.resolve(line);
        }
        if (line.startsWith('id name ')) this.name = line.slice(8);
        const option = line.startsWith('option ') ? parseOption(line) : null;
        if (option) this.options.set(option.name, option);
        if (!this.current) return;
        if (line.startsWith('info ')) {
            const info = parseInfo(line);
            if (info) this.current.onInfo(info);
        } else if (line.startsWith('bestmove')) {
            const done = this.current;
            this.current = null;
            const [, best, , ponder] = line.trim().split(/\s+/);
            done.resolve({best, ponder : ponder || null});
        }
    }

    waitFor(test) { return new Promise((resolve) => this.waiters.push({test, resolve})); }

    async start() {
        const ok = this.waitFor((l) => l.trim() === 'uciok');
        this.send('uci');
        await ok;
        await this.ready();
    }

    async ready() {
        const ok = this.waitFor((l) => l.trim() === 'readyok');
        this.send('isready');
        await ok;
    }

    // Sets an option the engine has; values out of its range are brought into it.
    setOption(name, value) {
        const option = this.options.get(name);
        if (!option) return false;
        if (option.type === 'spin')
            value = Math.max(option.min, Math.min(option.max, Math.round(value)));
        if (option.type === 'check') value = value ? 'true' : 'false';
        this.send(option.type === 'button' ? `setoption name ${name}`
                                           : `setoption name ${name} value ${value}`);
        return true;
    }

    // Stops the running search, if any, and waits for its bestmove.
    async stop() {
        this.generation++;
        await this.stopCurrent();
    }

    async stopCurrent() {
        if (!this.current) return;
        const done = new Promise((resolve) => {
            const previous = this.current.resolve;
            this.current.resolve = (r) => {
                previous(r);
                resolve();
            };
        });
        this.send('stop');
        await done;
    }

    // Runs a search: position then go. Resolves with {best, ponder}, or null when a later search
    // or a stop came first.
    async search(positionCommand, goCommand, onInfo = () => {}) {
        const generation = ++this.generation;
        await this.stopCurrent();
        if (generation !== this.generation || this.current) return null;
        const result = new Promise((resolve) => { this.current = {onInfo, resolve}; });
        this.send(positionCommand);
        this.send(goCommand);
        const r = await result;
        return generation === this.generation ? r : null;
    }

    searching() { return this.current !== null; }

    terminate() { this.raw.terminate(); }
}
