# shellcheck shell=bash
# The end both shard recipes share (parallel_shards.sh, slurm_shards.sh), sourced by them: the
# input analysed again by one process with every core of this one's affinity, both times
# printed, and the shards joined in order compared with that output.

# The seconds since START, a "date +%s.%N".
seconds_since() {
    echo "$(date +%s.%N) - $1" | bc
}

# compare_with_one_process NAME WAY SHARD_SECONDS JOINED ENGINE DEPTH PGN: NAME is the script's
# name for its messages, WAY what ran the shards ("parallel", "array"); the one process writes
# beside JOINED. Exits 1 when the two differ.
compare_with_one_process() {
    local name=$1 way=$2 shard_seconds=$3 joined=$4 engine=$5 depth=$6 pgn=$7
    local whole start whole_seconds games cores
    whole=$(dirname "$joined")/whole.pgn
    cores=$(nproc)
    start=$(date +%s.%N)
    # exit status 3 (some games unreadable, all written) is a finished run
    "$engine" analyse --depth "$depth" --jobs "$cores" "$pgn" >"$whole" 2>/dev/null ||
        [[ $? -eq 3 ]]
    whole_seconds=$(seconds_since "$start")
    games=$(grep -c '^\[Event ' "$whole" || true)
    printf '%s: %s %.1f s, one process with %d jobs %.1f s, %d games\n' "$name" "$way" \
        "$shard_seconds" "$cores" "$whole_seconds" "$games"
    if cmp -s "$joined" "$whole"; then
        echo "$name: the joined shards are the one-process output"
    else
        echo "$name: the joined shards differ from the one-process output" >&2
        exit 1
    fi
}
