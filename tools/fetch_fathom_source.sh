#!/usr/bin/env bash
# Unpacks the source of Debian's fathom package (the Syzygy probing library of libfathom-dev)
# into build/fathom-source, where the Windows presets build it with their own MinGW compiler.
# The source comes from the deb-src entry of the machine's own suite, read through a private
# apt configuration: the system's sources and lists stay as they are. Needs dpkg-dev.
#
#   tools/fetch_fathom_source.sh [DESTINATION]     (default: build/fathom-source)
set -euo pipefail
cd "$(dirname "$0")/.."
destination=${1:-build/fathom-source}
if [[ -f $destination/src/tbprobe.c ]]; then
    echo "fathom source already in $destination"
    exit 0
fi

suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/parts" "$work/lists/partial"
cat >"$work/parts/fathom-source.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/parts"
    -o "Dir::State::Lists=$work/lists" -o APT::Sandbox::User=root)
apt-get "${apt[@]}" update >/dev/null
(cd "$work" && apt-get "${apt[@]}" source --download-only fathom >/dev/null)
mkdir -p "$(dirname "$destination")"
dpkg-source -x "$work"/fathom_*.dsc "$work/unpacked" >/dev/null
rm -rf "$destination"
mv "$work/unpacked" "$destination"
echo "fathom source in $destination"
