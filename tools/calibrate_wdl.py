#!/usr/bin/env python3
"""Fit of Morvek's win/draw/loss model (src/analysis/win_draw_loss.cpp) to its own games.

The model: at a score of x centipawns (the side to move's view) with material m on the board
(both sides, 1 3 3 5 9 from pawn to queen, clamped to 0..78) the side to move wins with
kept / (1 + exp((a - x) / b)) and loses with the same at -x; the draw takes the rest. At a score
of exactly 0 (mostly a draw the search has found) the draw is zero-draw, the rest shared evenly.
a, b, kept and zero-draw are fitted at KNOTS of material, linear between them.

  play     plays the self-play games of the fit with morvek-match (--positions), pinned with
           taskset to --cores, one game per core.
  collect  reads the match driver's position tables and writes the compact data file: counts
           of wins, draws and losses of the side to move by material (banded above BANDS_FROM)
           and score cell (see score_cell), each position in the "fit" or the "check" set by its
           game: the games of every fifth opening pair (game numbers 9-10, 19-20, ...) are held
           out. Tables given with --check go whole to "check", those with --extra (games of
           another match) to a set of their own, "extra", for a check on games the fit has
           never seen in any form. The checks' games are cut into FOLDS groups, so that the check
           can tell how much the observed rates vary from one group of games to another (the
           positions of one game share its result, so they vary far more than independent
           positions would), and the file also counts the games behind each check bucket.
  fit      fits the constants on the "fit" rows; --write puts them into the C++ source.
  check    compares the model with the "check" rows: predicted and observed rates by score
           bucket, as a Markdown table; a bucket counts with --enough positions from
           --enough-games games, and the exit status is 0 only if every one is within
           --tolerance points.
  cross-validate  scores knot sets on the fitted games of position tables: fit on all folds
           of opening pairs but one, the log-likelihood of the one left, each in turn.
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

SCORE_STEP = 10     # centipawns per score cell of the data file (a score of 0 has its own)
WIDE_FROM = 150     # from here on out the cells are twice as wide
BANDS_FROM = 17     # material from here up is kept in bands of three
MATERIAL_MAX = 78
CHECK_WIDTH = 100   # centipawns per score bucket of the check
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


ARRAYS = ("WDL_KNOTS", "WDL_A", "WDL_B", "WDL_KEPT", "WDL_ZERO_DRAW")


def read_constants(source=MODEL_SOURCE):
    """The model's tables: knots (material) and a, b, kept and zero-draw at each knot."""
    text = open(source).read()
    model = {}
    for name in ARRAYS:
        found = re.search(r"%s\[\] = \{([^}]*)\};" % name, text)
        model[name] = [float(v) for v in found.group(1).split(",")]
    return model


def interpolate(knots, values, material):
    """Piecewise linear through the knots, flat beyond the first and the last."""
    if material <= knots[0]:
        return values[0]
    for i in range(1, len(knots)):
        if material <= knots[i]:
            share = (material - knots[i - 1]) / (knots[i] - knots[i - 1])
            return values[i - 1] + share * (values[i] - values[i - 1])
    return values[-1]


def logistic(z):
    if z < -700:
        return 0.0
    if z > 700:
        return 1.0
    return 1.0 / (1.0 + math.exp(-z))


def chances(x, material, model, bounds):
    """Win, draw and loss probabilities of the side to move, as the engine computes them."""
    m = min(max(material, bounds[0]), bounds[1])
    knots = model["WDL_KNOTS"]
    if x == 0:
        draw = interpolate(knots, model["WDL_ZERO_DRAW"], m)
        return (1.0 - draw) / 2, draw, (1.0 - draw) / 2
    a = interpolate(knots, model["WDL_A"], m)
    b = interpolate(knots, model["WDL_B"], m)
    kept = interpolate(knots, model["WDL_KEPT"], m)
    win = kept * logistic((x - a) / b)
    loss = kept * logistic((-x - a) / b)
    return win, 1.0 - win - loss, loss


def per_mille(x, material, model, bounds):
    """The engine's integer rounding (winDrawLoss)."""
    win, _, loss = chances(x, material, model, bounds)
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


def score_cell(cp):
    # exactly 0 keeps a cell of its own: it is the engine's draw verdict, not a point on the curve
    if cp == 0:
        return 0
    size = abs(cp)
    if size < WIDE_FROM:
        middle = size // SCORE_STEP * SCORE_STEP + SCORE_STEP // 2
    else:
        # the curves change slowly out there: wider cells keep the file small
        middle = WIDE_FROM + (size - WIDE_FROM) // (2 * SCORE_STEP) * 2 * SCORE_STEP + SCORE_STEP
    return middle if cp > 0 else -middle


def material_cell(material):
    # exact in the endings, where the curves change fast; above, bands of three by their middle
    # (17..19 as 18, ..., 77..79 as 78), and more than 78 (promotions) as 78, as the model has it
    material = min(material, MATERIAL_MAX)
    if material < BANDS_FROM:
        return material
    return material - (material - MATERIAL_MAX + 1) % 3 + 1


def bucket_of(cell):
    return int(math.floor((cell + CHECK_WIDTH / 2) / CHECK_WIDTH)) * CHECK_WIDTH


def read_positions(path, skipped=None):
    """The positions of a morvek-match --positions table the model learns from, as (game,
    material, centipawns, result for the side to move); skipped[0] counts the others."""
    with open(path) as table:
        header = table.readline().rstrip("\n").split("\t")
        column = {name: i for i, name in enumerate(header)}
        for line in table:
            row = line.rstrip("\n").split("\t")
            score = row[column["score"]].split()
            if (row[column["end"]] not in KEPT_ENDS or len(score) != 2 or score[0] != "cp"
                    or abs(int(score[1])) > SCORE_LIMIT):
                if skipped is not None:
                    skipped[0] += 1
                continue
            result = int(row[column["result"]])
            if row[column["side"]] == "b":
                result = -result
            yield int(row[column["game"]]), int(row[column["material"]]), int(score[1]), result


def collect(args):
    cells = {}  # (set, fold, material, score) -> [wins, draws, losses] of the side to move
    games = {}  # (set, bucket) -> the games with a position in it, by (table, game)
    kept = 0
    tables = ([(path, "split") for path in args.tables] + [(path, "check") for path in args.check]
              + [(path, "extra") for path in args.extra])
    skipped = [0]
    for number, (path, kind) in enumerate(tables):
        for game, material, cp, result in read_positions(path, skipped):
            part = kind if kind != "split" else "check" if held_out(game) else "fit"
            # only the checks need the groups
            key = (part, fold(game) if part != "fit" else 0, material_cell(material),
                   score_cell(cp))
            counts = cells.setdefault(key, [0, 0, 0])
            counts[1 - result] += 1
            games.setdefault((part, bucket_of(key[3])), set()).add((number, game))
            kept += 1
    dropped = skipped[0]
    out = open(args.out, "w") if args.out else sys.stdout
    out.write("# Morvek's self-play positions for the win/draw/loss model, written by\n"
              "# tools/calibrate_wdl.py collect from morvek-match --positions tables.\n")
    for note in args.note:
        out.write("# %s\n" % note)
    out.write("# Side to move's wins, draws and losses by material (exact below %d, above in\n"
              "# bands of three by their middle, %d for %d..%d) and score cell (cp: 0 for a\n"
              "# score of exactly 0, else the middle of its cell: %d cp wide, 5 for 1..9, -15\n"
              "# for -10..-19, and %d wide from %d on, 160 for 150..169); set: fit, check for\n"
              "# the games held out, extra for a match played only to check the model; fold: a\n"
              "# group of the checks' games. The lines after them: the number of games with a\n"
              "# position in each %d cp score bucket of the checks.\n"
              % (BANDS_FROM, BANDS_FROM + 1, BANDS_FROM, BANDS_FROM + 2, SCORE_STEP,
                 2 * SCORE_STEP, WIDE_FROM, CHECK_WIDTH))
    out.write("set\tfold\tmaterial\tscore\twins\tdraws\tlosses\n")
    for key in sorted(cells):
        out.write("%s\t%d\t%d\t%d\t%d\t%d\t%d\n" % (key + tuple(cells[key])))
    out.write("games\tset\tbucket\tgames\n")
    for part, bucket in sorted(games):
        if part != "fit":
            out.write("games\t%s\t%d\t%d\n" % (part, bucket, len(games[(part, bucket)])))
    print("%d positions kept, %d left out" % (kept, dropped), file=sys.stderr)


def read_games(path, wanted):
    """The games with a position in each CHECK_WIDTH bucket of one set."""
    found = {}
    with open(path) as data:
        for line in data:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "games" and fields[1] == wanted:
                found[int(fields[2])] = int(fields[3])
    return found


def read_data(path, wanted, with_folds=False):
    """The rows of one set as (material, score, wins, draws, losses), the folds merged; with
    with_folds as (fold, material, score, wins, draws, losses)."""
    cells = {}
    with open(path) as data:
        for line in data:
            if line.startswith("#") or line.startswith("set\t") or line.startswith("games\t"):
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

def cell_log_likelihood(rows, model, bounds):
    total = 0.0
    for material, score, wins, draws, losses in rows:
        win, draw, loss = chances(score, material, model, bounds)
        for count, p in ((wins, win), (draws, draw), (losses, loss)):
            if count:
                total += count * math.log(max(p, 1e-12))
    return total


def sound(model):
    return (all(b >= 10 for b in model["WDL_B"]) and all(0 < k <= 1 for k in model["WDL_KEPT"])
            and all(0 <= d <= 0.98 for d in model["WDL_ZERO_DRAW"]))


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


# Chosen by cross-validation on the fitted games (cross-validate): exact knots through the
# endings, where each material is a few typical endings of its own, and few in the middlegame.
KNOTS = (2, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 20, 40, 78)
# the knots below this material fit the share of wins kept; from it up (middlegames) it is 1
KEPT_BELOW = 40


def fit_model(rows, knots, bounds, sweeps, report=None):
    """The model's tables fitted to rows (material, score, wins, draws, losses)."""
    n = len(knots)
    model = {"WDL_KNOTS": knots, "WDL_A": [100.0] * n, "WDL_B": [100.0] * n,
             "WDL_KEPT": [0.99] * n, "WDL_ZERO_DRAW": [0.5] * n}
    # a knot moves the curves only between its neighbours: fit one knot at a time on the rows
    # there, and go round the knots until the likelihood settles
    def near(i):
        low = knots[i - 1] if i > 0 else -1
        high = knots[i + 1] if i + 1 < n else 1e9
        return [r for r in rows if low < min(max(r[0], bounds[0]), bounds[1]) < high]
    nearby = [near(i) for i in range(n)]
    zero = [[r for r in cells if r[1] == 0] for cells in nearby]
    curve = [[r for r in cells if r[1] != 0] for cells in nearby]
    for sweep in range(sweeps):
        for i in range(n):
            free = 3 if knots[i] < KEPT_BELOW else 2
            def cost(p):
                model["WDL_A"][i], model["WDL_B"][i] = p[0], p[1]
                model["WDL_KEPT"][i] = p[2] if free == 3 else 1.0
                if not sound(model):
                    return 1e300
                return -cell_log_likelihood(curve[i], model, bounds)
            start = [model["WDL_A"][i], model["WDL_B"][i], model["WDL_KEPT"][i]][:free]
            best, _ = nelder_mead(cost, start, [30.0, 20.0, -0.01][:free])
            cost(best)
            def zero_cost(p):
                model["WDL_ZERO_DRAW"][i] = p[0]
                if not sound(model):
                    return 1e300
                return -cell_log_likelihood(zero[i], model, bounds)
            best, _ = nelder_mead(zero_cost, [model["WDL_ZERO_DRAW"][i]], [0.05])
            model["WDL_ZERO_DRAW"][i] = best[0]
        if report:
            report(sweep, model)
    return model


def fit(args):
    bounds = material_bounds()
    rows = read_data(args.data, "fit")
    positions = sum(r[2] + r[3] + r[4] for r in rows)
    def report(sweep, model):
        value = cell_log_likelihood(rows, model, bounds)
        print("sweep %d: log-likelihood per position %.5f" % (sweep + 1, value / positions),
              file=sys.stderr)
    model = fit_model(rows, [float(k) for k in KNOTS], bounds, args.sweeps, report)
    value = cell_log_likelihood(rows, model, bounds)
    print("positions %d, log-likelihood per position %.5f" % (positions, value / positions))
    for name in ARRAYS:
        print("%s %s" % (name, ", ".join(format_value(name, v) for v in model[name])))
    if args.write:
        text = open(MODEL_SOURCE).read()
        for name in ARRAYS:
            text = re.sub(r"%s\[\] = \{[^}]*\};" % name, "%s[] = {%s};" % (
                name, ", ".join(format_value(name, v) for v in model[name])), text)
        open(MODEL_SOURCE, "w").write(text)
        print("wrote %s" % MODEL_SOURCE)


# --- cross-validate ---------------------------------------------------------------------------

def cross_validate(args):
    """Each knot set's log-likelihood per position on games it was not fitted on: the fitted
    games of the tables (as collect splits them) cut into FOLDS by opening pair, each fold
    scored by the model fitted on the others."""
    bounds = material_bounds()
    folds = [{} for _ in range(args.folds)]
    for path in args.tables:
        for game, material, cp, result in read_positions(path):
            if held_out(game):
                continue
            cells = folds[(game - 1) // 2 % args.folds]
            counts = cells.setdefault((material_cell(material), score_cell(cp)), [0, 0, 0])
            counts[1 - result] += 1
    def rows_of(chosen):
        merged = {}
        for k in chosen:
            for key, counts in folds[k].items():
                total = merged.setdefault(key, [0, 0, 0])
                for i in range(3):
                    total[i] += counts[i]
        return [key + tuple(counts) for key, counts in sorted(merged.items())]
    for spec in args.knots:
        knots = [float(k) for k in spec.split(",")]
        total = positions = 0
        for k in range(args.folds):
            model = fit_model(rows_of([j for j in range(args.folds) if j != k]), knots, bounds,
                              args.sweeps)
            test = rows_of([k])
            total += cell_log_likelihood(test, model, bounds)
            positions += sum(r[2] + r[3] + r[4] for r in test)
        print("knots %s: log-likelihood per held-out position %.5f" % (spec, total / positions),
              flush=True)


def format_value(name, value):
    return "%d" % value if name == "WDL_KNOTS" else "%.2f" % value if name in (
        "WDL_A", "WDL_B") else "%.4f" % value


# --- check ------------------------------------------------------------------------------------

def check(args):
    bounds = material_bounds()
    model = read_constants()
    rows = read_data(args.data, args.set, with_folds=True)
    games = read_games(args.data, args.set)
    # by bucket centre: per fold [positions, wins, draws, losses], and the predicted sums
    buckets = {}
    for part_fold, material, score, wins, draws, losses in rows:
        n = wins + draws + losses
        centre = bucket_of(score)
        w, d, l = per_mille(score, material, model, bounds)
        bucket = buckets.setdefault(centre, {"folds": {}, "predicted": [0.0, 0.0, 0.0]})
        counts = bucket["folds"].setdefault(part_fold, [0, 0, 0, 0])
        for i, v in enumerate((n, wins, draws, losses)):
            counts[i] += v
        for i, v in enumerate((w, d, l)):
            bucket["predicted"][i] += n * v / 10.0
    print("| score (cp) | positions | games | games' groups | win: model / games (± s.e.) | draw | loss "
          "| largest gap |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    worst = 0.0
    shown = within = 0
    for centre in sorted(buckets):
        folds = buckets[centre]["folds"]
        n = sum(f[0] for f in folds.values())
        if n < args.enough or games.get(centre, 0) < args.enough_games:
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
        within += gap <= args.tolerance
        low, high = centre - CHECK_WIDTH // 2, centre + CHECK_WIDTH // 2
        print("| %d..%d | %d | %d | %d | %s | %s | %s | %.1f%s |" % (
            low, high, n, games.get(centre, 0), len(folds), cells[0], cells[1], cells[2], gap,
            "" if gap <= args.tolerance else " (over %g)" % args.tolerance))
    print("\n%d buckets of at least %d positions from at least %d games; %d within %g points;"
          " largest gap %.1f points" % (shown, args.enough, args.enough_games, within,
                                        args.tolerance, worst))
    return 0 if worst <= args.tolerance else 1


POINT_SCORES = (0, 25, 50, 100, 200, 300, 500)
POINT_MATERIALS = (78, 58, 40, 24, 10, 4)


def points(args):
    bounds = material_bounds()
    model = read_constants()
    print("| material | " + " | ".join("%d cp" % x for x in POINT_SCORES) + " |")
    print("|---:|" + "---:|" * len(POINT_SCORES))
    for material in POINT_MATERIALS:
        cells = ["%d %d %d" % per_mille(x, material, model, bounds)
                 for x in POINT_SCORES]
        print("| %d | %s |" % (material, " | ".join(cells)))
    print()
    for material in POINT_MATERIALS:
        for x in (-300, 0, 35, 150):
            print("{%d, %d, {%d, %d, %d}}," % ((x, material) + per_mille(
                x, material, model, bounds)))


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
    p.add_argument("--check", action="append", default=[],
                   help="a table of games all held out from the fit (set \"check\")")
    p.add_argument("--extra", action="append", default=[],
                   help="a table of games all held out from the fit (set \"extra\")")
    p.add_argument("--out")
    p.add_argument("--note", action="append", default=[], help="a comment line for the file")
    p = commands.add_parser("fit")
    p.add_argument("--data", default=DEFAULT_DATA)
    p.add_argument("--sweeps", type=int, default=4, help="rounds over the knots")
    p.add_argument("--write", action="store_true")
    p = commands.add_parser("check")
    p.add_argument("--data", default=DEFAULT_DATA)
    p.add_argument("--set", default="check")
    p.add_argument("--enough", type=int, default=200, help="positions a bucket needs")
    p.add_argument("--enough-games", type=int, default=30,
                   help="different games a bucket's positions must come from")
    p.add_argument("--tolerance", type=float, default=3.0, help="percentage points")
    p = commands.add_parser("cross-validate")
    p.add_argument("tables", nargs="+", help="position tables split as collect splits them")
    p.add_argument("--knots", action="append", required=True,
                   help="a knot set to score, e.g. 3,10,20,40,78 (repeat for more)")
    p.add_argument("--folds", type=int, default=4)
    p.add_argument("--sweeps", type=int, default=4)
    commands.add_parser("points")
    args = parser.parse_args()
    run = {"play": play, "collect": collect, "fit": fit, "check": check, "points": points,
           "cross-validate": cross_validate}
    return run[args.command](args) or 0


if __name__ == "__main__":
    sys.exit(main())
