#!/usr/bin/env bash
# Fails unless ENGINE's bench prints the node count that README.md states as the signature
# ("bench nodes N" in backquotes).
set -euo pipefail
engine=${1:?usage: tools/check_bench.sh ENGINE [README]}
readme=${2:-$(dirname "$0")/../README.md}

expected=$(grep -o 'signature `bench nodes [0-9]*`' "$readme" | head -n 1 | grep -o '[0-9][0-9]*' || true)
if [[ -z $expected ]]; then
    echo "check_bench: no signature \`bench nodes N\` found in $readme" >&2
    exit 1
fi
actual=$("$engine" bench | sed -n 's/^bench nodes \([0-9]*\) .*/\1/p')
if [[ $actual != "$expected" ]]; then
    echo "check_bench: $engine bench counts ${actual:-nothing}, README.md says $expected" >&2
    exit 1
fi
echo "check_bench: bench nodes $actual as README.md says"
