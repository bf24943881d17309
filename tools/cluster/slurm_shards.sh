#!/usr/bin/env bash
# Annotates a PGN file as a Slurm job array, one shard per array task, on a one-node Slurm of
# its own (Debian's slurm-wlm and munge), and checks that the shards joined in order are the
# output of one process at the same depth. For people trying the recipe of docs/analyse.md, not
# for CI. Runs as root: munged, slurmctld and slurmd start with a private configuration, key
# and state under a temporary directory and are stopped at the end. The node has the cores this
# script may use (run it under taskset to choose them); each task gets one.
#
# Usage: tools/cluster/slurm_shards.sh [ENGINE [PGN [SHARDS [DEPTH]]]]
#   defaults: build/release/morvek tools/analyse_games.pgn 4 6
set -euo pipefail
cd "$(dirname "$0")/../.."
engine=$(realpath "${1:-build/release/morvek}")
pgn=$(realpath "${2:-tools/analyse_games.pgn}")
shards=${3:-4}
depth=${4:-6}
export PATH=$PATH:/usr/sbin:/usr/games
if [[ $(id -u) -ne 0 ]]; then
    echo "slurm_shards: run as root (the Slurm daemons run as root here)" >&2
    exit 2
fi
for tool in munged slurmctld slurmd sbatch sinfo; do
    command -v "$tool" >/dev/null || {
        echo "slurm_shards: $tool is missing: apt-get install slurm-wlm munge" >&2
        exit 2
    }
done
source tools/cluster/one_process_check.sh
cores=$(nproc) # those of this process's affinity
node=$(hostname -s)
dir=$(mktemp -d /tmp/morvek-slurm.XXXXXX)
chmod 700 "$dir"
mkdir -p "$dir/state" "$dir/spool" "$dir/out"
stop() {
    local file
    for file in slurmd slurmctld munged; do
        [[ -f $dir/$file.pid ]] && kill "$(cat "$dir/$file.pid")" 2>/dev/null || true
    done
    sleep 1
    rm -rf "$dir"
}
trap stop EXIT

# munge: a key of this run's own, and a socket in the directory
dd if=/dev/urandom of="$dir/munge.key" bs=1024 count=1 status=none
chmod 400 "$dir/munge.key"
munged --force --key-file="$dir/munge.key" --socket="$dir/munge.socket" \
    --pid-file="$dir/munged.pid" --log-file="$dir/munged.log" --seed-file="$dir/munged.seed"

# ports away from Slurm's defaults, so that a Slurm the machine runs is not disturbed
port=$((20000 + RANDOM % 20000))
cat >"$dir/slurm.conf" <<CONF
ClusterName=morvek
SlurmctldHost=$node
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge.socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SwitchType=switch/none
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
ReturnToService=2
NodeName=$node CPUs=$cores State=UNKNOWN
PartitionName=morvek Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$dir/slurm.conf
slurmctld -i
slurmd
for _ in $(seq 60); do
    sinfo -h -o %t 2>/dev/null | grep -q idle && break
    sleep 1
done
sinfo -h -o %t | grep -q idle || {
    echo "slurm_shards: the node did not come up; logs:" >&2
    tail -n 20 "$dir"/*.log >&2
    exit 1
}

cat >"$dir/shard.sh" <<JOB
#!/bin/sh
exec "$engine" analyse --depth $depth --jobs "\$SLURM_CPUS_PER_TASK" \\
    --shard "\$SLURM_ARRAY_TASK_ID/$shards" --output "$dir/out/part-\$SLURM_ARRAY_TASK_ID.pgn" "$pgn"
JOB
chmod +x "$dir/shard.sh"
echo "slurm_shards: $shards shards of $pgn at depth $depth on $cores cores of node $node"
start=$(date +%s.%N)
# exit status 3 (some games unreadable, all written) is a finished shard
sbatch --wait --array=1-"$shards" --cpus-per-task=1 --output="$dir/out/%a.log" \
    "$dir/shard.sh" >/dev/null || true
array_seconds=$(seconds_since "$start")
parts=()
for k in $(seq "$shards"); do
    if [[ ! -f $dir/out/part-$k.pgn ]]; then
        echo "slurm_shards: shard $k left no output:" >&2
        cat "$dir/out/$k.log" >&2 || true
        exit 1
    fi
    parts+=("$dir/out/part-$k.pgn")
done
cat "${parts[@]}" >"$dir/joined.pgn"
compare_with_one_process slurm_shards array "$array_seconds" "$dir/joined.pgn" "$engine" "$depth" \
    "$pgn"
