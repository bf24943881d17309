#!/usr/bin/env bash
# Bench speed of the WebAssembly engines under Node beside the native engine, in one run on one
# pinned core: the native executable, then for each wasm build folder its threaded and its
# single-threaded engine (through tools/wasm/morvek-node.mjs), the order rotating from round to
# round (tools/compare_builds.sh). "speed against the first" is then each one's fraction of the
# native speed.
#
#   tools/wasm/compare_native.sh [--runs N] [--core C] NATIVE [WASM_DIR...]
#
# Defaults: 7 rounds, core 3, the wasm folder build/wasm.
set -euo pipefail

usage() {
    echo "usage: $0 [--runs N] [--core C] NATIVE [WASM_DIR...]" >&2
    exit 2
}

here=$(cd "$(dirname "$0")" && pwd)
options=()
while (($#)); do
    case $1 in
    --runs | --core) (($# >= 2)) || usage; options+=("$1" "$2"); shift 2 ;;
    -h | --help) usage ;;
    *) break ;;
    esac
done
(($# >= 1)) || usage
native=$1
shift
folders=("$@")
((${#folders[@]} > 0)) || folders=("$here/../../build/wasm")

command -v node >/dev/null || { echo "compare_native: node is missing" >&2; exit 1; }
engines=("$native")
for folder in "${folders[@]}"; do
    [[ -f $folder/morvek-threaded.wasm && -f $folder/morvek-single.wasm ]] || {
        echo "compare_native: $folder holds no WebAssembly build" >&2
        exit 1
    }
    # the words of a command are split on blanks: the folder's path must have none
    [[ $folder != *[[:space:]]* ]] || { echo "compare_native: blank in $folder" >&2; exit 1; }
    absolute=$(cd "$folder" && pwd)
    engines+=("env MORVEK_WASM_DIR=$absolute node $here/morvek-node.mjs"
        "env MORVEK_WASM_DIR=$absolute node $here/morvek-node.mjs --single")
done
exec "$here/../compare_builds.sh" "${options[@]}" "${engines[@]}"
