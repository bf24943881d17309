#!/usr/bin/env bash
# Annotates a PGN file with GNU parallel, one shard per job over --sshlogin, and checks that the
# shards joined in input order (--keep-order) are the output of one process at the same depth.
# The "hosts" are names for tools/cluster/local_ssh.sh, which parallel's --ssh uses in place of
# ssh and which runs every job on this machine: no ssh server needed. For people trying the
# recipe of docs/analyse.md, not for CI.
#
# Usage: tools/cluster/parallel_shards.sh [ENGINE [PGN [SHARDS [DEPTH [HOSTS]]]]]
#   defaults: build/release/morvek tools/analyse_games.pgn 4 6 "1/hostA,1/hostB"
#   HOSTS is parallel's --sshlogin list: "N/name" runs N jobs at once on that name.
set -euo pipefail
cd "$(dirname "$0")/../.."
engine=$(realpath "${1:-build/release/morvek}")
pgn=$(realpath "${2:-tools/analyse_games.pgn}")
shards=${3:-4}
depth=${4:-6}
hosts=${5:-1/hostA,1/hostB}
command -v parallel >/dev/null || {
    echo "parallel_shards: GNU parallel is missing: apt-get install parallel" >&2
    exit 2
}
source tools/cluster/one_process_check.sh
ssh=$(realpath tools/cluster/local_ssh.sh)
dir=$(mktemp -d /tmp/morvek-parallel.XXXXXX)
trap 'rm -rf "$dir"' EXIT

echo "parallel_shards: $shards shards of $pgn at depth $depth over --sshlogin $hosts"
start=$(date +%s.%N)
# exit status 3 (some games unreadable, all written) is a finished shard
parallel --will-cite --ssh "$ssh" --sshlogin "$hosts" --keep-order --halt now,fail=1 \
    "$engine analyse --depth $depth --jobs 1 --shard {}/$shards $pgn || [ \$? -eq 3 ]" \
    ::: $(seq "$shards") >"$dir/joined.pgn"
compare_with_one_process parallel_shards parallel "$(seconds_since "$start")" "$dir/joined.pgn" \
    "$engine" "$depth" "$pgn"
