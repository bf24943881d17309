#!/usr/bin/env python3
"""Makes a set of balanced openings from random moves, checked by Stockfish.

    tools/random_openings.py [--count N] [--plies P] [--depth D] [--margin CP] [--seed S]
                             [--stockfish PATH] > FILE.epd

Each opening is P random legal moves from the start position (drawn uniformly among the legal
moves, with Stockfish's "go perft 1" as the move generator); it is kept when Stockfish at full
strength, searching to depth D, scores it within CP centipawns of equality and it is not yet in
the set. The output has one FEN a line, as morvek-match --openings reads it, after comment
lines that say how it was made.
"""

import argparse
import random
import re
import subprocess
import sys


class Stockfish:
    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)
        self.send("uci")
        self.read_until("uciok")
        self.send("setoption name Threads value 1")
        self.send("setoption name Hash value 64")
        self.send("isready")
        self.read_until("readyok")

    def send(self, line):
        self.process.stdin.write(line + "\n")

    def read_until(self, prefix):
        lines = []
        for line in self.process.stdout:
            line = line.rstrip("\n")
            lines.append(line)
            if line.startswith(prefix):
                return lines
        sys.exit("stockfish ended unexpectedly")

    def legal_moves(self, moves):
        self.send("position startpos moves " + " ".join(moves))
        self.send("go perft 1")
        lines = self.read_until("Nodes searched")
        return [m.group(1) for m in (re.match(r"^([a-h][1-8][a-h][1-8][qrbn]?): 1$", line)
                                     for line in lines) if m]

    def fen(self, moves):
        self.send("position startpos moves " + " ".join(moves))
        self.send("d")
        for line in self.read_until("Checkers"):
            if line.startswith("Fen: "):
                return line[5:]
        sys.exit("stockfish did not show the position")

    def score(self, moves, depth):
        """The centipawn score for the side to move, or None for a mate score."""
        self.send("ucinewgame")
        self.send("position startpos moves " + " ".join(moves))
        self.send("go depth %d" % depth)
        score = None
        for line in self.read_until("bestmove"):
            found = re.search(r" score (cp|mate) (-?\d+)", line)
            if found:
                score = int(found.group(2)) if found.group(1) == "cp" else None
        return score


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--count", type=int, default=100, help="openings to make (default 100)")
    parser.add_argument("--plies", type=int, default=8, help="random moves each (default 8)")
    parser.add_argument("--depth", type=int, default=16, help="Stockfish's depth (default 16)")
    parser.add_argument("--margin", type=int, default=40,
                        help="largest score kept, in centipawns (default 40)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the random moves")
    parser.add_argument("--stockfish", default="/usr/games/stockfish")
    args = parser.parse_args()
    if args.count < 1 or args.plies < 1 or args.depth < 1 or args.margin < 0:
        sys.exit("random_openings: --count, --plies and --depth need positive numbers")

    engine = Stockfish(args.stockfish)
    draw = random.Random(args.seed)
    kept, tried = [], 0
    seen = set()
    while len(kept) < args.count:
        tried += 1
        moves = []
        while len(moves) < args.plies:
            legal = engine.legal_moves(moves)
            if not legal:
                break  # mated or stalemated on the way: not an opening
            moves.append(draw.choice(legal))
        if len(moves) < args.plies or not engine.legal_moves(moves):
            continue
        fen = engine.fen(moves)
        placement = " ".join(fen.split()[:4])
        if placement in seen:
            continue
        score = engine.score(moves, args.depth)
        if score is None or abs(score) > args.margin:
            continue
        seen.add(placement)
        kept.append((fen, score, moves))
        print("kept %d of %d tried" % (len(kept), tried), file=sys.stderr)

    print("# Balanced openings after %d random plies from the start position, made by"
          % args.plies)
    print("# tools/random_openings.py --count %d --plies %d --depth %d --margin %d --seed %d:"
          % (args.count, args.plies, args.depth, args.margin, args.seed))
    print("# %d kept of %d tried, each scored within %d centipawns by Stockfish at depth %d."
          % (len(kept), tried, args.margin, args.depth))
    for fen, score, moves in kept:
        print(fen)
    engine.send("quit")


if __name__ == "__main__":
    main()
