#!/usr/bin/env bash
# Nodes per second on the tactical set (the start position and Win At Chess 1-12, from
# tools/tactical/wac_1_12.epd) of a Morvek binary beside Debian's GNU Chess ("gnuchess -u") and
# Stockfish: every engine searches every position with one thread, Hash 16 and no opening book
# at "go movetime", freshly started, the engines one after the other on one pinned core, RUNS
# rounds. Prints each engine's nodes over time of all its searches together and the ratios.
#
#   tools/tactical_speed.sh [--no-gnuchess] [--no-stockfish] [--hash MB] [--base OLD_MORVEK]
#                           [--depth N] MORVEK [RUNS] [CORE] [MOVETIME]
#
# RUNS defaults to 3, CORE to 3, MOVETIME to 2000 (milliseconds); --hash sets every engine's
# table size in place of 16 MB. --base adds another Morvek build, searched in turn with the
# others. --depth searches to that depth instead of for MOVETIME: two Morvek builds with the
# same tree then search the same nodes, and their times compare the builds' speed exactly.
set -euo pipefail

SCRIPT=tactical_speed
usage() {
    echo "usage: $0 [--no-gnuchess] [--no-stockfish] [--hash MB] [--base OLD_MORVEK] [--depth N]" \
        "MORVEK [RUNS] [CORE] [MOVETIME]" >&2
    exit 2
}
source "$(dirname "$0")/speed_common.sh"

with_gnuchess=1
with_stockfish=1
HASH=16
BASE=""
DEPTH=""
arguments=()
while (($# > 0)); do
    case $1 in
    --no-gnuchess) with_gnuchess=0 && shift ;;
    --no-stockfish) with_stockfish=0 && shift ;;
    --hash) take_number HASH "$@" && shift 2 ;;
    --base) take_value BASE "$@" && shift 2 ;;
    --depth) take_number DEPTH "$@" && shift 2 ;;
    -h | --help) usage ;;
    *) arguments+=("$1") && shift ;;
    esac
done
[[ $HASH =~ ^[1-9][0-9]*$ ]] || usage
[[ -z $DEPTH || $DEPTH =~ ^[1-9][0-9]*$ ]] || usage
((${#arguments[@]} >= 1 && ${#arguments[@]} <= 4)) || usage
MORVEK=${arguments[0]}
RUNS=${arguments[1]:-3}
CORE=${arguments[2]:-3}
MOVETIME=${arguments[3]:-2000}
[[ $RUNS =~ ^[1-9][0-9]*$ && $CORE =~ ^[0-9]+$ && $MOVETIME =~ ^[1-9][0-9]*$ ]] || usage
need_executables "$MORVEK" ${BASE:+"$BASE"}

engines=("morvek|$MORVEK")
[[ -n $BASE ]] && engines+=("base|$BASE")
if ((with_gnuchess)); then
    gnuchess=$(find_peer gnuchess)
    engines+=("gnuchess|$gnuchess -u")
fi
if ((with_stockfish)); then
    stockfish=$(find_peer stockfish)
    engines+=("stockfish|$stockfish")
fi

EPD=$(dirname "$0")/tactical/wac_1_12.epd
[[ -r $EPD ]] || fail "$EPD is missing"
positions=("startpos")
while IFS= read -r line; do
    [[ -z $line ]] && continue
    # the four FEN fields of the EPD line, with the move counters "position fen" expects
    read -r board side castling passant _ <<<"$line"
    positions+=("fen $board $side $castling $passant 0 1")
done <"$EPD"

# One search of one position by a freshly started engine: prints "NODES TIME" from the last
# info line with both before its bestmove. The fields are read by name: the engines order them
# differently.
search_once() {
    local setup=$1
    shift
    local line="" nodes="" milliseconds=""
    coproc ENGINE { exec taskset -c "$CORE" "$@" 2>/dev/null; }
    # shellcheck disable=SC2153 # coproc sets ENGINE_PID
    local to_engine=${ENGINE[1]} from_engine=${ENGINE[0]} engine_pid=$ENGINE_PID
    printf 'uci\nsetoption name Hash value %d\nsetoption name Threads value 1\n' "$HASH" >&"$to_engine"
    printf 'setoption name OwnBook value false\nisready\n' >&"$to_engine"
    if [[ -n $DEPTH ]]; then
        printf 'position %s\ngo depth %d\n' "$setup" "$DEPTH" >&"$to_engine"
    else
        printf 'position %s\ngo movetime %d\n' "$setup" "$MOVETIME" >&"$to_engine"
    fi
    while IFS= read -r -t 60 line <&"$from_engine"; do
        line=${line%$'\r'}
        if [[ $line == info*" nodes "* && $line == info*" time "* ]]; then
            [[ $line =~ \ nodes\ ([0-9]+) ]] && nodes=${BASH_REMATCH[1]}
            [[ $line =~ \ time\ ([0-9]+) ]] && milliseconds=${BASH_REMATCH[1]}
        fi
        [[ $line == bestmove* ]] && break
    done
    # GNU Chess may crash on "quit"; it has answered by then, so only its exit is awaited.
    { printf 'quit\n' >&"$to_engine"; } 2>/dev/null || true
    exec {to_engine}>&-
    wait "$engine_pid" 2>/dev/null || true
    [[ $line == bestmove* ]] || fail "$* gave no bestmove for: $setup"
    [[ -n $nodes && -n $milliseconds ]] ||
        fail "$* printed no info line with nodes and time for: $setup"
    echo "$nodes $milliseconds"
}

declare -A total_nodes total_ms
for entry in "${engines[@]}"; do
    total_nodes[${entry%%|*}]=0
    total_ms[${entry%%|*}]=0
done
limit="movetime $MOVETIME"
[[ -n $DEPTH ]] && limit="depth $DEPTH"
echo "tactical set: ${#positions[@]} positions, $limit, Hash $HASH, $RUNS runs, core $CORE"
printf '%-4s %-3s' run "#"
for entry in "${engines[@]}"; do printf ' %14s' "${entry%%|*} nps"; done
echo
for ((run = 1; run <= RUNS; run++)); do
    index=0
    for setup in "${positions[@]}"; do
        printf '%-4d %-3d' "$run" "$index"
        for entry in "${engines[@]}"; do
            name=${entry%%|*}
            read -r -a command <<<"${entry#*|}"
            read -r nodes milliseconds < <(search_once "$setup" "${command[@]}")
            total_nodes[$name]=$((total_nodes[$name] + nodes))
            total_ms[$name]=$((total_ms[$name] + milliseconds))
            printf ' %14d' $((milliseconds > 0 ? nodes * 1000 / milliseconds : 0))
        done
        echo
        index=$((index + 1))
    done
done

# nodes over time of all searches together: a search that ends early weighs little
echo
declare -A nps
for entry in "${engines[@]}"; do
    name=${entry%%|*}
    nps[$name]=$((total_ms[$name] > 0 ? total_nodes[$name] * 1000 / total_ms[$name] : 0))
    printf '%-10s %12d nps  (%d nodes in %d ms)\n' "$name" "${nps[$name]}" \
        "${total_nodes[$name]}" "${total_ms[$name]}"
done
for entry in "${engines[@]:1}"; do
    name=${entry%%|*}
    awk -v a="${nps[morvek]}" -v b="${nps[$name]}" -v n="$name" \
        'BEGIN { if (b > 0) printf "morvek/%s %.3f\n", n, a / b; else printf "morvek/%s n/a\n", n }'
done
