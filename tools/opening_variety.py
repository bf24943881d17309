#!/usr/bin/env python3
"""How many different openings a match's games began with: the distinct sequences of each
game's first moves, read from the driver's PGN (morvek-match --pgn), for the games as a whole
and split by the colour a named player had.

Usage: tools/opening_variety.py GAMES.pgn [PLAYER [PLIES...]]
  PLAYER  a text of the White/Black tag naming the side to split by (default "[engine1]")
  PLIES   the lengths of the sequences counted (default 8 16)
"""

import re
import sys
from collections import Counter

TAG = re.compile(r'^\[(\w+) "(.*)"\]$')


def games(text):
    """(tags, moves) of each game, moves as SAN without numbers, comments or result."""
    tags, movetext = {}, []
    for line in text.splitlines() + [""]:
        match = TAG.match(line.strip())
        if match:
            if movetext:
                yield tags, moves_of(" ".join(movetext))
                tags, movetext = {}, []
            tags[match.group(1)] = match.group(2)
        elif line.strip():
            movetext.append(line.strip())
    if movetext:
        yield tags, moves_of(" ".join(movetext))


def moves_of(movetext):
    movetext = re.sub(r"\{[^}]*\}", " ", movetext)
    tokens = movetext.split()
    return [t for t in tokens if not re.match(r"^(\d+\.+|1-0|0-1|1/2-1/2|\*)$", t)]


def main(arguments):
    if len(arguments) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    player = arguments[2] if len(arguments) > 2 else "[engine1]"
    lengths = [int(n) for n in arguments[3:]] or [8, 16]
    with open(arguments[1], encoding="utf-8") as pgn:
        played = list(games(pgn.read()))
    groups = {"all games": played}
    groups[f"{player} white"] = [g for g in played if player in g[0].get("White", "")]
    groups[f"{player} black"] = [g for g in played if player in g[0].get("Black", "")]
    for name, group in groups.items():
        counts = []
        for plies in lengths:
            sequences = Counter(tuple(moves[:plies]) for _, moves in group)
            short = sum(1 for _, moves in group if len(moves) < plies)
            counts.append(f"{len(sequences)} distinct in {plies} plies" +
                          (f" ({short} games shorter)" if short else ""))
        print(f"{name}: {len(group)} games; " + "; ".join(counts))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
