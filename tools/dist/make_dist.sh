#!/usr/bin/env bash
# Makes the packages for download into DIST (default build/dist), with their SHA256SUMS:
#   morvek-V-linux-x86-64.tar.gz      static, for any x86-64 processor (preset linux-x86-64)
#   morvek-V-linux-x86-64-v3.tar.gz   static, for x86-64 processors with AVX2 and BMI2
#   morvek-V-linux-aarch64.tar.gz     static, for 64-bit ARM (preset linux-aarch64)
#   morvek_V-1_amd64.deb              the Debian package (preset debian)
#   morvek-V-windows-x86.zip, -x64    the Windows engines (presets windows-x86, windows-x64)
#   morvek-web-V.zip                  the page as a static site (preset wasm)
#   morvek-V.0.tgz                    the npm package of the WebAssembly engines (preset wasm)
# Each build runs in its preset's own folder, configured first where it is not yet; a folder
# already built (CI's Windows and wasm builds) is only brought up to date. Fathom's source for
# the static and cross builds comes from tools/fetch_fathom_source.sh. tools/dist_test.sh tests
# what this writes.
#
#   tools/dist/make_dist.sh [DIST]
set -euo pipefail
cd "$(dirname "$0")/../.."
dist=$(realpath -m "${1:-build/dist}")
version=$(sed -n 's/^project(Morvek VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "make_dist: no project version in CMakeLists.txt" >&2; exit 1; }
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
# Wine (the Windows builds' configure and tests) stays quiet and offers no downloads.
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

started=$SECONDS
step() { printf '\n== make_dist: %s (at %d s)\n' "$*" "$((SECONDS - started))"; }
fail() {
    echo "make_dist: $*" >&2
    exit 1
}

# Configures the preset's folder if it is not yet, then builds the targets named (or all).
build_preset() {
    local preset=$1
    shift
    step "build $preset"
    if [[ ! -f build/$preset/CMakeCache.txt ]]; then cmake --preset "$preset"; fi
    local targets=()
    (($#)) && targets=(--target "$@")
    cmake --build --preset "$preset" "${targets[@]}"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# An archive's files, owned by root, in name order and with the commit's time.
pack_tar() { # ARCHIVE FOLDER (inside $work)
    tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner \
        --mtime="@$SOURCE_DATE_EPOCH" -czf "$1" "$2"
}
pack_zip() { # ARCHIVE FOLDER (inside $work)
    (cd "$work" && find "$2" -type f | LC_ALL=C sort >"$work/files.txt" &&
        cmake -E tar cf "$1" --format=zip --files-from="$work/files.txt" \
            --mtime="$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC')")
}
# A text file with the CR LF line ends Windows' editors expect.
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }

# ---------------------------------------------------------------------------------------------
step "Fathom's source"
tools/fetch_fathom_source.sh

build_preset linux-x86-64
build_preset linux-x86-64-v3
build_preset linux-aarch64 morvek
build_preset debian
build_preset windows-x86 morvek
build_preset windows-x64 morvek
build_preset wasm morvek morvek_single web_page

rm -rf "$dist"
mkdir -p "$dist"

# ---------------------------------------------------------------------------------------------
# Linux: the executable (stripped) with the README, the licence and the manual page. The
# aarch64 archive takes the x86-64 build's page: the same engine, the same options.
linux_archive() { # NAME BUILD STRIP
    local name=morvek-$version-$1 folder
    folder=$work/$name
    step "$name.tar.gz"
    mkdir -p "$folder"
    install -m 0755 "$2/morvek" "$folder/morvek"
    "$3" --strip-unneeded "$folder/morvek"
    install -m 0644 README.md LICENSE build/linux-x86-64/morvek.6 "$folder/"
    pack_tar "$dist/$name.tar.gz" "$name"
}
[[ -f build/linux-x86-64/morvek.6 ]] ||
    fail "build/linux-x86-64 has no manual page: help2man is missing (Debian package help2man)"
linux_archive linux-x86-64 build/linux-x86-64 strip
linux_archive linux-x86-64-v3 build/linux-x86-64-v3 strip
linux_archive linux-aarch64 build/linux-aarch64 aarch64-linux-gnu-strip

step "the Debian package"
tools/dist/make_deb.sh build/debian "$dist"

# ---------------------------------------------------------------------------------------------
# Windows: morvek.exe, the texts with CR LF line ends.
for bits in x86 x64; do
    name=morvek-$version-windows-$bits
    step "$name.zip"
    mkdir -p "$work/$name"
    cp build/windows-$bits/morvek.exe "$work/$name/morvek.exe"
    crlf README.md "$work/$name/README.txt"
    crlf LICENSE "$work/$name/LICENSE.txt"
    crlf tools/dist/windows-gui.txt "$work/$name/INSTALL.txt"
    pack_zip "$dist/$name.zip" "$name"
done

# ---------------------------------------------------------------------------------------------
step "morvek-web-$version.zip"
[[ -f build/web/index.html && -f build/web/sw.js ]] ||
    fail "no page in build/web: the wasm preset builds it where npm is found (docs/web.md)"
cp -r build/web "$work/morvek-web-$version"
pack_zip "$dist/morvek-web-$version.zip" "morvek-web-$version"

step "morvek-$version.0.tgz"
tools/npm/make_package.sh build/wasm "$dist"

# ---------------------------------------------------------------------------------------------
step "SHA256SUMS"
(cd "$dist" && find . -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort |
    xargs sha256sum >"$work/SHA256SUMS")
mv "$work/SHA256SUMS" "$dist/SHA256SUMS"
cat "$dist/SHA256SUMS"
ls -l "$dist"
