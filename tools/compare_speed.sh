#!/usr/bin/env bash
# Side-by-side speed of two engine binaries: "bench" and "perft 6" of each, run alternately on
# one pinned core, RUNS times each. Fails when the two count different nodes; otherwise prints
# the median times and the ratio OLD/NEW (above 1: NEW is faster).
#
#   tools/compare_speed.sh [--gnuchess] OLD_BINARY NEW_BINARY [RUNS] [CORE]
#
# RUNS defaults to 7, CORE to 3. With --gnuchess it then measures the nodes per second of NEW
# and of GNU Chess ("gnuchess -u") on 13 of the bench positions at movetime 2000, on the same
# core, and prints their ratio.
set -euo pipefail

SCRIPT=compare_speed
usage() {
    echo "usage: $0 [--gnuchess] OLD_BINARY NEW_BINARY [RUNS] [CORE]" >&2
    exit 2
}
source "$(dirname "$0")/speed_common.sh"

with_gnuchess=0
arguments=()
for argument in "$@"; do
    case $argument in
    --gnuchess) with_gnuchess=1 ;;
    -h | --help) usage ;;
    *) arguments+=("$argument") ;;
    esac
done
((${#arguments[@]} >= 2 && ${#arguments[@]} <= 4)) || usage
OLD=${arguments[0]}
NEW=${arguments[1]}
RUNS=${arguments[2]:-7}
CORE=${arguments[3]:-3}
[[ $RUNS =~ ^[1-9][0-9]*$ && $CORE =~ ^[0-9]+$ ]] || usage
need_executables "$OLD" "$NEW"

# Runs one binary pinned to the core and prints "NODES TIME" from its last line, which reads
# "... nodes N time T nps X" for both bench and perft.
measure() {
    local binary=$1
    shift
    local last
    last=$(taskset -c "$CORE" "$binary" "$@" | tail -n 1)
    [[ $last =~ nodes\ +([0-9]+)\ +time\ +([0-9]+)\ +nps ]] ||
        fail "unexpected last line of $binary $*: $last"
    echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}

# name|arguments of each measured mode
modes=("bench|bench" "perft 6|perft 6")
echo "old: $OLD"
echo "new: $NEW"
echo "$RUNS runs each, alternating, on core $CORE"
summary=()
for mode in "${modes[@]}"; do
    name=${mode%%|*}
    read -r -a words <<<"${mode#*|}"
    old_times=()
    new_times=()
    nodes=""
    for ((run = 1; run <= RUNS; run++)); do
        # old-new, then new-old: a drift of the machine's speed falls on both alike
        if ((run % 2)); then order=(old new); else order=(new old); fi
        for which in "${order[@]}"; do
            if [[ $which == old ]]; then binary=$OLD; else binary=$NEW; fi
            read -r counted milliseconds < <(measure "$binary" "${words[@]}")
            [[ -z $nodes ]] && nodes=$counted
            [[ $counted == "$nodes" ]] ||
                fail "$name: $binary counted $counted nodes, the other $nodes"
            if [[ $which == old ]]; then old_times+=("$milliseconds"); else new_times+=("$milliseconds"); fi
            printf '%-8s run %2d  %-3s  nodes %s  time %s ms\n' "$name" "$run" "$which" "$counted" \
                "$milliseconds"
        done
    done
    old_median=$(printf '%s\n' "${old_times[@]}" | median)
    new_median=$(printf '%s\n' "${new_times[@]}" | median)
    ratio=$(awk -v old="$old_median" -v new="$new_median" \
        'BEGIN { if (new > 0) printf "%.3f", old / new; else print "n/a" }')
    summary+=("$(printf '%-8s nodes %-10s old median %8s ms  new median %8s ms  old/new %s' \
        "$name" "$nodes" "$old_median" "$new_median" "$ratio")")
done
echo
printf '%s\n' "${summary[@]}"

((with_gnuchess)) || exit 0

# ---------------------------------------------------------------------------------------------
# Nodes per second of NEW against GNU Chess: 13 of the bench positions (the text after
# "position"), one search each at movetime 2000, the two engines one after the other on the same
# core. The bench's queen against king is left out: GNU Chess 6.2.7 refuses it as illegal.
GNUCHESS=$(find_peer gnuchess)
MOVETIME=2000
positions=(
    "startpos"
    "startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1"
    "startpos moves d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7 e2e3 e8g8 g1f3 b8d7"
    "startpos moves e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6 c1e3 e7e5 d4b3"
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    "fen r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 0 1"
    "fen 2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1"
    "fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"
    "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
    "fen 8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1"
    "fen 8/8/1p6/1P1k4/8/3K4/8/8 w - - 0 1"
    "fen 1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1"
    "fen 8/8/8/2k5/8/P7/1B6/1K6 w - - 0 1"
)

# One search of one position by a freshly started engine: prints "NODES TIME NPS" from the last
# "info ... nps" line before its bestmove. Options: the same 64 MB table, no opening book.
search_nps() {
    local setup=$1
    shift
    local line="" last=""
    coproc ENGINE { exec taskset -c "$CORE" "$@" 2>/dev/null; }
    # shellcheck disable=SC2153 # coproc sets ENGINE_PID
    local to_engine=${ENGINE[1]} from_engine=${ENGINE[0]} engine_pid=$ENGINE_PID
    printf 'uci\nsetoption name Hash value 64\nsetoption name OwnBook value false\nisready\n' \
        >&"$to_engine"
    printf 'position %s\ngo movetime %d\n' "$setup" "$MOVETIME" >&"$to_engine"
    while IFS= read -r -t 60 line <&"$from_engine"; do
        line=${line%$'\r'}
        [[ $line == info*" nps "* ]] && last=$line
        [[ $line == bestmove* ]] && break
    done
    # GNU Chess may crash on "quit"; it has answered by then, so only its exit is awaited.
    { printf 'quit\n' >&"$to_engine"; } 2>/dev/null || true
    exec {to_engine}>&-
    wait "$engine_pid" 2>/dev/null || true
    [[ $line == bestmove* ]] || fail "$* gave no bestmove for: $setup"
    [[ $last =~ \ time\ ([0-9]+).*\ nodes\ ([0-9]+).*\ nps\ ([0-9]+) ]] ||
        fail "$* printed no info line with time, nodes and nps for: $setup"
    local milliseconds=${BASH_REMATCH[1]} nodes=${BASH_REMATCH[2]} nps=${BASH_REMATCH[3]}
    # GNU Chess prints "nps 0" when it has run through all its depths early
    if ((nps == 0 && milliseconds > 0)); then nps=$((nodes * 1000 / milliseconds)); fi
    echo "$nodes $milliseconds $nps"
}

echo
echo "nodes per second at movetime $MOVETIME on core $CORE: new $NEW against $GNUCHESS -u"
printf '%-3s %12s %12s %8s\n' "#" "new nps" "gnuchess nps" "new/gnu"
new_nodes=0
new_ms=0
gnu_nodes=0
gnu_ms=0
ratios=()
index=0
for setup in "${positions[@]}"; do
    index=$((index + 1))
    read -r nodes_a ms_a nps_a < <(search_nps "$setup" "$NEW")
    read -r nodes_b ms_b nps_b < <(search_nps "$setup" "$GNUCHESS" -u)
    new_nodes=$((new_nodes + nodes_a))
    new_ms=$((new_ms + ms_a))
    gnu_nodes=$((gnu_nodes + nodes_b))
    gnu_ms=$((gnu_ms + ms_b))
    ratio=$(awk -v a="$nps_a" -v b="$nps_b" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }')
    [[ $ratio != n/a ]] && ratios+=("$ratio")
    printf '%-3d %12d %12d %8s\n' "$index" "$nps_a" "$nps_b" "$ratio"
done
# nodes over time of all searches together: a search that ends early weighs little
awk -v nn="$new_nodes" -v nm="$new_ms" -v gn="$gnu_nodes" -v gm="$gnu_ms" 'BEGIN {
    new = nm > 0 ? nn * 1000 / nm : 0; gnu = gm > 0 ? gn * 1000 / gm : 0
    ratio = gnu > 0 ? new / gnu : 0
    printf "all positions: new %d nps, gnuchess %d nps, new/gnu %.3f\n", new, gnu, ratio }'
echo "median of the per-position ratios: $(printf '%s\n' "${ratios[@]}" | sort -n | awk \
    '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"
