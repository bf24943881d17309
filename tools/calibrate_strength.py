#!/usr/bin/env python3
"""Calibration of UCI_Elo: plays the matches the scale rests on and fits the node budget.

The scale: Morvek at UCI_Elo E scores 50% against Stockfish (Debian's, UCI_LimitStrength) at
UCI_Elo E, one thread each, 10+0.1, Hash 16, Morvek with Move Overhead 20. Below Stockfish's
range (1350) a level is measured against Morvek's own calibrated levels.

  play   one match, appended as a row to the data file:
           --elo E --stockfish S    Morvek at E against Stockfish at S
           --elo E --morvek E2      Morvek at E against Morvek at E2
           --full --stockfish S     Morvek at full strength against Stockfish at S
  table  prints the data file as a Markdown table.
  fit    reads the data file and fits the strength of the levels (two straight pieces that
         meet at 1350); --write puts the mapping from UCI_Elo to level into
         src/frontend/strength.h.

Every heavy run goes through taskset on the cores given with --cores.
"""

import argparse
import datetime
import math
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
STRENGTH_HEADER = os.path.join(ROOT, "src", "frontend", "strength.h")
DEFAULT_DATA = os.path.join(ROOT, "tools", "strength_calibration.tsv")
COLUMNS = ["date", "build", "tc", "concurrency", "engine1", "engine2", "level1", "level2", "games",
           "wins", "draws", "losses", "score_pct", "elo_diff", "elo_error95", "faults", "cores",
           "openings"]


KNOT = 1350  # below it Stockfish's scale ends and the mapping has a slope of its own


def read_constants(header=STRENGTH_HEADER):
    text = open(header).read()
    def constant(name, default=None):
        found = re.search(r"%s = ([-0-9.]+);" % name, text)
        return float(found.group(1)) if found else default
    per_elo = constant("LEVEL_PER_ELO")
    # builds before the two pieces went on with one slope
    return constant("LEVEL_AT_1500"), per_elo, constant("LEVEL_PER_ELO_BELOW_1350", per_elo)


def level_of(elo, constants):
    # the engine's own rule: strengthLevel in src/frontend/strength.cpp
    at1500, per_elo, per_elo_below = constants
    if elo >= KNOT:
        return at1500 + (elo - 1500) * per_elo
    return at1500 + (KNOT - 1500) * per_elo + (elo - KNOT) * per_elo_below


def build_name(binary):
    # a binary kept under its commit's name (morvek-<commit>) is that build, whatever the
    # worktree has moved on to
    named = re.match(r"morvek-([0-9a-f]{7,40})$", os.path.basename(binary))
    if named:
        return "%s %s" % (named.group(1), os.path.basename(binary))
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True).stdout.strip()
    dirty = subprocess.run(["git", "-C", ROOT, "status", "--porcelain", "--untracked-files=no",
                            "--", "src"], capture_output=True, text=True).stdout.strip()
    return "%s%s %s" % (commit, "+changes" if dirty else "", os.path.basename(binary))


def elo_estimate(wins, draws, losses):
    """Elo difference from the score and its 95% error bar, from the games' own spread of
    results (normal approximation, carried to Elo by the slope of the logistic curve); the
    bar stays finite where the score's bar would reach 0% or 100%."""
    games = wins + draws + losses
    score = (wins + 0.5 * draws) / games
    if score <= 0 or score >= 1:
        return ("-inf" if score <= 0 else "+inf"), "inf"
    variance = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2
                + losses * score ** 2) / games
    elo = -400 * math.log10(1 / score - 1)
    slope = 400 / (math.log(10) * score * (1 - score))
    return "%+.1f" % elo, "%.1f" % (1.96 * math.sqrt(variance / games) * slope)


def parse_summary(output):
    wins, draws, losses = map(int, re.search(
        r"engine1: (\d+) wins, (\d+) draws, (\d+) losses", output).groups())
    faults = []
    for label in ("illegal moves", "time losses", "crashes", "hangs"):
        counts = re.search(r"%s: engine1 (\d+), engine2 (\d+)" % label, output)
        if counts and (counts.group(1) != "0" or counts.group(2) != "0"):
            faults.append("%s %s/%s" % (label, counts.group(1), counts.group(2)))
    games = wins + draws + losses
    return {"games": games, "wins": wins, "draws": draws, "losses": losses,
            "score_pct": "%.1f" % (100.0 * (wins + 0.5 * draws) / games if games else 0),
            "elo_diff": elo_estimate(wins, draws, losses)[0],
            "elo_error95": elo_estimate(wins, draws, losses)[1],
            "faults": ", ".join(faults) if faults else "none"}


def append_row(path, row):
    new = not os.path.exists(path)
    with open(path, "a") as out:
        if new:
            out.write("# UCI_Elo calibration matches, written by tools/calibrate_strength.py play.\n")
            out.write("# elo_diff is engine1 minus engine2 with its 95% error bar; level1 and\n")
            out.write("# level2 are the Morvek levels played (- for none). build is the\n")
            out.write("# commit of the source (+changes: src/ differed from it) and the binary.\n")
            out.write("\t".join(COLUMNS) + "\n")
        out.write("\t".join(str(row[c]) for c in COLUMNS) + "\n")


def core_count(cores):
    """The number of processors in a taskset list such as 1-14 or 2,4,6."""
    count = 0
    for part in cores.split(","):
        first, _, last = part.partition("-")
        count += int(last) - int(first) + 1 if last else 1
    return count


def play(args):
    constants = read_constants()
    binary = os.path.abspath(args.morvek_binary)
    command = ["taskset", "-c", args.cores, args.match, "--engine1", binary,
               "--option", "Hash=16", "--option1", "Move Overhead=20", "--tc", args.tc,
               "--games", str(args.games), "--openings", args.openings,
               "--concurrency", str(args.concurrency)]
    if args.pgn:
        command += ["--pgn", args.pgn]
    if args.full:
        engine1 = "morvek full strength"
        level1 = "-"
    else:
        command += ["--option1", "UCI_LimitStrength=true", "--option1", "UCI_Elo=%d" % args.elo]
        engine1 = "morvek UCI_Elo %d" % args.elo
        level1 = "%.1f" % level_of(args.elo, constants)
    if args.stockfish is not None:
        command += ["--engine2", args.stockfish_binary, "--option2", "UCI_LimitStrength=true",
                    "--option2", "UCI_Elo=%d" % args.stockfish]
        engine2 = "stockfish UCI_Elo %d" % args.stockfish
        level2 = "-"
    else:
        command += ["--engine2", binary, "--option2", "Move Overhead=20",
                    "--option2", "UCI_LimitStrength=true", "--option2", "UCI_Elo=%d" % args.morvek]
        engine2 = "morvek UCI_Elo %d" % args.morvek
        level2 = "%.1f" % level_of(args.morvek, constants)
    started = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    build = build_name(binary)
    result = subprocess.run(command, capture_output=True, text=True)
    sys.stdout.write(result.stdout[result.stdout.find("--- summary ---"):])
    if result.returncode != 0 or "--- summary ---" not in result.stdout:
        sys.stderr.write(result.stderr)
        sys.exit("the match did not finish")
    row = parse_summary(result.stdout)
    row.update({"date": started, "build": build, "tc": args.tc,
                "concurrency": args.concurrency, "engine1": engine1, "engine2": engine2,
                "level1": level1, "level2": level2, "cores": core_count(args.cores),
                "openings": os.path.basename(args.openings)})
    append_row(args.data, row)


def read_rows(path):
    rows = []
    header = None
    for line in open(path):
        if line.startswith("#") or not line.strip():
            continue
        fields = line.rstrip("\n").split("\t")
        if header is None:
            header = fields
            continue
        rows.append(dict(zip(header, fields)))
    return rows


def weighted_rows(args):
    for row in read_rows(args.data):
        if args.since and row["date"] < args.since:
            continue
        if args.openings and row.get("openings") != args.openings:
            continue
        if row["level1"] == "-" or row["elo_error95"] == "inf":
            continue
        yield row, 1.0 / max(float(row["elo_error95"]), 1.0) ** 2


def fit(args):
    """Fits the strength of the levels in two straight pieces that meet at the strength 1350.
    Above: strength = p + q * level, from the matches against Stockfish (a match at S gives the
    level's strength as S plus the difference) and those between two levels above the knot (the
    difference of their strengths); weighted least squares in p and q. Below: strength = 1350 +
    r * (level - knot level), from the matches between levels of which one at least lies below
    it, with the upper piece for a level above. The inverse is the new mapping."""
    equations = []  # (coefficient of p, coefficient of q, right-hand side, weight)
    for row, weight in weighted_rows(args):
        level1 = float(row["level1"])
        diff = float(row["elo_diff"])
        opponent = int(row["engine2"].split()[-1])
        if row["level2"] == "-":
            equations.append((1.0, level1, opponent + diff, weight))
            print("%s (level %s): %.0f +/- %s against %s, %s games" % (
                row["engine1"], row["level1"], opponent + diff, row["elo_error95"],
                row["engine2"], row["games"]))
        else:
            print("%s (level %s) - %s (level %s): %s +/- %s, %s games" % (
                row["engine1"], row["level1"], row["engine2"], row["level2"], row["elo_diff"],
                row["elo_error95"], row["games"]))
            elo1 = int(row["engine1"].split()[-1])
            if elo1 >= KNOT and opponent >= KNOT:
                equations.append((0.0, level1 - float(row["level2"]), diff, weight))
    full = []
    for row in read_rows(args.data):
        if row["engine1"] == "morvek full strength" and row["elo_error95"] != "inf":
            opponent = int(row["engine2"].split()[-1])
            full.append((opponent + float(row["elo_diff"]), float(row["elo_error95"])))
            print("full strength: %.0f +/- %s against %s, %s games (%s)" % (
                opponent + float(row["elo_diff"]), row["elo_error95"], row["engine2"],
                row["games"], row["date"]))
    if full:
        weights = [1 / error ** 2 for _, error in full]
        mean = sum(w * elo for w, (elo, _) in zip(weights, full)) / sum(weights)
        print("full strength, weighted mean: %.0f +/- %.0f: the top of UCI_Elo is %d" % (
            mean, 1 / math.sqrt(sum(weights)), int(mean // 50 * 50)))
    if sum(1 for a, _, _, _ in equations if a) < 1 or len(equations) < 2:
        sys.exit("not enough finite results to fit: play more games")
    saa = sum(w * a * a for a, b, y, w in equations)
    sab = sum(w * a * b for a, b, y, w in equations)
    sbb = sum(w * b * b for a, b, y, w in equations)
    say = sum(w * a * y for a, b, y, w in equations)
    sby = sum(w * b * y for a, b, y, w in equations)
    determinant = saa * sbb - sab * sab
    if abs(determinant) < 1e-12:
        sys.exit("the results do not fix both constants: play at two levels at least")
    p = (say * sbb - sby * sab) / determinant
    q = (saa * sby - sab * say) / determinant
    if q <= 0:
        sys.exit("strength does not rise with the level in these results: play more games")
    knot_level = (KNOT - p) / q
    per_elo = 1 / q
    at1500 = (1500 - p) / q
    print("above %d: strength = %.1f + %.4f * level; level %.1f at %d" % (KNOT, p, q,
                                                                        knot_level, KNOT))

    # below: S(level) = KNOT + r * (level - knot_level) for a level under the knot level
    def strength_terms(level):  # (constant, coefficient of r)
        if level >= knot_level:
            return p + q * level, 0.0
        return KNOT, level - knot_level
    srr = sry = 0.0
    for row, weight in weighted_rows(args):
        if row["level2"] == "-":
            continue
        elo1, elo2 = int(row["engine1"].split()[-1]), int(row["engine2"].split()[-1])
        if elo1 >= KNOT and elo2 >= KNOT:
            continue
        if args.lower_since and row["date"] < args.lower_since:
            continue
        # the levels played, seen through the new upper piece where they lie above it
        c1, r1 = strength_terms(float(row["level1"]))
        c2, r2 = strength_terms(float(row["level2"]))
        coefficient, target = r1 - r2, float(row["elo_diff"]) - (c1 - c2)
        srr += weight * coefficient * coefficient
        sry += weight * coefficient * target
    per_elo_below = per_elo
    if srr > 0 and sry > 0:
        per_elo_below = srr / sry  # 1 / r
        print("below %d: strength = %d + %.4f * (level - %.1f)" % (KNOT, KNOT, 1 / per_elo_below,
                                                                   knot_level))
    else:
        print("below %d: no usable matches between levels; the upper slope goes on" % KNOT)
    constants = (at1500, per_elo, per_elo_below)
    print("mapping: LEVEL_AT_1500 = %.1f, LEVEL_PER_ELO = %.4f, LEVEL_PER_ELO_BELOW_1350 = %.4f"
          % constants)
    for elo in range(1000, 2401, 100):
        print("  UCI_Elo %d: level %.0f" % (elo, level_of(elo, constants)))
    if args.write:
        text = open(STRENGTH_HEADER).read()
        for name, value, digits in (("LEVEL_AT_1500", at1500, 1), ("LEVEL_PER_ELO", per_elo, 4),
                                    ("LEVEL_PER_ELO_BELOW_1350", per_elo_below, 4)):
            text = re.sub(r"%s = [-0-9.]+;" % name, "%s = %.*f;" % (name, digits, value), text)
        open(STRENGTH_HEADER, "w").write(text)
        print("written to %s: rebuild, then play the checks" % STRENGTH_HEADER)


def table(args):
    """The data file as a Markdown table, for docs/strength.md."""
    print("| date | build | engine1 | engine2 | openings | games | +/=/- | score "
          "| Elo difference (95%) | games at once | cores | faults |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for row in read_rows(args.data):
        if args.since and row["date"] < args.since:
            continue
        print("| %s | %s | %s | %s | %s | %s | +%s =%s -%s | %s%% | %s ± %s | %s | %s | %s |" % (
            row["date"], row["build"].split()[0], row["engine1"], row["engine2"],
            row.get("openings", "-"), row["games"], row["wins"], row["draws"], row["losses"],
            row["score_pct"], row["elo_diff"], row["elo_error95"], row["concurrency"],
            row.get("cores", "-"), row["faults"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", default=DEFAULT_DATA, help="the table of match results")
    commands = parser.add_subparsers(dest="command", required=True)
    play_parser = commands.add_parser("play", help="play one calibration match")
    play_parser.add_argument("--elo", type=int, help="Morvek's UCI_Elo")
    play_parser.add_argument("--full", action="store_true", help="Morvek at full strength")
    rival = play_parser.add_mutually_exclusive_group(required=True)
    rival.add_argument("--stockfish", type=int, help="Stockfish's UCI_Elo")
    rival.add_argument("--morvek", type=int, help="the UCI_Elo of a Morvek opponent")
    play_parser.add_argument("--games", type=int, default=20)
    play_parser.add_argument("--tc", default="10+0.1")
    play_parser.add_argument("--concurrency", type=int, default=1)
    play_parser.add_argument("--cores", required=True, help="taskset core list")
    play_parser.add_argument("--pgn")
    play_parser.add_argument("--morvek-binary", default=os.path.join(ROOT, "build/release/morvek"))
    play_parser.add_argument("--stockfish-binary", default="/usr/games/stockfish")
    play_parser.add_argument("--match", default=os.path.join(
        ROOT, "build/release/tools/match/morvek-match"))
    play_parser.add_argument("--openings", default=os.path.join(ROOT, "tools/match/openings.epd"))
    fit_parser = commands.add_parser("fit", help="fit the node budget to the results")
    fit_parser.add_argument("--since", help="only rows from this date on (YYYY-MM-DD HH:MM)")
    fit_parser.add_argument("--lower-since", help="only rows from this date on for the piece "
                            "below 1350 (after a change of the design of the lowest levels)")
    fit_parser.add_argument("--openings", help="only rows of this opening set (its file name)")
    fit_parser.add_argument("--write", action="store_true", help="update strength.h")
    table_parser = commands.add_parser("table", help="print the data file as a Markdown table")
    table_parser.add_argument("--since", help="only rows from this date on (YYYY-MM-DD HH:MM)")
    args = parser.parse_args()
    if args.command == "play":
        if args.full == (args.elo is not None):
            parser.error("play needs either --elo or --full")
        if args.full and args.morvek is not None:
            parser.error("--full plays against Stockfish")
        play(args)
    elif args.command == "fit":
        fit(args)
    else:
        table(args)


if __name__ == "__main__":
    main()
