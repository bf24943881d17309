#!/usr/bin/env python3
"""How Morvek's centipawns relate to Stockfish's, whose scores the marks' curve was fitted to.

  pairs  SF.pgn MORVEK.pgn [--out tools/score_scale.tsv]
         the two engines' scores of the same positions: SF.pgn from tools/stockfish_evals.py,
         MORVEK.pgn from `morvek analyse` on the same games; one row per position after a move
         where both give centipawns (White's view), appended to the data file.
  fit    [--data tools/score_scale.tsv]
         fits cp_stockfish ~ k * cp_morvek three ways: by least squares of the centipawns over
         the positions where both scores are within +-1000; on the scale of the curve (least
         squares of the winning chances 2 / (1 + exp(-0.00368208 * cp)) - 1); and on what the
         marks measure (least squares of each move's drop in winning chances, over the moves
         whose positions before and after both have centipawns); prints each with residuals.
  sweep  SF.pgn MORVEK.pgn --scales 1,0.9,... [--engine E] [--best BEST.tsv]
         Morvek's scores times each k judged by the engine's own rules (`morvek analyse
         --judge-evals`) against Stockfish's: the agreement tools/review_agreement.py reports,
         for a first look at a factor before the engine is built with it. Morvek's output has
         no score of the start and names no best move for unmarked moves, so this judges the
         first move from the 0.15 lichess starts from and marks the engine's own best moves;
         the engine built with a factor is the check.
"""

import argparse
import math
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import review_agreement  # noqa: E402

ROOT = review_agreement.ROOT
DEFAULT_DATA = os.path.join(ROOT, "tools", "score_scale.tsv")
SLOPE = 0.00368208
CLIP = 1000


def chances(cp):
    return 2 / (1 + math.exp(-SLOPE * cp)) - 1


def centipawns(text):
    if text is None or text.startswith("#"):
        return None
    return round(float(text) * 100)


def pairs(args):
    sf = review_agreement.read_games(open(args.stockfish).read())
    morvek = review_agreement.read_games(open(args.morvek).read())
    if len(sf) != len(morvek):
        sys.exit("fit_score_scale.py: %d games against %d" % (len(sf), len(morvek)))
    new = not os.path.exists(args.out)
    rows = 0
    with open(args.out, "a") as out:
        if new:
            out.write("# Stockfish 15.1 (depth 18) and Morvek (morvek analyse) on the same\n"
                      "# positions, White's view in centipawns, written by\n"
                      "# tools/fit_score_scale.py pairs; set: the games' file.\n")
            out.write("set\tgame\tply\tstockfish\tmorvek\n")
        name = os.path.basename(args.stockfish)
        for number, ((_, a), (_, b)) in enumerate(zip(sf, morvek), 1):
            for ply, (x, y) in enumerate(zip(a, b), 1):
                cp_sf, cp_m = centipawns(x[2]), centipawns(y[2])
                if cp_sf is None or cp_m is None:
                    continue
                out.write("%s\t%d\t%d\t%d\t%d\n" % (name, number, ply, cp_sf, cp_m))
                rows += 1
    print("%d positions appended to %s" % (rows, args.out))


def read_data(path):
    """The (stockfish, morvek) pairs, and the moves as pairs of them (before, after)."""
    rows = []
    by_ply = {}
    for line in open(path):
        if line.startswith("#") or line.startswith("set\t"):
            continue
        words = line.split("\t")
        pair = (int(words[3]), int(words[4]))
        rows.append(pair)
        by_ply[(words[0], int(words[1]), int(words[2]))] = pair
    moves = [(by_ply[(name, game, ply - 1)], pair) for (name, game, ply), pair in by_ply.items()
             if (name, game, ply - 1) in by_ply]
    return rows, moves


def chance_error(rows, k):
    return sum((chances(k * m) - chances(s)) ** 2 for s, m in rows)


def drop_error(moves, k):
    # the sign of a drop is the mover's, the same for both engines: it cancels in the square
    return sum(((chances(s0) - chances(s1)) - (chances(k * m0) - chances(k * m1))) ** 2
               for (s0, m0), (s1, m1) in moves)


def minimum(error, low=0.2, high=3.0):
    # the errors are smooth with one minimum in the range: golden-section search
    ratio = (math.sqrt(5) - 1) / 2
    for _ in range(80):
        a = high - ratio * (high - low)
        b = low + ratio * (high - low)
        if error(a) < error(b):
            high = b
        else:
            low = a
    return (low + high) / 2


def fit(args):
    rows, moves = read_data(args.data)
    inside = [(s, m) for s, m in rows if abs(s) <= CLIP and abs(m) <= CLIP]
    k_cp = sum(s * m for s, m in inside) / sum(m * m for s, m in inside)
    k_chances = minimum(lambda k: chance_error(rows, k))
    k_drops = minimum(lambda k: drop_error(moves, k))
    rms_cp = lambda k: math.sqrt(sum((s - k * m) ** 2 for s, m in inside) / len(inside))
    rms_chances = lambda k: math.sqrt(chance_error(rows, k) / len(rows))
    rms_drops = lambda k: math.sqrt(drop_error(moves, k) / len(moves))
    print("positions: %d (%d with both scores within +-%d), moves: %d"
          % (len(rows), len(inside), CLIP, len(moves)))
    print(review_agreement.table(
        ["fit", "k", "rms centipawns (within +-1000)", "rms winning chances",
         "rms drop of a move"],
        [(name, "%.3f" % k, "%.1f" % rms_cp(k), "%.4f" % rms_chances(k), "%.4f" % rms_drops(k))
         for name, k in (("none", 1.0), ("least squares of centipawns", k_cp),
                         ("least squares of winning chances", k_chances),
                         ("least squares of the moves' drops", k_drops))]))
    # how the two relate by size of score: the median ratio in bands of Morvek's score
    bands = [(0, 50), (50, 100), (100, 200), (200, 400), (400, 1000)]
    table_rows = []
    for low_cp, high_cp in bands:
        band = sorted(s / m for s, m in inside if low_cp <= abs(m) < high_cp and m != 0)
        if band:
            table_rows.append(("%d-%d" % (low_cp, high_cp), len(band),
                               "%.2f" % band[len(band) // 2]))
    print()
    print(review_agreement.table(["abs(Morvek cp)", "positions", "median stockfish/morvek"],
                                 table_rows))


def scaled_text(text, k):
    def scale(found):
        value = found.group(1)
        if value.startswith("#"):
            return found.group(0)
        cp = round(float(value) * 100 * k)
        return "[%%eval %s%d.%02d" % ("-" if cp < 0 else "", abs(cp) // 100, abs(cp) % 100)
    # Morvek's own marks and better lines go, so that only the new judgement's are left
    text = re.sub(r" \$\d+", "", text)
    text = re.sub(r"\s*\([^()]*\)", "", text)
    return re.sub(r"\[%eval\s+([^\],\s]+)", scale, text)


def sweep(args):
    text = open(args.morvek).read()
    for k in [float(v) for v in args.scales.split(",")]:
        with tempfile.TemporaryDirectory() as directory:
            scaled = os.path.join(directory, "scaled.pgn")
            judged = os.path.join(directory, "judged.pgn")
            open(scaled, "w").write(scaled_text(text, k))
            out = subprocess.run([args.engine, "analyse", "--judge-evals", scaled],
                                 capture_output=True, text=True).stdout
            open(judged, "w").write(out)
            command = [sys.executable, os.path.join(ROOT, "tools", "review_agreement.py"),
                       "--stockfish", args.stockfish, "--morvek", judged, "--engine", args.engine]
            if args.best:
                command += ["--best", args.best]
            report = subprocess.run(command, capture_output=True, text=True, check=True).stdout
            print("k = %.3f" % k)
            for line in report.splitlines():
                if line.startswith(("agreement", "accuracy", "| ? or ??", "| any")):
                    print("  " + line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("pairs")
    p.add_argument("stockfish")
    p.add_argument("morvek")
    p.add_argument("--out", default=DEFAULT_DATA)
    f = sub.add_parser("fit")
    f.add_argument("--data", default=DEFAULT_DATA)
    s = sub.add_parser("sweep")
    s.add_argument("stockfish")
    s.add_argument("morvek")
    s.add_argument("--scales", required=True)
    s.add_argument("--engine", default=os.path.join(ROOT, "build", "release", "morvek"))
    s.add_argument("--best")
    args = parser.parse_args()
    {"pairs": pairs, "fit": fit, "sweep": sweep}[args.command](args)


if __name__ == "__main__":
    main()
