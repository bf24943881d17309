#!/usr/bin/env python3
"""Calibration of UCI_Elo: plays the matches the scale rests on and fits the node budget.

The scale: Morvek at UCI_Elo E scores 50% against Stockfish (Debian's, UCI_LimitStrength) at
UCI_Elo E, one thread each, 10+0.1, Hash 16, Morvek with Move Overhead 20. Below Stockfish's
range (1350) a level is measured against Morvek's own calibrated levels.

  play   one match, appended as a row to the data file:
           --elo E --stockfish S    Morvek at E against Stockfish at S
           --elo E --morvek E2      Morvek at E against Morvek at E2
           --full --stockfish S     Morvek at full strength against Stockfish at S
  fit    reads the data file and fits log2(node budget) = a + b * Elo over the limited
         rows; --write puts the new constants into src/frontend/strength.h.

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
COLUMNS = ["date", "build", "tc", "concurrency", "engine1", "engine2", "log2_nodes", "games",
           "wins", "draws", "losses", "score_pct", "elo_diff", "elo_error95", "faults"]


def read_constants(header=STRENGTH_HEADER):
    text = open(header).read()
    def constant(name):
        return float(re.search(r"%s = ([-0-9.]+);" % name, text).group(1))
    return constant("NODES_LOG2_AT_1500"), constant("NODES_LOG2_PER_ELO")


def log2_nodes(elo, constants):
    # the engine's own rule: strengthNodes in src/frontend/strength.cpp
    at1500, per_elo = constants
    return at1500 + (elo - 1500) * per_elo


def build_name(binary):
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True).stdout.strip()
    dirty = subprocess.run(["git", "-C", ROOT, "status", "--porcelain", "--untracked-files=no"],
                           capture_output=True, text=True).stdout.strip()
    return "%s%s %s" % (commit, "+changes" if dirty else "", os.path.basename(binary))


def parse_summary(output):
    wins, draws, losses = map(int, re.search(
        r"engine1: (\d+) wins, (\d+) draws, (\d+) losses", output).groups())
    elo = re.search(r"elo engine1 - engine2: (\S+) \+/- (\S+) \(95%\)", output)
    faults = []
    for label in ("illegal moves", "time losses", "crashes", "hangs"):
        counts = re.search(r"%s: engine1 (\d+), engine2 (\d+)" % label, output)
        if counts and (counts.group(1) != "0" or counts.group(2) != "0"):
            faults.append("%s %s/%s" % (label, counts.group(1), counts.group(2)))
    games = wins + draws + losses
    return {"games": games, "wins": wins, "draws": draws, "losses": losses,
            "score_pct": "%.1f" % (100.0 * (wins + 0.5 * draws) / games if games else 0),
            "elo_diff": elo.group(1), "elo_error95": elo.group(2),
            "faults": ", ".join(faults) if faults else "none"}


def append_row(path, row):
    new = not os.path.exists(path)
    with open(path, "a") as out:
        if new:
            out.write("# UCI_Elo calibration matches, written by tools/calibrate_strength.py play.\n")
            out.write("# elo_diff is engine1 minus engine2 with its 95% error bar; log2_nodes is\n")
            out.write("# engine1's node budget at its level (- at full strength).\n")
            out.write("\t".join(COLUMNS) + "\n")
        out.write("\t".join(str(row[c]) for c in COLUMNS) + "\n")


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
        nodes = "-"
    else:
        command += ["--option1", "UCI_LimitStrength=true", "--option1", "UCI_Elo=%d" % args.elo]
        engine1 = "morvek UCI_Elo %d" % args.elo
        nodes = "%.3f" % log2_nodes(args.elo, constants)
    if args.stockfish is not None:
        command += ["--engine2", args.stockfish_binary, "--option2", "UCI_LimitStrength=true",
                    "--option2", "UCI_Elo=%d" % args.stockfish]
        engine2 = "stockfish UCI_Elo %d" % args.stockfish
    else:
        command += ["--engine2", binary, "--option2", "Move Overhead=20",
                    "--option2", "UCI_LimitStrength=true", "--option2", "UCI_Elo=%d" % args.morvek]
        engine2 = "morvek UCI_Elo %d" % args.morvek
    started = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    result = subprocess.run(command, capture_output=True, text=True)
    sys.stdout.write(result.stdout[result.stdout.find("--- summary ---"):])
    if result.returncode != 0 or "--- summary ---" not in result.stdout:
        sys.stderr.write(result.stderr)
        sys.exit("the match did not finish")
    row = parse_summary(result.stdout)
    row.update({"date": started, "build": build_name(binary), "tc": args.tc,
                "concurrency": args.concurrency, "engine1": engine1, "engine2": engine2,
                "log2_nodes": nodes})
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


def fit(args):
    rows = read_rows(args.data)
    # performance of each limited level: the opponent's rating plus the measured difference;
    # a Morvek opponent counts at its nominal level (calibrated before)
    points = []
    for row in rows:
        match = re.match(r"morvek UCI_Elo (\d+)$", row["engine1"])
        opponent = re.match(r"(stockfish|morvek) UCI_Elo (\d+)$", row["engine2"])
        if not match or not opponent or row["elo_error95"] in ("inf", "nan"):
            continue
        if args.since and row["date"] < args.since:
            continue
        performance = int(opponent.group(2)) + float(row["elo_diff"])
        error = max(float(row["elo_error95"]), 1.0)
        points.append((performance, float(row["log2_nodes"]), 1.0 / error ** 2))
        print("UCI_Elo %s (log2 nodes %s): performance %.0f +/- %s against %s" % (
            match.group(1), row["log2_nodes"], performance, row["elo_error95"], row["engine2"]))
    for row in rows:
        if row["engine1"] == "morvek full strength" and row["elo_error95"] not in ("inf", "nan"):
            opponent = int(row["engine2"].split()[-1])
            print("full strength: %.0f +/- %s against %s" % (
                opponent + float(row["elo_diff"]), row["elo_error95"], row["engine2"]))
    if len(points) < 2:
        sys.exit("fewer than two limited levels with a finite result: nothing to fit")
    # weighted least squares of log2 nodes on performance
    total = sum(w for _, _, w in points)
    mean_x = sum(w * x for x, _, w in points) / total
    mean_y = sum(w * y for _, y, w in points) / total
    sxx = sum(w * (x - mean_x) ** 2 for x, _, w in points)
    sxy = sum(w * (x - mean_x) * (y - mean_y) for x, y, w in points)
    if sxx <= 0 or sxy <= 0:
        sys.exit("the points do not rise with the node budget: play more games")
    slope = sxy / sxx
    at1500 = mean_y + (1500 - mean_x) * slope
    print("fit: NODES_LOG2_AT_1500 = %.2f, NODES_LOG2_PER_ELO = %.5f (%.0f Elo per doubling)" %
          (at1500, slope, 1 / slope))
    for elo in range(1000, 3001, 250):
        print("  UCI_Elo %d: %d nodes" % (elo, 2 ** (at1500 + (elo - 1500) * slope)))
    if args.write:
        text = open(STRENGTH_HEADER).read()
        text = re.sub(r"NODES_LOG2_AT_1500 = [-0-9.]+;", "NODES_LOG2_AT_1500 = %.2f;" % at1500, text)
        text = re.sub(r"NODES_LOG2_PER_ELO = [-0-9.]+;", "NODES_LOG2_PER_ELO = %.5f;" % slope, text)
        open(STRENGTH_HEADER, "w").write(text)
        print("written to %s: rebuild, then play the checks" % STRENGTH_HEADER)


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
    fit_parser.add_argument("--write", action="store_true", help="update strength.h")
    args = parser.parse_args()
    if args.command == "play":
        if args.full == (args.elo is not None):
            parser.error("play needs either --elo or --full")
        if args.full and args.morvek is not None:
            parser.error("--full plays against Stockfish")
        play(args)
    else:
        fit(args)


if __name__ == "__main__":
    main()
