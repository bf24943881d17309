#!/usr/bin/env node
// The WebAssembly engine as a drop-in for the native executable: UCI on standard input and
// output, and the same command-line modes.
//
//   node tools/wasm/morvek-node.mjs [--single] [MODE [ARGUMENTS...]]
//
// --single (or MORVEK_WASM_VARIANT=single) runs the single-threaded build. The build folder is
// MORVEK_WASM_DIR, else this file's own folder where the engine lies beside it (the npm
// package's command), else build/wasm of this tree.
import fs from "node:fs";
import path from "node:path";
import {fileURLToPath, pathToFileURL} from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
// In the source tree morvek.mjs lies here too, without the engine: the WebAssembly file tells.
const beside = fs.existsSync(path.join(here, "morvek-threaded.wasm"));
const folder = path.resolve(
    process.env.MORVEK_WASM_DIR || (beside ? here : path.join(here, "..", "..", "build", "wasm")));
const words = process.argv.slice(2);
let single = process.env.MORVEK_WASM_VARIANT === "single";
while (words[0] === "--single") {
    single = true;
    words.shift();
}

const {createMorvek} = await import(pathToFileURL(path.join(folder, "morvek.mjs")).href);
const engine = await createMorvek({single, arguments: words, folder});
engine.onLine(line => process.stdout.write(`${line}\n`));
engine.onErrorLine(line => process.stderr.write(`${line}\n`));
engine.exited.then(code => process.exit(code));
process.stdin.on("data", chunk => engine.write(chunk));
process.stdin.on("end", () => engine.endInput());
