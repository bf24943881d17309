#!/usr/bin/env bash
# Tests the packages for download that tools/dist/make_dist.sh wrote (cmake --workflow --preset
# dist), each used as its user gets it:
#   SHA256SUMS            lists every file, and every sum holds
#   Linux x86-64          static; a UCI dialogue and the bench signature under qemu-x86_64 on an
#                         old processor model (no SSE4, AVX or BMI); the v3 build on a processor
#                         with them, and refused by the old model
#   Linux aarch64         static; the same under qemu-aarch64
#   Debian package        lintian finds no error; installed into a throwaway root, the engine
#                         answers, its manual page renders, and the purge leaves no file behind
#   Windows zips          CR LF texts, no DLL but Windows' own; the dialogue and the signature
#                         under Wine
#   web zip               served by python3 -m http.server (no headers) to headless Chromium:
#                         the single-threaded engine plays on the first load, the threaded one
#                         after a reload (tools/dist/browser_test.mjs)
#   npm package           installed offline into an empty folder: a ten-line module and
#                         npx morvek print the signature; bundled by esbuild into a page
#   cmake --install       the executable and the manual page under a prefix
#
#   tools/dist_test.sh [DIST]      (default build/dist)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
dist=$(realpath "${1:-build/dist}")
version=$(sed -n 's/^project(Morvek VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
signature=$(grep -o 'signature `bench nodes [0-9]*`' README.md | head -n 1 | grep -o '[0-9][0-9]*')
[[ -n $version && -n $signature ]] || { echo "dist_test: no version or signature" >&2; exit 1; }
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export MORVEK_SIGNATURE=$signature

work=$(mktemp -d)
wine_started=0
cleanup() {
    if ((wine_started)); then
        wineserver --kill </dev/null >/dev/null 2>&1 || true
        wineserver --wait </dev/null >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "dist_test: FAIL: $*" >&2
    exit 1
}
started=$SECONDS
step() { echo "dist_test: == $* (at $((SECONDS - started)) s)"; }
artifact() {
    [[ -f $dist/$1 ]] || fail "$dist/$1 is missing"
    echo "$dist/$1"
}

# A GUI's dialogue with the engine the command starts: its name and version, readyok, a search
# to its bestmove, and exit status 0 after quit. Line ends may be CR LF.
uci_line=""
expect_line() { # FROM_FD PATTERN SECONDS WHAT
    while IFS= read -r -t "$3" uci_line <&"$1"; do
        uci_line=${uci_line%$'\r'}
        [[ $uci_line =~ $2 ]] && return 0
    done
    fail "$4: no line matching /$2/ within $3 s (last: ${uci_line:-none})"
}
uci_session() { # WHAT COMMAND...
    local what=$1 status=0
    shift
    coproc UCI { exec timeout 900 "$@" 2>&1; }
    # shellcheck disable=SC2153 # coproc sets UCI_PID
    local to=${UCI[1]} from=${UCI[0]} pid=$UCI_PID
    printf 'uci\n' >&"$to"
    expect_line "$from" "^id name Morvek $version\$" 300 "$what"
    expect_line "$from" '^uciok$' 60 "$what"
    printf 'setoption name Hash value 16\nisready\n' >&"$to"
    expect_line "$from" '^readyok$' 60 "$what"
    printf 'position startpos moves e2e4\ngo depth 7\n' >&"$to"
    expect_line "$from" '^bestmove [a-h][1-8][a-h][1-8]' 600 "$what"
    local move=$uci_line
    printf 'quit\n' >&"$to"
    exec {to}>&-
    wait "$pid" || status=$?
    ((status == 0)) || fail "$what: exit status $status after quit"
    echo "dist_test: $what: UCI dialogue, $move"
}
# The last line of the engine's bench, which must name the signature.
bench_signature() { # WHAT COMMAND...
    local what=$1 last
    shift
    last=$(timeout 1800 "$@" bench </dev/null | tail -n 1 | tr -d '\r')
    [[ $last =~ ^bench\ nodes\ $signature\  ]] ||
        fail "$what: bench ends '$last', the signature is $signature"
    echo "dist_test: $what: $last"
}
# ldd calls the executable static (and exits with 1)
static_linked() {
    local said
    said=$(ldd "$1" 2>&1 || true)
    [[ $said == *"not a dynamic executable"* ]] || fail "ldd $1: $said"
}
has_files() { # FOLDER FILE...
    local folder=$1
    shift
    for file in "$@"; do [[ -f $folder/$file ]] || fail "$folder has no $file"; done
}

# ---------------------------------------------------------------------------------------------
step "SHA256SUMS"
(cd "$dist" && sha256sum --check --quiet SHA256SUMS) || fail "a sum in SHA256SUMS does not hold"
listed=$(awk '{ print $2 }' "$dist/SHA256SUMS" | sed 's/^\*//' | LC_ALL=C sort)
present=$(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort)
[[ $listed == "$present" ]] || fail "SHA256SUMS lists: $listed; build/dist holds: $present"

# ---------------------------------------------------------------------------------------------
# An old processor model of qemu's: x86-64 without SSE4, POPCNT, AVX or BMI.
OLD_CPU=core2duo
step "Linux x86-64"
tar -C "$work" -xzf "$(artifact "morvek-$version-linux-x86-64.tar.gz")"
linux=$work/morvek-$version-linux-x86-64
has_files "$linux" morvek README.md LICENSE morvek.6
static_linked "$linux/morvek"
man -l "$linux/morvek.6" 2>/dev/null | grep -q 'UCI OPTIONS' || fail "the manual page does not render"
uci_session "x86-64 under qemu-x86_64 -cpu $OLD_CPU" qemu-x86_64 -cpu "$OLD_CPU" "$linux/morvek"
bench_signature "x86-64 under qemu-x86_64 -cpu $OLD_CPU" qemu-x86_64 -cpu "$OLD_CPU" "$linux/morvek"

step "Linux x86-64-v3"
tar -C "$work" -xzf "$(artifact "morvek-$version-linux-x86-64-v3.tar.gz")"
v3=$work/morvek-$version-linux-x86-64-v3
has_files "$v3" morvek README.md LICENSE morvek.6
static_linked "$v3/morvek"
# the build uses the instructions its name promises: on the old model it ends with SIGILL (132)
status=0
bash -c 'qemu-x86_64 -cpu "$1" "$2" bench 1; exit $?' _ "$OLD_CPU" "$v3/morvek" >/dev/null 2>&1 ||
    status=$?
((status == 132)) || fail "the x86-64-v3 build on $OLD_CPU: exit status $status, not SIGILL"
# natively where the processor has AVX2 and BMI2, else under qemu's model with them
v3_runner=()
if ! grep -qw avx2 /proc/cpuinfo || ! grep -qw bmi2 /proc/cpuinfo; then v3_runner=(qemu-x86_64 -cpu max); fi
uci_session "x86-64-v3${v3_runner:+ under qemu}" "${v3_runner[@]}" "$v3/morvek"
bench_signature "x86-64-v3${v3_runner:+ under qemu}" "${v3_runner[@]}" "$v3/morvek"

# ---------------------------------------------------------------------------------------------
step "Linux aarch64"
tar -C "$work" -xzf "$(artifact "morvek-$version-linux-aarch64.tar.gz")"
arm=$work/morvek-$version-linux-aarch64
has_files "$arm" morvek README.md LICENSE morvek.6
file -b "$arm/morvek" | grep -q 'ARM aarch64.*statically linked' ||
    fail "aarch64: $(file -b "$arm/morvek")"
# the same options as the x86-64 build, whose manual page the archive carries (Fathom's included)
options_of() { printf 'uci\nquit\n' | timeout 300 "$@" | grep '^option '; }
[[ $(options_of qemu-aarch64 "$arm/morvek") == "$(options_of "$linux/morvek")" ]] ||
    fail "aarch64: its UCI options are not the x86-64 build's"
grep -q '^option name SyzygyPath ' <(options_of "$linux/morvek") || fail "x86-64: no Fathom"
uci_session "aarch64 under qemu-aarch64" qemu-aarch64 "$arm/morvek"
bench_signature "aarch64 under qemu-aarch64" qemu-aarch64 "$arm/morvek"

# ---------------------------------------------------------------------------------------------
step "Debian package"
deb=$(artifact "morvek_$version-1_amd64.deb")
lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' | sed 's/^/lintian: /' ||
    true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian found an error"
fields=$(dpkg-deb --field "$deb" Section Suggests Depends)
grep -qx 'Section: games' <<<"$fields" || fail "deb: $fields"
grep -qx 'Suggests: polyglot, xboard | scid' <<<"$fields" || fail "deb: $fields"
root=$work/deb-root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
before=$(cd "$root" && find . | LC_ALL=C sort)
# The throwaway root has none of the libraries: the engine runs with the machine's.
dpkg --root="$root" --force-depends --force-script-chrootless --install "$deb" >"$work/dpkg.log" 2>&1 ||
    fail "dpkg --install: $(cat "$work/dpkg.log")"
engine=$root/usr/games/morvek
[[ -x $engine ]] || fail "deb: no /usr/games/morvek"
has_files "$root/usr/share/doc/morvek" README.md copyright changelog.Debian.gz
linked_fathom=0
objdump -p "$engine" | grep -q 'NEEDED.*libfathom' && linked_fathom=1
depends_fathom=0
grep -q 'libfathom' <<<"$fields" && depends_fathom=1
((linked_fathom == depends_fathom)) ||
    fail "deb: the engine links libfathom: $linked_fathom, the package depends on it: $depends_fathom"
[[ $("$engine" --version) == "Morvek $version" ]] || fail "deb: morvek --version: $("$engine" --version)"
page=$(man -l "$root/usr/share/man/man6/morvek.6.gz" 2>/dev/null)
for option in $(printf 'uci\nquit\n' | "$engine" | sed -n 's/^option name \([^ ]*\).*/\1/p'); do
    grep -q "^ *$option" <<<"$page" || fail "deb: the manual page lacks the option $option"
done
uci_session "deb's /usr/games/morvek" "$engine"
bench_signature "deb's /usr/games/morvek" "$engine"
dpkg --root="$root" --force-script-chrootless --purge morvek >/dev/null
after=$(cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | LC_ALL=C sort)
[[ $after == "$(grep -v '^\./var/lib/dpkg' <<<"$before")" ]] ||
    fail "deb: the purge left behind: $(comm -13 <(echo "$before") <(echo "$after"))"
echo "dist_test: deb: Depends: $(dpkg-deb --field "$deb" Depends); installed, run, purged"

# ---------------------------------------------------------------------------------------------
step "Windows zips"
export WINEPREFIX=${WINEPREFIX:-$repo/build/wine-prefix}
mkdir -p "$WINEPREFIX"
wine_started=1
wineserver --persistent </dev/null >>"$repo/build/wine-server.log" 2>&1 || true
wineboot --init </dev/null >>"$repo/build/wine-server.log" 2>&1
for bits in x86 x64; do
    name=morvek-$version-windows-$bits
    (cd "$work" && cmake -E tar xf "$(artifact "$name.zip")")
    has_files "$work/$name" morvek.exe README.txt LICENSE.txt INSTALL.txt
    for text in README.txt LICENSE.txt INSTALL.txt; do
        awk '!/\r$/ { bad = 1 } END { exit bad }' "$work/$name/$text" ||
            fail "$name: $text has a line without CR LF"
    done
    if [[ $bits == x86 ]]; then objdump=i686-w64-mingw32-objdump; else objdump=x86_64-w64-mingw32-objdump; fi
    dlls=$($objdump -p "$work/$name/morvek.exe" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort -u)
    [[ -n $dlls ]] || fail "$name: no imports found"
    for dll in $dlls; do
        [[ $dll =~ ^(kernel32|msvcrt|advapi32|user32|ws2_32|shell32|ntdll|bcrypt)\.dll$ ||
            $dll == api-ms-win-* ]] || fail "$name: morvek.exe needs $dll, not Windows' own"
    done
    echo "dist_test: $name: imports ${dlls//$'\n'/ }"
    uci_session "$name under Wine" setarch -R wine "$work/$name/morvek.exe"
    bench_signature "$name under Wine" setarch -R wine "$work/$name/morvek.exe"
done
wineserver --kill </dev/null >/dev/null 2>&1 || true
wineserver --wait </dev/null >/dev/null 2>&1 || true
wine_started=0

# ---------------------------------------------------------------------------------------------
step "npm package"
npm_folder=$work/npm
mkdir -p "$npm_folder"
cp "$(artifact "morvek-$version.0.tgz")" "$npm_folder/"
(cd "$npm_folder" && npm install --offline --no-audit --no-fund "./morvek-$version.0.tgz" >/dev/null)
has_files "$npm_folder/node_modules/morvek" morvek.d.ts README.md
cat >"$npm_folder/signature.mjs" <<'SCRIPT'
import { createMorvek } from "morvek";

const engine = await createMorvek({ arguments: ["bench"] });
engine.onLine((line) => {
    if (line.startsWith("bench nodes")) console.log(line);
});
const status = await engine.exited;
if (status !== 0) throw new Error(`the engine ended with ${status}`);
console.log(`variant ${engine.variant}`);
SCRIPT
((($(wc -l <"$npm_folder/signature.mjs")) <= 10)) || fail "the module script is over ten lines"
out=$(cd "$npm_folder" && timeout 600 node signature.mjs)
grep -q "^bench nodes $signature " <<<"$out" || fail "npm: the module script printed: $out"
echo "dist_test: npm: import { createMorvek } from \"morvek\": ${out//$'\n'/, }"
bench_signature "npm: npx morvek" bash -c 'cd "$1" && exec npx --offline morvek "${@:2}"' _ "$npm_folder"
uci_session "npm: npx morvek" bash -c 'cd "$1" && exec npx --offline morvek' _ "$npm_folder"
# a bundler takes it into a page: esbuild, from the page's own packages
esbuild=$repo/web/node_modules/.bin/esbuild
[[ -x $esbuild ]] || fail "no esbuild in web/node_modules: run npm ci in web/"
bundle=$work/bundle
mkdir -p "$bundle/engine"
cp "$npm_folder"/node_modules/morvek/morvek-{worker.js,host.js,threaded.js,threaded.wasm,threaded.worker.js,single.js,single.wasm} \
    "$bundle/engine/"
cat >"$npm_folder/page.mjs" <<'SCRIPT'
import { createMorvek } from "morvek";

const out = document.getElementById("out");
const engine = await createMorvek({ folder: "./engine/", arguments: ["bench"] });
out.textContent = `variant ${engine.variant}\n`;
engine.onLine((line) => { out.textContent += `${line}\n`; });
await engine.exited;
out.dataset.done = "1";
SCRIPT
(cd "$npm_folder" && "$esbuild" page.mjs --bundle --format=esm --platform=browser \
    --log-level=warning --outfile="$bundle/page.js")
cat >"$bundle/index.html" <<'PAGE'
<!doctype html>
<title>morvek</title>
<link rel="icon" href="data:,">
<pre id="out"></pre>
<script type="module" src="page.js"></script>
PAGE

# ---------------------------------------------------------------------------------------------
step "web zip"
(cd "$work" && cmake -E tar xf "$(artifact "morvek-web-$version.zip")")
site=$work/morvek-web-$version
has_files "$site" index.html sw.js engine/morvek.mjs engine/morvek-single.wasm engine/morvek-threaded.wasm
timeout 600 node tools/dist/browser_test.mjs --site "$site" --bundle "$bundle"

# ---------------------------------------------------------------------------------------------
step "cmake --install --prefix"
if [[ -f build/linux-x86-64/CMakeCache.txt ]]; then
    cmake --install build/linux-x86-64 --prefix "$work/prefix" >/dev/null
    # GNUInstallDirs' folders under a prefix of one's own
    has_files "$work/prefix" bin/morvek share/man/man6/morvek.6
    echo "dist_test: cmake --install --prefix: bin/morvek, share/man/man6/morvek.6"
fi

step "done"
echo "dist_test: every package passed in $((SECONDS - started)) s"
