#!/usr/bin/env bash
# Makes the Debian package of an engine build, laid out as Debian's chess engines are: the
# engine in /usr/games, its section-6 manual page, README and copyright in
# /usr/share/doc/morvek. The dependencies are what dpkg-shlibdeps finds the executable linking
# (libfathom1 exactly when it links Debian's Fathom). Needs dpkg-dev.
#
#   tools/dist/make_deb.sh BUILD_DIRECTORY OUTPUT_FOLDER
#
# MORVEK_DEB_MAINTAINER names the maintainer (default the engine's author, at a placeholder
# address).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:?usage: tools/dist/make_deb.sh BUILD_DIRECTORY OUTPUT_FOLDER}
output=${2:?usage: tools/dist/make_deb.sh BUILD_DIRECTORY OUTPUT_FOLDER}
fail() {
    echo "make_deb: $*" >&2
    exit 1
}
for tool in dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || fail "$tool is missing (package dpkg-dev)"
done
[[ -x $build/morvek ]] || fail "no engine in $build"
[[ -f $build/morvek.6 ]] || fail "no manual page in $build (help2man missing when it was built?)"

upstream=$(sed -n 's/^project(Morvek VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
version=$upstream-1
architecture=$(dpkg --print-architecture)
maintainer=${MORVEK_DEB_MAINTAINER:-Vendrakel <vendrakel@example.org>}
# the last commit's time, so that the same tree makes the same package
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
doc=$root/usr/share/doc/morvek
install -d -m 0755 "$root/DEBIAN" "$root/usr/games" "$root/usr/share/man/man6" "$doc"
install -m 0755 "$build/morvek" "$root/usr/games/morvek"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/games/morvek"
gzip -9n <"$build/morvek.6" >"$root/usr/share/man/man6/morvek.6.gz"
install -m 0644 README.md "$doc/README.md"
cat >"$doc/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Morvek

Files: *
Copyright: $(date -u -d "@$SOURCE_DATE_EPOCH" +%Y) Vendrakel
License: GPL-3+

License: GPL-3+
 This program is free software: you can redistribute it and/or modify it under
 the terms of the GNU General Public License as published by the Free Software
 Foundation, either version 3 of the License, or (at your option) any later
 version.
 .
 This program is distributed in the hope that it will be useful, but WITHOUT
 ANY WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS
 FOR A PARTICULAR PURPOSE. See the GNU General Public License for more details.
 .
 On Debian systems, the complete text of the GNU General Public License
 version 3 can be found in "/usr/share/common-licenses/GPL-3".
COPYRIGHT
chmod 0644 "$doc/copyright"
cat >"$work/changelog" <<CHANGELOG
morvek ($version) unstable; urgency=medium

  * Morvek $upstream, packaged from its source tree.

 -- $maintainer  $(date -R -u -d "@$SOURCE_DATE_EPOCH")
CHANGELOG
gzip -9n <"$work/changelog" >"$doc/changelog.Debian.gz"
chmod 0644 "$doc"/* "$root/usr/share/man/man6/morvek.6.gz"

# dpkg-shlibdeps reads a source package's control file: a minimal one of its own
mkdir -p "$work/source/debian"
printf 'Source: morvek\n\nPackage: morvek\nArchitecture: any\n' >"$work/source/debian/control"
depends=$(cd "$work/source" && dpkg-shlibdeps -O "$root/usr/games/morvek" 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')
[[ -n $depends ]] || fail "dpkg-shlibdeps found no dependencies of the engine"

installed_size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
cat >"$root/DEBIAN/control" <<CONTROL
Package: morvek
Version: $version
Architecture: $architecture
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Suggests: polyglot, xboard | scid
Section: games
Priority: optional
Description: UCI chess engine
 Morvek is a chess engine for chess GUIs, which start it and talk to it
 through the UCI protocol on standard input and output. It searches with
 iterative-deepening alpha-beta and several threads, shows several lines,
 probes Syzygy tablebases, plays Chess960, answers from a Polyglot opening
 book and can play weaker on a calibrated rating scale.
 .
 It also counts perft, evaluates positions and annotates the games of PGN
 files from the command line. polyglot lets XBoard-protocol GUIs such as
 xboard use it.
CONTROL
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

mkdir -p "$output"
package=$output/morvek_${version}_${architecture}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$package" >/dev/null
echo "$package (Depends: $depends)"
