#!/usr/bin/env bash
# Figures of "morvek analyse": positions per second at a fixed depth for each job count, on
# the first games of a PGN file, and the time to annotate the whole file. The machine's load
# average is printed beside each run, since other work on it changes the figures.
# Usage: tools/analyse_scaling.sh [ENGINE [PGN [DEPTH [GAMES [FULL_DEPTH [FULL_JOBS]]]]]]
#   ENGINE      default build/release/morvek
#   PGN         default tools/analyse_games.pgn (100 games of the engine against itself)
#   DEPTH       of the scaling runs, default 6
#   GAMES       of the file the scaling runs analyse, default 20
#   FULL_DEPTH  of the run over the whole file, default 8
#   FULL_JOBS   of the run over the whole file, default 15
# JOBS (environment) lists the job counts of the scaling runs, default "1 2 4 8 15".
set -euo pipefail
engine=${1:-build/release/morvek}
pgn=${2:-tools/analyse_games.pgn}
depth=${3:-6}
games=${4:-20}
fullDepth=${5:-8}
fullJobs=${6:-15}
jobList=${JOBS:-1 2 4 8 15}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The first GAMES games: a game starts at its Event tag.
awk -v games="$games" '/^\[Event /{n++} n<=games' "$pgn" >"$work/part.pgn"

load() { cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo "?"; }
# Searched positions of an annotated file: one evaluation per move, and each game's start.
positions() { echo $(($(grep -o '\[%eval ' "$1" | wc -l) + $(grep -c '^\[Event ' "$1"))); }

# Runs the analysis; prints the seconds it took.
timed() { # output, arguments...
    local output=$1
    shift
    local start end
    start=$(date +%s.%N)
    "$engine" analyse "$@" >"$output"
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

echo "engine $engine, $(nproc) logical cores"
echo "scaling: the first $games games of $pgn at depth $depth"
printf '%5s %10s %9s %12s %9s %10s\n' jobs positions seconds positions/s speedup "load before"
base=""
for jobs in $jobList; do
    before=$(load)
    seconds=$(timed "$work/out$jobs.pgn" --depth "$depth" --jobs "$jobs" "$work/part.pgn")
    count=$(positions "$work/out$jobs.pgn")
    rate=$(echo "$count / $seconds" | bc -l)
    [ -z "$base" ] && base=$rate
    printf '%5d %10d %9.2f %12.1f %9.2f %10s\n' "$jobs" "$count" "$seconds" "$rate" \
        "$(echo "$rate / $base" | bc -l)" "$before"
    cmp -s "$work/out$jobs.pgn" "$work/out$(echo "$jobList" | cut -d' ' -f1).pgn" ||
        echo "  the output differs from the first run's"
done

before=$(load)
seconds=$(timed "$work/full.pgn" --depth "$fullDepth" --jobs "$fullJobs" "$pgn")
printf 'whole file: %d games, %d positions at depth %d with %d jobs in %.1f s (load before %s)\n' \
    "$(grep -c '^\[Event ' "$work/full.pgn")" "$(positions "$work/full.pgn")" "$fullDepth" \
    "$fullJobs" "$seconds" "$before"
