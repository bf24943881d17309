// Builds the page into one folder: the bundle, the engine's WebAssembly build beside it, the
// offline copy's list of files. Settings (environment):
//   MORVEK_WASM_DIR  the engine build (morvek.mjs and its files), default <repo>/build/wasm
//   MORVEK_WEB_OUT   where the page goes, default <repo>/build/web
//   MORVEK_BOOK      a Polyglot book for the page to give the engine (optional)
//   MORVEK_ECO       an ECO file (pgn-extract's eco.pgn) for the review to name openings
//                    (optional)
import {build} from 'esbuild';
import {createHash} from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..');
const wasmDir = path.resolve(process.env.MORVEK_WASM_DIR || path.join(repo, 'build', 'wasm'));
const out = path.resolve(process.env.MORVEK_WEB_OUT || path.join(repo, 'build', 'web'));
const book = process.env.MORVEK_BOOK || '';
const eco = process.env.MORVEK_ECO || '';

function fail(message) {
    console.error(`web build: ${message}`);
    process.exit(1);
}

if (!fs.existsSync(path.join(wasmDir, 'morvek.mjs')))
    fail(`no engine build in ${
        wasmDir} (morvek.mjs missing): build it with \`cmake --workflow --preset wasm\` or set MORVEK_WASM_DIR`);
if (book && !fs.statSync(book, {throwIfNoEntry : false})?.isFile())
    fail(`MORVEK_BOOK=${book} is not a file`);
if (eco && !fs.statSync(eco, {throwIfNoEntry : false})?.isFile())
    fail(`MORVEK_ECO=${eco} is not a file`);

fs.rmSync(out, {recursive : true, force : true});
fs.mkdirSync(path.join(out, 'engine'), {recursive : true});

await build({
    entryPoints : {app : path.join(here, 'src', 'main.js')},
    bundle : true,
    format : 'esm',
    target : 'es2022',
    minify : true,
    sourcemap : true,
    outdir : out,
    logLevel : 'warning',
});
await build({
    entryPoints : {app : path.join(here, 'src', 'style.css')},
    bundle : true,
    minify : true,
    outdir : out,
    logLevel : 'warning',
});

for (const file of ['index.html', 'manifest.webmanifest', 'icon.svg'])
    fs.copyFileSync(path.join(here, 'src', file), path.join(out, file));
// The engine's files: its module, workers and WebAssembly (the folder may be the engine's CMake
// build folder, with much else in it).
const engineFiles =
    fs.readdirSync(wasmDir).filter((f) => /^morvek[\w.-]*\.(mjs|js|wasm|data)$/.test(f));
for (const file of engineFiles)
    fs.copyFileSync(path.join(wasmDir, file), path.join(out, 'engine', file));
const config = {};
if (book) {
    fs.copyFileSync(book, path.join(out, 'book.bin'));
    config.book = 'book.bin';
}
if (eco) {
    fs.copyFileSync(eco, path.join(out, 'eco.pgn'));
    config.eco = 'eco.pgn';
}
fs.writeFileSync(path.join(out, 'config.json'), JSON.stringify(config) + '\n');

// The offline copy: every file but the source maps, and a version from their contents.
const files = [];
const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, {withFileTypes : true})
             .sort((a, b) => (a.name < b.name ? -1 : 1))) {
        const full = path.join(dir, entry.name);
        if (entry.isDirectory())
            walk(full);
        else if (!entry.name.endsWith('.map'))
            files.push(path.relative(out, full).split(path.sep).join('/'));
    }
};
walk(out);
const hash = createHash('sha256');
for (const f of files) hash.update(f).update(fs.readFileSync(path.join(out, f)));
const worker = fs.readFileSync(path.join(here, 'src', 'sw.js'), 'utf8')
                   .replace("'__VERSION__'", JSON.stringify(hash.digest('hex').slice(0, 16)))
                   .replace('__FILES__', JSON.stringify([ './', ...files ]));
fs.writeFileSync(path.join(out, 'sw.js'), worker);
console.log(`web build: ${out} (engine from ${wasmDir}${book ? ', book ' + book : ''}${
    eco ? ', ECO ' + eco : ''})`);
