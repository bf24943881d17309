#!/usr/bin/env python3
"""Fit of Morvek's win/draw/loss model (src/analysis/win_draw_loss.cpp) to its own games.

The model: at a score of x centipawns (the side to move's view) with material m on the board
(both sides, 1 3 3 5 9 from pawn to queen) the side to move wins with
1 / (1 + exp((a - x) / b)) and loses with the same at -x; the draw takes the rest. a and b are
polynomials in t = m / 58, m clamped to MATERIAL_MIN..MATERIAL_MAX.

  play     plays the self-play games of the fit with morvek-match (--positions), pinned with
           taskset to --cores, one game per core.
  collect  reads the match driver's position tables and writes the compact data file: counts
           of wins, draws and losses of the side to move by material and score (rounded to
           SCORE_STEP centipawns), each position in the "fit" or the "check" set by its game:
           the games of every fifth opening pair (game numbers 9-10, 19-20, ...) are held out.
           The held-out set is cut into FOLDS parts by game, so that the check can tell how much the
           observed rates vary from one group of games to another (the positions of one game
           share its result, so they vary far more than independent positions would). Tables
           given with --extra (games of another match) go whole to a set of their own, "extra",
           for a check on games the fit has never seen in any form.
  fit      fits the constants on the "fit" rows; --write puts them into the C++ source.
  check    compares the model with the "check" rows: predicted and observed rates by score
           bucket, as a Markdown table.
  points   the model's per mille at a few scores and materials, as a Markdown table and as the
           reference cases of tests/analysis/win_draw_loss_test.cpp.

Python's standard library only.
"""

import argparse
import math
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
MODEL_SOURCE = os.path.join(ROOT, "src", "analysis", "win_draw_loss.cpp")
MODEL_HEADER = os.path.join(ROOT, "src", "analysis", "win_draw_loss.h")
DEFAULT_DATA = os.path.join(ROOT, "tools", "wdl_data.tsv")

SCORE_STEP = 10     # centipawns per score cell of the data file
SCORE_LIMIT = 1000  # positions scored beyond +-this are left out: settled, and no help to a fit
MATERIAL_SCALE = 58.0
FOLDS = 8
# Endings the rules decide whatever the score says, or games a fault ended: not the model's.
KEPT_ENDS = {"checkmate", "stalemate", "fifty-move rule", "threefold repetition",
             "insufficient material"}


def material_bounds(header=MODEL_HEADER):
    text = open(header).read()
    low = int(re.search(r"WDL_MATERIAL_MIN = (\d+);", text).group(1))
    high = int(re.search(r"WDL_MATERIAL_MAX = (\d+);", text).group(1))
    return low, high


def read_constants(source=MODEL_SOURCE):
    text = open(source).read()
    def array(name):
        found = re.search(r"%s\[\] = \{([^}]*)\};" % name, text)
        return [float(v) for v in found.group(1).split(",")]
    return array("WDL_A"), array("WDL_B")


def polynomial(coefficients, t):
    value = 0.0
    for c in coefficients:
        value = value * t + c
    return value


def logistic(z):
    if z < -700:
        return 0.0
    if z > 700:
        return 1.0
    return 1.0 / (1.0 + math.exp(-z))


def chances(x, material, a_coefficients, b_coefficients, bounds):
    """Win, draw and loss probabilities of the side to move, as the engine computes them."""
    low, high = bounds
    t = min(max(material, low), high) / MATERIAL_SCALE
    a = polynomial(a_coefficients, t)
    b = polynomial(b_coefficients, t)
    win = logistic((x - a) / b)
    loss = logistic((-x - a) / b)
    return win, 1.0 - win - loss, loss


def per_mille(x, material, a_coefficients, b_coefficients, bounds):
    """The engine's integer rounding (winDrawLoss)."""
    win, _, loss = chances(x, material, a_coefficients, b_coefficients, bounds)
    w, l = int(math.floor(win * 1000 + 0.5)), int(math.floor(loss * 1000 + 0.5))
    if w + l > 1000:
        if w > l:
            l = 1000 - w
        else:
            w = 1000 - l
    return w, 1000 - w - l, l


# --- play -------------------------------------------------------------------------------------

def play(args):
    command = ["taskset", "-c", args.cores, args.match,
               "--engine1", args.engine, "--engine2", args.engine,
               "--games", str(args.games), "--tc", args.tc,
               "--openings", args.openings, "--concurrency", str(len(args.cores.split(","))),
               "--option", "Move Overhead=20", "--positions", args.out]
    if args.pgn:
        command += ["--pgn", args.pgn]
    print(" ".join(command), file=sys.stderr)
    return subprocess.call(command)


# --- collect ----------------------------------------------------------------------------------

def held_out(game):
    # a game and its colour-swapped twin go to the same set
    return (game - 1) // 2 % 5 == 4


def fold(game):
    return (game - 1) // 10 % FOLDS


def collect(args):
    cells = {}  # (set, fold, material, score) -> [wins, draws, losses] of the side to move
    kept = dropped = 0
    tables = [(path, False) for path in args.tables] + [(path, True) for path in args.extra]
    for path, extra in tables:
        with open(path) as table:
            header = table.readline().rstrip("\n").split("\t")
            column = {name: i for i, name in enumerate(header)}
            for line in table:
                row = line.rstrip("\n").split("\t")
                score = row[column["score"]].split()
                if row[column["end"]] not in KEPT_ENDS or len(score) != 2 or score[0] != "cp":
                    dropped += 1
                    continue
                cp = int(score[1])
                if abs(cp) > SCORE_LIMIT:
                    dropped += 1
                    continue
                result = int(row[column["result"]])
                if row[column["side"]] == "b":
                    result = -result
                game = int(row[column["game"]])
                # only the check needs the groups
                check = extra or held_out(game)
                part = "extra" if extra else "check" if check else "fit"
                key = (part, fold(game) if check else 0,
                       int(row[column["material"]]), int(round(cp / SCORE_STEP)) * SCORE_STEP)
                counts = cells.setdefault(key, [0, 0, 0])
                counts[1 - result] += 1
                kept += 1
    out = open(args.out, "w") if args.out else sys.stdout
    out.write("# Morvek's self-play positions for the win/draw/loss model, written by\n"
              "# tools/calibrate_wdl.py collect from morvek-match --positions tables.\n")
    for note in args.note:
        out.write("# %s\n" % note)
    out.write("# Side to move's wins, draws and losses by material and score (cp, rounded to\n"
              "# %d); set: check for the held-out games, extra for the games of a match played\n"
              "# only to check the model; fold: a group of those games.\n" % SCORE_STEP)
    out.write("set\tfold\tmaterial\tscore\twins\tdraws\tlosses\n")
    for key in sorted(cells):
        out.write("%s\t%d\t%d\t%d\t%d\t%d\t%d\n" % (key + tuple(cells[key])))
    print("%d positions kept, %d left out" % (kept, dropped), file=sys.stderr)


def read_data(path, wanted, with_folds=False):
    """The rows of one set as (material, score, wins, draws, losses), the folds merged; with
    with_folds as (fold, material, score, wins, draws, losses)."""
    cells = {}
    with open(path) as data:
        for line in data:
            if line.startswith("#") or line.startswith("set\t"):
                continue
            part, part_fold, material, score, wins, draws, losses = line.split("\t")
            if part != wanted:
                continue
            key = (int(part_fold),) if with_folds else ()
            key += (int(material), int(score))
            counts = cells.setdefault(key, [0, 0, 0])
            for i, v in enumerate((wins, draws, losses)):
                counts[i] += int(v)
    return [key + tuple(counts) for key, counts in sorted(cells.items())]


# --- fit --------------------------------------------------------------------------------------

def log_likelihood(rows, a_coefficients, b_coefficients, bounds):
    total = 0.0
    for material, score, wins, draws, losses in rows:
        t = min(max(material, bounds[0]), bounds[1]) / MATERIAL_SCALE
        a = polynomial(a_coefficients, t)
        b = polynomial(b_coefficients, t)
        if a < 0 or b <= 1:
            return -1e300
        win = logistic((score - a) / b)
        loss = logistic((-score - a) / b)
        draw = 1.0 - win - loss
        for count, p in ((wins, win), (draws, draw), (losses, loss)):
            if count:
                total += count * math.log(max(p, 1e-12))
    return total


def nelder_mead(f, start, steps, iterations=4000, tolerance=1e-7):
    """Minimises f from start; steps give the first simplex's size in each coordinate."""
    n = len(start)
    simplex = [list(start)]
    for i in range(n):
        point = list(start)
        point[i] += steps[i]
        simplex.append(point)
    values = [f(p) for p in simplex]
    for _ in range(iterations):
        order = sorted(range(n + 1), key=lambda i: values[i])
        simplex = [simplex[i] for i in order]
        values = [values[i] for i in order]
        if abs(values[-1] - values[0]) <= tolerance * (abs(values[0]) + 1e-9):
            break
        centre = [sum(p[i] for p in simplex[:-1]) / n for i in range(n)]
        def toward(weight):
            return [centre[i] + weight * (simplex[-1][i] - centre[i]) for i in range(n)]
        reflected = toward(-1.0)
        fr = f(reflected)
        if fr < values[0]:
            expanded = toward(-2.0)
            fe = f(expanded)
            simplex[-1], values[-1] = (expanded, fe) if fe < fr else (reflected, fr)
        elif fr < values[-2]:
            simplex[-1], values[-1] = reflected, fr
        else:
            contracted = toward(0.5)
            fc = f(contracted)
            if fc < values[-1]:
                simplex[-1], values[-1] = contracted, fc
            else:
                for i in range(1, n + 1):
                    simplex[i] = [simplex[0][j] + 0.5 * (simplex[i][j] - simplex[0][j])
                                  for j in range(n)]
                    values[i] = f(simplex[i])
    best = min(range(n + 1), key=lambda i: values[i])
    return simplex[best], values[best]


def fit(args):
    bounds = material_bounds()
    if args.material_min is not None:
        bounds = (args.material_min, bounds[1])
    rows = read_data(args.data, "fit")
    positions = sum(r[2] + r[3] + r[4] for r in rows)
    degree = args.degree
    k = degree + 1
    def cost(p):
        return -log_likelihood(rows, p[:k], p[k:], bounds)
    # a flat start; restarts from the last best point let the simplex shake off a bad shape
    point = [0.0] * degree + [150.0] + [0.0] * degree + [80.0]
    value = cost(point)
    for _ in range(args.restarts):
        point, value = nelder_mead(cost, point, [40.0] * degree + [40.0] + [20.0] * degree + [20.0])
    a_coefficients, b_coefficients = point[:k], point[k:]
    print("positions %d, log-likelihood per position %.5f" % (positions, -value / positions))
    print("material %d..%d, degree %d" % (bounds[0], bounds[1], degree))
    print("WDL_A %s" % ", ".join("%.4f" % c for c in a_coefficients))
    print("WDL_B %s" % ", ".join("%.4f" % c for c in b_coefficients))
    for material in (0, 5, 10, 15, 20, 30, 40, 50, 60, 70, 78):
        t = min(max(material, bounds[0]), bounds[1]) / MATERIAL_SCALE
        print("material %2d: a %6.1f b %6.1f" % (material, polynomial(a_coefficients, t),
                                                 polynomial(b_coefficients, t)))
    # the curves must make sense at every material the engine can meet, not only the fitted
    bad = [m for m in range(bounds[0], bounds[1] + 1)
           if polynomial(a_coefficients, m / MATERIAL_SCALE) < 0
           or polynomial(b_coefficients, m / MATERIAL_SCALE) <= 1]
    if bad:
        print("a < 0 or b <= 1 at material %s: not written" % bad, file=sys.stderr)
        return 1
    if args.write:
        text = open(MODEL_SOURCE).read()
        for name, values in (("WDL_A", a_coefficients), ("WDL_B", b_coefficients)):
            text = re.sub(r"%s\[\] = \{[^}]*\};" % name,
                          "%s[] = {%s};" % (name, ", ".join("%.4f" % c for c in values)), text)
        open(MODEL_SOURCE, "w").write(text)
        header = open(MODEL_HEADER).read()
        header = re.sub(r"WDL_MATERIAL_MIN = \d+;", "WDL_MATERIAL_MIN = %d;" % bounds[0], header)
        open(MODEL_HEADER, "w").write(header)
        print("wrote %s and %s" % (MODEL_SOURCE, MODEL_HEADER))


# --- check ------------------------------------------------------------------------------------

def check(args):
    bounds = material_bounds()
    a_coefficients, b_coefficients = read_constants()
    rows = read_data(args.data, args.set, with_folds=True)
    # by bucket centre: per fold [positions, wins, draws, losses], and the predicted sums
    buckets = {}
    for part_fold, material, score, wins, draws, losses in rows:
        n = wins + draws + losses
        centre = int(math.floor((score + args.width / 2) / args.width)) * args.width
        w, d, l = per_mille(score, material, a_coefficients, b_coefficients, bounds)
        bucket = buckets.setdefault(centre, {"folds": {}, "predicted": [0.0, 0.0, 0.0]})
        counts = bucket["folds"].setdefault(part_fold, [0, 0, 0, 0])
        for i, v in enumerate((n, wins, draws, losses)):
            counts[i] += v
        for i, v in enumerate((w, d, l)):
            bucket["predicted"][i] += n * v / 10.0
    print("| score (cp) | positions | games' groups | win: model / games (± s.e.) | draw | loss "
          "| largest gap |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    worst = 0.0
    shown = 0
    for centre in sorted(buckets):
        folds = buckets[centre]["folds"]
        n = sum(f[0] for f in folds.values())
        if n < args.enough:
            continue
        shown += 1
        cells = []
        gap = 0.0
        for i in range(3):
            observed = 100.0 * sum(f[i + 1] for f in folds.values()) / n
            predicted = buckets[centre]["predicted"][i] / n
            # the spread of the groups' rates around the whole (each group weighted by its
            # positions): a standard error that counts each game's positions as the one
            # result they share
            k = len(folds)
            spread = sum(f[0] * (100.0 * f[i + 1] / f[0] - observed) ** 2
                         for f in folds.values()) / n
            error = math.sqrt(spread / (k - 1)) if k > 1 else float("nan")
            cells.append("%.1f / %.1f ± %.1f" % (predicted, observed, error))
            gap = max(gap, abs(predicted - observed))
        worst = max(worst, gap)
        low, high = centre - args.width // 2, centre + args.width // 2
        print("| %d..%d | %d | %d | %s | %s | %s | %.1f%s |" % (
            low, high, n, len(folds), cells[0], cells[1], cells[2], gap,
            "" if gap <= args.tolerance else " (over %g)" % args.tolerance))
    print("\n%d buckets of at least %d positions; largest gap %.1f points" %
          (shown, args.enough, worst))
    return 0 if worst <= args.tolerance else 1


POINT_SCORES = (0, 25, 50, 100, 200, 300, 500)
POINT_MATERIALS = (78, 58, 40, 24, 10, 4)


def points(args):
    bounds = material_bounds()
    a_coefficients, b_coefficients = read_constants()
    print("| material | " + " | ".join("%d cp" % x for x in POINT_SCORES) + " |")
    print("|---:|" + "---:|" * len(POINT_SCORES))
    for material in POINT_MATERIALS:
        cells = ["%d %d %d" % per_mille(x, material, a_coefficients, b_coefficients, bounds)
                 for x in POINT_SCORES]
        print("| %d | %s |" % (material, " | ".join(cells)))
    print()
    for material in POINT_MATERIALS:
        for x in (-300, 35, 150):
            print("{%d, %d, {%d, %d, %d}}," % ((x, material) + per_mille(
                x, material, a_coefficients, b_coefficients, bounds)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    p = commands.add_parser("play")
    p.add_argument("--match", default=os.path.join(ROOT, "build/release/tools/match/morvek-match"))
    p.add_argument("--engine", default=os.path.join(ROOT, "build/release/morvek"))
    p.add_argument("--games", type=int, default=1200)
    p.add_argument("--tc", default="1+0.01")
    p.add_argument("--openings", default=os.path.join(ROOT, "tools/match/random_openings.epd"))
    p.add_argument("--cores", required=True, help="one game per core, e.g. 7,8")
    p.add_argument("--out", required=True, help="the position table")
    p.add_argument("--pgn")
    p = commands.add_parser("collect")
    p.add_argument("tables", nargs="+")
    p.add_argument("--extra", action="append", default=[],
                   help="a table of games all held out from the fit (set \"extra\")")
    p.add_argument("--out")
    p.add_argument("--note", action="append", default=[], help="a comment line for the file")
    p = commands.add_parser("fit")
    p.add_argument("--data", default=DEFAULT_DATA)
    p.add_argument("--restarts", type=int, default=4)
    p.add_argument("--degree", type=int, default=3, help="of the polynomials a(t) and b(t)")
    p.add_argument("--material-min", type=int,
                   help="the lower clamp of the material (default: the header's)")
    p.add_argument("--write", action="store_true")
    p = commands.add_parser("check")
    p.add_argument("--data", default=DEFAULT_DATA)
    p.add_argument("--set", default="check")
    p.add_argument("--width", type=int, default=100, help="score bucket width (cp)")
    p.add_argument("--enough", type=int, default=1000, help="positions a bucket needs")
    p.add_argument("--tolerance", type=float, default=3.0, help="percentage points")
    commands.add_parser("points")
    args = parser.parse_args()
    run = {"play": play, "collect": collect, "fit": fit, "check": check, "points": points}
    return run[args.command](args) or 0


if __name__ == "__main__":
    sys.exit(main())
