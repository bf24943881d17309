#!/usr/bin/env bash
# Figures of the parallel search on the bench positions: nodes per second at a fixed move time,
# and the time to complete a fixed depth, for each thread count given.
# Usage: tools/thread_scaling.sh [--tactical] ENGINE MOVETIME_MS DEPTH THREADS...
# With --tactical the positions are the tactical set instead: the start position and Win At
# Chess 1-12 (tools/tactical/wac_1_12.epd), as tools/tactical_speed.sh searches them.
set -euo pipefail
tactical=0
if [[ ${1:-} == --tactical ]]; then
    tactical=1
    shift
fi
engine=${1:?usage: tools/thread_scaling.sh [--tactical] ENGINE MOVETIME_MS DEPTH THREADS...}
movetime=${2:?}
depth=${3:?}
shift 3

# The bench's positions, as "position" takes them.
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
    "fen 8/8/8/3k4/8/8/8/4K2Q w - - 0 1"
    "fen 1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1"
    "fen 8/8/8/2k5/8/P7/1B6/1K6 w - - 0 1"
)

if ((tactical)); then
    epd=$(dirname "$0")/tactical/wac_1_12.epd
    [[ -r $epd ]] || { echo "thread_scaling: $epd is missing" >&2; exit 1; }
    positions=("startpos")
    while read -r board side castling passant _; do
        [[ -n $board ]] && positions+=("fen $board $side $castling $passant 0 1")
    done <"$epd"
fi

# The last "info depth" line of one search; the end of input lets a limited search run to its
# limit before the engine exits.
search() { # threads, position, go arguments
    printf 'setoption name Hash value 64\nsetoption name Threads value %s\nisready\nposition %s\ngo %s\n' \
        "$1" "$2" "$3" | "$engine" | grep '^info depth' | tail -n 1
}
field() { sed -n "s/.* $1 \([0-9]*\).*/\1/p" <<<"$2"; }

for threads in "$@"; do
    nodes=0
    time=0
    depthTime=0
    for position in "${positions[@]}"; do
        line=$(search "$threads" "$position" "movetime $movetime")
        nodes=$((nodes + $(field nodes "$line")))
        time=$((time + $(field time "$line")))
        line=$(search "$threads" "$position" "depth $depth")
        depthTime=$((depthTime + $(field time "$line")))
    done
    echo "threads $threads: movetime $movetime nps $((nodes * 1000 / time)), depth $depth in $depthTime ms"
done
