#!/usr/bin/env bash
# Builds the web page against the engine's WebAssembly build and tests it: the page's rules, its
# server and its UCI client (with the engine) under Node, then the page in Debian's headless
# Chromium, which writes screenshots to build/web-test; the page's review is compared with the
# native engine's analysis. Settings: MORVEK_WASM_DIR (default build/wasm, built by the wasm
# preset when it is missing), MORVEK_NATIVE_ENGINE (default build/release/morvek, built by the
# release preset when it is missing), MORVEK_WEB_OUT (default build/web), MORVEK_BOOK (a
# Polyglot book for the page; default Debian's gnuchess book where it is installed), MORVEK_ECO
# (an ECO file for the review; default pgn-extract's where it is installed),
# MORVEK_CHROMIUM.
set -euo pipefail
cd "$(dirname "$0")/.."
export MORVEK_WASM_DIR="${MORVEK_WASM_DIR:-$PWD/build/wasm}"
export MORVEK_WEB_OUT="${MORVEK_WEB_OUT:-$PWD/build/web}"
gnuchess_book=/usr/share/games/gnuchess/book.bin
if [[ -z ${MORVEK_BOOK+set} && -f $gnuchess_book ]]; then export MORVEK_BOOK=$gnuchess_book; fi
eco_file=/usr/share/pgn-extract/eco.pgn
if [[ -z ${MORVEK_ECO+set} && -f $eco_file ]]; then export MORVEK_ECO=$eco_file; fi
if [[ ! -f $MORVEK_WASM_DIR/morvek.mjs && $MORVEK_WASM_DIR == "$PWD/build/wasm" ]]; then
    cmake --workflow --preset wasm
fi
export MORVEK_NATIVE_ENGINE="${MORVEK_NATIVE_ENGINE:-$PWD/build/release/morvek}"
if [[ ! -x $MORVEK_NATIVE_ENGINE && $MORVEK_NATIVE_ENGINE == "$PWD/build/release/morvek" ]]; then
    cmake --workflow --preset release
fi
cd web
npm ci --no-audit --no-fund
npm run build
npm test
npm run test:browser
