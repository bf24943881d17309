// Morvek as WebAssembly: createMorvek() starts an engine and returns its UCI connection.
//
//   const engine = await createMorvek({ threads: 4 });
//   engine.onLine(line => console.log(line));
//   engine.send("uci");
//
// In a browser the engine runs in a Web Worker (morvek-worker.js beside this file), since it
// blocks while it waits for input; in Node it runs in this process. The lines sent and received
// are the native engine's UCI text. docs/wasm.md describes the options and the files.

import {MAX_THREADS} from "./morvek-limits.mjs";

const IN_NODE =
    typeof process === "object" && typeof process.versions === "object" &&
    typeof process.versions.node === "string";

// Input goes to the engine in pieces of at most this many bytes.
const INPUT_PIECE_BYTES = 16384;

// Cuts a stream of text into lines, without their line feeds.
class LineCutter {
    constructor(deliver) {
        this.rest = "";
        this.deliver = deliver;
    }

    feed(text) {
        this.rest += text;
        let end;
        while ((end = this.rest.indexOf("\n")) >= 0) {
            const line = this.rest.slice(0, end);
            this.rest = this.rest.slice(end + 1);
            this.deliver(line);
        }
    }
}

function deliver(listeners, backlog, line) {
    if (listeners.size === 0)
        backlog.push(line);
    else
        for (const listener of listeners) listener(line);
}

function listen(listeners, backlog, listener) {
    listeners.add(listener);
    for (const line of backlog.splice(0)) listener(line);
    return () => listeners.delete(listener);
}

// The connection to one engine. A host (Node or a worker) gives it the engine's output and
// takes its input.
class MorvekEngine {
    constructor(variant, host) {
        this.variant = variant; // "threaded" or "single"
        this.host = host;
        // Lines that come before the first listener wait for it.
        this.lineListeners = new Set();
        this.errorListeners = new Set();
        this.lineBacklog = [];
        this.errorBacklog = [];
        this.outputLines =
            new LineCutter(line => deliver(this.lineListeners, this.lineBacklog, line));
        this.errorLines =
            new LineCutter(line => deliver(this.errorListeners, this.errorBacklog, line));
        this.ended = false;
        this.exited = new Promise(resolve => {
            this.markExited = resolve;
        });
    }

    // One UCI command; the line feed is added.
    send(line) {
        this.write(`${line}\n`);
    }

    // Raw input, text or bytes, as a GUI writes to the engine's standard input.
    write(data) {
        if (this.ended) return;
        const bytes = typeof data === "string" ? new TextEncoder().encode(data) : data;
        for (let start = 0; start < bytes.length; start += INPUT_PIECE_BYTES)
            this.host.input(bytes.slice(start, start + INPUT_PIECE_BYTES));
    }

    // Ends the input, as a GUI closing the pipe: the engine stops an endless search and quits.
    endInput() {
        if (this.ended) return;
        this.ended = true;
        this.host.endInput();
    }

    // Calls listener(line) for every line the engine writes; returns a function that stops it.
    onLine(listener) {
        return listen(this.lineListeners, this.lineBacklog, listener);
    }

    // The same for the engine's standard error.
    onErrorLine(listener) {
        return listen(this.errorListeners, this.errorBacklog, listener);
    }

    // Writes a file the engine can then open by its path (a book for OwnBook, say): the
    // browser's engine has no other files. Resolves once written.
    writeFile(path, bytes) {
        return this.host.writeFile(path, bytes);
    }

    // Ends the engine at once in a browser; in Node ends its input and waits for it to quit.
    terminate() {
        return this.host.terminate();
    }
}

export async function createMorvek(options = {}) {
    const single =
        options.single ?? (IN_NODE ? false : globalThis.crossOriginIsolated !== true);
    const variant = single ? "single" : "threaded";
    return IN_NODE ? startInNode(variant, options) : startInBrowser(variant, options);
}

export default createMorvek;

// The threads the engine's pool starts ahead: the main thread, the input reader and the
// helpers of a search with `threads` threads (at most the engine's MAX_THREADS, which its
// build writes into morvek-limits.mjs).
function poolSize(variant, threads) {
    return variant === "single" ? 0 : Math.min(Math.max(1, threads), MAX_THREADS) + 1;
}

async function startInNode(variant, options) {
    const {createRequire} = await import("node:module");
    const {fileURLToPath} = await import("node:url");
    const require = createRequire(import.meta.url);
    const path = require("node:path");
    const fs = require("node:fs");
    const folder = path.resolve(options.folder ?? path.dirname(fileURLToPath(import.meta.url)));
    const factory = require(path.join(folder, `morvek-${variant}.js`));
    const shared = require(path.join(folder, "morvek-host.js"));
    const input = shared.engineInput(variant);

    const host = {
        input(bytes) {
            input.input(bytes);
        },
        endInput() {
            input.end();
        },
        async writeFile(filePath, bytes) {
            input.writeFile(filePath, bytes);
        },
        async terminate() {
            engine.endInput();
            return engine.exited;
        },
    };
    const engine = new MorvekEngine(variant, host);
    const exit = code => engine.markExited(code);
    const module = await factory({
        arguments: options.arguments ?? [],
        preRun: [shared.startFiles(options.files)],
        // read here: Node's fetch does not read files
        wasmBinary: fs.readFileSync(path.join(folder, `morvek-${variant}.wasm`)),
        locateFile: file => path.join(folder, file),
        hostInput: input.queue,
        morvekPoolSize: poolSize(variant, options.threads ?? 1),
        onEngineOutput: text => engine.outputLines.feed(text),
        print: line => engine.outputLines.feed(`${line}\n`),
        printErr: line => engine.errorLines.feed(`${line}\n`),
        onExit: exit,
        // an abort is a crash of the engine: said on standard error, ended as by SIGABRT
        onAbort: what => {
            engine.errorLines.feed(`morvek: aborted: ${what}\n`);
            exit(134);
        },
        // the host process goes on after the engine has quit (onExit tells)
        quit: (code, thrown) => {
            throw thrown;
        },
    });
    input.attach(module);
    return engine;
}

async function startInBrowser(variant, options) {
    const folder = new URL(options.folder ?? ".", options.folder ? location.href : import.meta.url);
    const worker = new Worker(new URL("morvek-worker.js", folder));
    let nextFile = 0;
    const pendingFiles = new Map();
    const host = {
        input(bytes) {
            worker.postMessage({type: "input", bytes}, [bytes.buffer]);
        },
        endInput() {
            worker.postMessage({type: "end"});
        },
        writeFile(filePath, bytes) {
            const id = nextFile++;
            return new Promise((resolve, reject) => {
                pendingFiles.set(id, {resolve, reject});
                worker.postMessage({type: "file", id, path: filePath, bytes});
            });
        },
        terminate() {
            worker.terminate();
            engine.ended = true;
            engine.markExited(null);
        },
    };
    const engine = new MorvekEngine(variant, host);
    const threads = options.threads ?? (variant === "single" ? 1 : navigator.hardwareConcurrency);
    await new Promise((resolve, reject) => {
        worker.onerror = event => reject(new Error(`Morvek worker: ${event.message}`));
        worker.onmessage = ({data}) => {
            switch (data.type) {
            case "ready":
                resolve();
                break;
            case "failed":
                reject(new Error(`Morvek did not start: ${data.message}`));
                break;
            case "output":
                engine.outputLines.feed(data.text);
                break;
            case "error":
                engine.errorLines.feed(data.text);
                break;
            case "exit":
                engine.ended = true;
                engine.markExited(data.code);
                break;
            case "file": {
                const pending = pendingFiles.get(data.id);
                pendingFiles.delete(data.id);
                if (data.message === undefined)
                    pending.resolve();
                else
                    pending.reject(new Error(data.message));
                break;
            }
            }
        };
        worker.postMessage({
            type: "start",
            variant,
            folder: folder.href,
            arguments: options.arguments ?? [],
            files: options.files ?? {},
            poolSize: poolSize(variant, threads),
        });
    });
    return engine;
}
