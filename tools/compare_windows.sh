#!/usr/bin/env bash
# Runs both Windows builds under Wine beside the native release build and fails on any difference
# in what they count, evaluate or search, or in their line ends (CR LF on Windows, LF natively).
# Needs build/windows-x86/morvek.exe, build/windows-x64/morvek.exe and the native engine: the
# first argument, or build/release/morvek.
set -euo pipefail
NATIVE=build/release/morvek
if (($# > 0)); then NATIVE=$(realpath "$1"); fi
cd "$(dirname "$0")/.."
export WINEDEBUG=-all

WINDOWS=(build/windows-x86/morvek.exe build/windows-x64/morvek.exe)
START_PERFT_5=4865609 # published leaf count of the start position at depth 5

fail() {
    echo "compare_windows: FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for program in "$NATIVE" "${WINDOWS[@]}"; do
    [[ -f $program ]] || fail "$program is missing"
done

# Only system DLLs: a MinGW runtime DLL (libstdc++, libgcc, winpthread) would have to ship too.
for exe in "${WINDOWS[@]}"; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
    if grep -qiE '^lib|mingw|gcc|stdc\+\+|pthread' <<<"$dlls"; then
        fail "$exe imports a MinGW DLL: $(tr '\n' ' ' <<<"$dlls")"
    fi
done
file -b build/windows-x86/morvek.exe | grep -q '^PE32 executable.*Intel 80386' ||
    fail "build/windows-x86/morvek.exe is not a 32-bit x86 PE: $(file -b build/windows-x86/morvek.exe)"
file -b build/windows-x64/morvek.exe | grep -q '^PE32+ executable.*x86-64' ||
    fail "build/windows-x64/morvek.exe is not an x86-64 PE: $(file -b build/windows-x64/morvek.exe)"

# name|arguments: every mode whose output must match the native one, timing figures aside.
checks=(
    "perft5|perft 5"
    "perft4-kiwipete|perft 4 fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    "perft5-endgame|perft 5 fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
    "eval-start|eval startpos"
    "eval-kiwipete|eval fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    "eval-endgame|eval fen 6k1/1R3ppp/8/3P4/8/8/5PPP/6K1 b - - 0 1"
    "bench|bench"
)

run() { # program, arguments...
    local program=$1
    shift
    # setarch -R: Wine 8 now and then fails to start a program under address-space randomisation.
    if [[ $program == *.exe ]]; then setarch -R wine "$program" "$@"; else "$program" "$@"; fi
}

# The output with LF line ends and without times and speeds, which differ from run to run.
comparable() {
    tr -d '\r' <"$1" | sed -E 's/ time +[0-9]+//; s/ nps +[0-9]+//'
}

for check in "${checks[@]}"; do
    name=${check%%|*}
    read -ra arguments <<<"${check#*|}"
    run "$NATIVE" "${arguments[@]}" >"$work/native-$name" || fail "native ${check#*|} failed"
    if grep -q $'\r' "$work/native-$name"; then fail "native $name output has CR"; fi
    for exe in "${WINDOWS[@]}"; do
        build=$(basename "$(dirname "$exe")")
        raw="$work/$build-$name"
        run "$exe" "${arguments[@]}" >"$raw" || fail "$exe ${check#*|} failed"
        [[ -s $raw ]] || fail "$exe ${check#*|} printed nothing"
        # Every line, the empty ones included, ends with CR LF.
        if awk '!/\r$/ { bad = 1 } END { exit !bad }' "$raw"; then
            fail "$exe ${check#*|}: a line does not end with CR LF"
        fi
        if ! diff -u <(comparable "$work/native-$name") <(comparable "$raw") >"$work/diff"; then
            cat "$work/diff" >&2
            fail "$exe ${check#*|} differs from $NATIVE"
        fi
    done
    echo "compare_windows: $name: as native on ${WINDOWS[*]}: $(comparable "$work/native-$name" | grep -E '^(bench )?nodes|^eval static' | tail -1)"
done

perft=$(sed -n 's/^nodes \([0-9]*\).*/\1/p' "$work/native-perft5")
[[ $perft == "$START_PERFT_5" ]] || fail "perft 5 of the start position is $perft, not $START_PERFT_5"
grep -q '^bench nodes [0-9]' "$work/native-bench" || fail "bench printed no signature line"
echo "compare_windows: all Windows builds agree with the native build"
