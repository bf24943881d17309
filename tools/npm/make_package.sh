#!/usr/bin/env bash
# Packs the npm package "morvek" (npm pack) from the WebAssembly build: both engines, the module
# with createMorvek, its Web Worker, the Node runner as the package's command, the types and the
# package's own README.
#
#   tools/npm/make_package.sh WASM_BUILD OUTPUT_FOLDER
set -euo pipefail
cd "$(dirname "$0")/../.."
wasm=${1:?usage: tools/npm/make_package.sh WASM_BUILD OUTPUT_FOLDER}
output=$(realpath -m "${2:?usage: tools/npm/make_package.sh WASM_BUILD OUTPUT_FOLDER}")
fail() {
    echo "make_package: $*" >&2
    exit 1
}
command -v npm >/dev/null || fail "npm is missing"

# The package's version is the engine's with a patch number, as npm wants three.
version=$(sed -n 's/^project(Morvek VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt).0
packaged=$(sed -n 's/^  "version": "\(.*\)",$/\1/p' tools/npm/package.json)
[[ $packaged == "$version" ]] ||
    fail "tools/npm/package.json has version $packaged, the engine is $version"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/morvek
mkdir -p "$stage"
cp tools/npm/package.json tools/npm/README.md tools/npm/morvek.d.ts LICENSE "$stage/"
cp tools/wasm/morvek-node.mjs "$stage/"
for file in morvek.mjs morvek-limits.mjs morvek-worker.js morvek-host.js morvek-threaded.js \
    morvek-threaded.wasm morvek-threaded.worker.js morvek-single.js morvek-single.wasm; do
    [[ -f $wasm/$file ]] || fail "$wasm/$file is missing: build the wasm preset first"
    cp "$wasm/$file" "$stage/"
done
chmod 0755 "$stage/morvek-node.mjs"
mkdir -p "$output"
(cd "$stage" && npm pack --quiet --pack-destination "$output" >/dev/null)
[[ -f $output/morvek-$version.tgz ]] || fail "npm pack wrote no morvek-$version.tgz"
echo "$output/morvek-$version.tgz"
