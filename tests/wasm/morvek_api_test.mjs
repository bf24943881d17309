// The JavaScript interface of the WebAssembly engine under Node, for both builds: files
// written through it are what the engine opens, and no line is lost before a listener comes.
// MORVEK_WASM_DIR names the build folder.
import assert from "node:assert/strict";
import path from "node:path";
import test from "node:test";
import {fileURLToPath, pathToFileURL} from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const folder = process.env.MORVEK_WASM_DIR || path.join(here, "..", "..", "build", "wasm");
const {createMorvek} = await import(pathToFileURL(path.join(folder, "morvek.mjs")).href);

// Generous: a hang must fail, a slow machine must not.
const WAIT_MS = 20000;

// Resolves with the first line that matches, from the lines seen so far or still to come.
function lineReader(engine) {
    const lines = [];
    let wake = () => {};
    engine.onLine(line => {
        lines.push(line);
        wake();
    });
    return async function firstLine(matches) {
        const deadline = Date.now() + WAIT_MS;
        for (;;) {
            const found = lines.find(matches);
            if (found !== undefined) return found;
            const left = deadline - Date.now();
            if (left <= 0) throw new Error(`no such line among:\n${lines.join("\n")}`);
            let timer;
            await new Promise(resolve => {
                wake = resolve;
                timer = setTimeout(resolve, left);
            });
            clearTimeout(timer);
        }
    };
}

// A Polyglot book of one entry: the start position answered by g2g4, weight 7, which no search
// of this engine plays.
function grobBook() {
    const entry = new DataView(new ArrayBuffer(16));
    entry.setBigUint64(0, 0x463b96181691fc9cn);
    entry.setUint16(8, (6 << 6) | (1 << 9) | 6 | (3 << 3)); // from g2 to g4
    entry.setUint16(10, 7);
    return new Uint8Array(entry.buffer);
}

for (const single of [false, true]) {
    const variant = single ? "single-threaded" : "threaded";

    test(`${variant}: a book written through the interface is the book the engine plays`,
         async () => {
             const engine = await createMorvek({single, folder});
             const firstLine = lineReader(engine);
             await engine.writeFile("/books/grob.bin", grobBook());
             engine.send("setoption name BookFile value /books/grob.bin");
             engine.send("setoption name OwnBook value true");
             engine.send("isready");
             await firstLine(line => line === "readyok");
             assert.equal(await firstLine(line => line.startsWith("info string book /")),
                          "info string book /books/grob.bin loaded: 1 entries");
             engine.send("position startpos");
             engine.send("go wtime 60000 btime 60000");
             assert.equal(await firstLine(line => line.startsWith("bestmove")), "bestmove g2g4");
             engine.send("quit");
             assert.equal(await engine.exited, 0);
         });

    test(`${variant}: files given at the start are there for a mode's arguments`, async () => {
        const game = new TextEncoder().encode("1. e4 e5 2. Nf3 Nc6 *\n");
        const engine = await createMorvek({
            single, folder, files: {"/start/game.pgn": game},
            arguments: ["analyse", "--depth", "2", "--jobs", "1", "/start/game.pgn"],
        });
        const firstLine = lineReader(engine);
        assert.match(await firstLine(line => line.includes("Nf3")), /\[%eval -?\d/);
        assert.equal(await engine.exited, 0);
    });

    test(`${variant}: lines written before the first listener reach it`, async () => {
        const engine = await createMorvek({single, folder, arguments: ["--version"]});
        assert.equal(await engine.exited, 0);
        const firstLine = lineReader(engine);
        assert.match(await firstLine(() => true), /^Morvek \d+\.\d+$/);
    });
}

// The pool is sized by the limit the build wrote beside morvek.mjs: it must be the engine's own.
test("threaded: the thread limit beside morvek.mjs is the maximum the engine offers", async () => {
    const {MAX_THREADS} = await import(pathToFileURL(path.join(folder, "morvek-limits.mjs")).href);
    assert.ok(Number.isInteger(MAX_THREADS) && MAX_THREADS > 1, `MAX_THREADS is ${MAX_THREADS}`);
    const engine = await createMorvek({single: false, folder});
    const firstLine = lineReader(engine);
    engine.send("uci");
    const offered = await firstLine(line => line.startsWith("option name Threads "));
    engine.send("quit");
    assert.equal(await engine.exited, 0);
    assert.equal(offered, `option name Threads type spin default 1 min 1 max ${MAX_THREADS}`);
});
