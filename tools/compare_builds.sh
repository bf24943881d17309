#!/usr/bin/env bash
# Bench speed of several engine binaries in one run: each runs "bench" in turn, the order
# rotating from round to round, all pinned to one core, RUNS rounds. Fails when two count
# different nodes; otherwise prints each binary's median time and its speed against the first
# (above 1: faster than the first). tools/compare_speed.sh compares two, with perft as well.
#
#   tools/compare_builds.sh [--runs N] [--core C] BINARY...      (defaults: 7 rounds, core 3)
#
# A BINARY may be a command with words of its own, given as one argument: "node
# tools/wasm/morvek-node.mjs --single" (tools/wasm/compare_native.sh compares those).
set -euo pipefail

SCRIPT=compare_builds
usage() {
    echo "usage: $0 [--runs N] [--core C] BINARY BINARY..." >&2
    exit 2
}
source "$(dirname "$0")/speed_common.sh"

RUNS=7
CORE=3
binaries=()
while (($#)); do
    case $1 in
    --runs) take_number RUNS "$@" && shift 2 ;;
    --core) take_number CORE "$@" && shift 2 ;;
    -h | --help) usage ;;
    *) binaries+=("$1") && shift ;;
    esac
done
((${#binaries[@]} >= 2)) || usage
[[ $RUNS =~ ^[1-9][0-9]*$ ]] || usage
need_commands "${binaries[@]}"

count=${#binaries[@]}
declare -a times
nodes=""
echo "$RUNS rounds of bench, the order rotating, on core $CORE"
for ((run = 0; run < RUNS; run++)); do
    # each binary takes each place in the order in turn: a drift of the machine's speed falls
    # on all alike
    for ((place = 0; place < count; place++)); do
        index=$(((place + run) % count))
        binary=${binaries[index]}
        read -r -a words <<<"$binary"
        last=$(taskset -c "$CORE" "${words[@]}" bench | tail -n 1)
        [[ $last =~ ^bench\ nodes\ ([0-9]+)\ time\ ([0-9]+)\ nps ]] ||
            fail "unexpected last line of $binary bench: $last"
        [[ -z $nodes ]] && nodes=${BASH_REMATCH[1]}
        [[ ${BASH_REMATCH[1]} == "$nodes" ]] ||
            fail "$binary counted ${BASH_REMATCH[1]} nodes, another $nodes"
        times[index]+="${BASH_REMATCH[2]} "
        printf 'round %2d  %-50s nodes %s  time %s ms\n' "$((run + 1))" "$binary" "$nodes" \
            "${BASH_REMATCH[2]}"
    done
done
echo
first=""
for ((index = 0; index < count; index++)); do
    m=$(tr ' ' '\n' <<<"${times[index]}" | grep . | median)
    [[ -z $first ]] && first=$m
    printf '%-50s median %8s ms  speed against the first %s\n' "${binaries[index]}" "$m" \
        "$(awk -v a="$first" -v b="$m" 'BEGIN { printf "%.3f", a / b }')"
done
echo "bench nodes $nodes"
