#!/usr/bin/env python3
"""How far Morvek's marks and accuracy agree with those lichess's rules give from Stockfish's.

  tools/review_agreement.py --stockfish SF.pgn (--games GAMES.pgn | --morvek ANALYSED.pgn)
                            [--engine build/release/morvek] [--nodes N | --depth N]
                            [--jobs 2] [--cores 9,10] [--save ANALYSED.pgn] [--best BEST.tsv]

SF.pgn holds the games with Stockfish's scores as [%eval] comments (tools/stockfish_evals.py);
the engine judges them by the marks' rules with `morvek analyse --judge-evals`, so the rules
have one implementation, the engine's. Morvek's own marks come from `morvek analyse` on the
same games (--games, run here, under taskset when --cores is given; --save keeps its output), or
from an output made before (--morvek).

Printed, as Markdown tables:
  - per mark: the moves both judges give it, only Stockfish's, only Morvek's;
  - agreement: of the moves either judge marks a mistake or a blunder (? or ??), the share both
    mark ? or ??; the same for any mark (?!, ? or ??);
  - the accuracy of each player in each game by both judges and the mean absolute difference.
--best (the file stockfish_evals.py --best writes) takes Stockfish's marks off the moves that
were its own best move, as lichess gives those no mark (--judge-evals cannot know them: an
[%eval] names no move), and says how many there were.
"""

import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
MARKS = {"$6": "?!", "$2": "?", "$4": "??"}
CLASSES = ["?!", "?", "??"]
EVAL = re.compile(r"\[%eval\s+([^\],\s]+)")


def read_games(text):
    """Per game: its tags and, per main-line move, (san, mark or None, eval text or None)."""
    games = []
    for block in re.split(r"\n(?=\[Event )", text.strip()):
        tags = dict(re.findall(r'^\[(\w+) "(.*)"\]$', block, re.M))
        movetext = "\n".join(l for l in block.splitlines() if not l.startswith("["))
        moves = []
        depth = 0
        i = 0
        while i < len(movetext):
            c = movetext[i]
            if c == "{":
                end = movetext.index("}", i)
                if depth == 0 and moves and moves[-1][2] is None:
                    found = EVAL.search(movetext[i:end])
                    if found:
                        moves[-1][2] = found.group(1)
                i = end + 1
                continue
            if c == ";":
                end = movetext.find("\n", i)
                i = len(movetext) if end < 0 else end
                continue
            if c == "(":
                depth += 1
            elif c == ")":
                depth -= 1
            if c in "()" or c.isspace():
                i += 1
                continue
            end = i
            while end < len(movetext) and not movetext[end].isspace() and movetext[end] not in "{}();":
                end += 1
            word = movetext[i:end]
            i = end
            if depth:
                continue
            if word.startswith("$"):
                if moves and word in MARKS and moves[-1][1] is None:
                    moves[-1][1] = MARKS[word]
            elif re.match(r"^\d+\.+$", word) or word in ("1-0", "0-1", "1/2-1/2", "*"):
                continue
            else:
                moves.append([re.sub(r"^\d+\.+", "", word), None, None])
        games.append((tags, moves))
    return games


def run(command, cores):
    if cores:
        command = ["taskset", "-c", cores] + command
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode not in (0, 3):
        sys.exit("review_agreement.py: %s failed: %s" % (" ".join(command), done.stderr))
    return done.stdout


def mover_names(tags, count):
    black_first = "FEN" in tags and tags["FEN"].split()[1] == "b"
    return [("Black" if (ply % 2 == 1) != black_first else "White") for ply in range(count)]


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "| " + " | ".join("---" for _ in header) + " |"]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--stockfish", required=True)
    parser.add_argument("--games")
    parser.add_argument("--morvek")
    parser.add_argument("--engine", default=os.path.join(ROOT, "build", "release", "morvek"))
    parser.add_argument("--nodes", type=int)
    parser.add_argument("--depth", type=int)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--cores")
    parser.add_argument("--save")
    parser.add_argument("--best")
    parser.add_argument("--per-game", action="store_true", help="the accuracy table per game")
    args = parser.parse_args()
    if (args.games is None) == (args.morvek is None):
        sys.exit("review_agreement.py: give --games or --morvek")

    reference = read_games(run([args.engine, "analyse", "--judge-evals", args.stockfish], None))
    if args.morvek:
        morvek_text = open(args.morvek).read()
    else:
        command = [args.engine, "analyse", "--jobs", str(args.jobs)]
        if args.nodes:
            command += ["--nodes", str(args.nodes)]
        if args.depth:
            command += ["--depth", str(args.depth)]
        morvek_text = run(command + [args.games], args.cores)
        if args.save:
            open(args.save, "w").write(morvek_text)
    morvek = read_games(morvek_text)
    if len(reference) != len(morvek):
        sys.exit("review_agreement.py: %d games judged from Stockfish's scores, %d by Morvek"
                 % (len(reference), len(morvek)))

    best = {}
    if args.best:
        for line in open(args.best).read().splitlines()[1:]:
            game, ply, engine_best, played = line.split("\t")
            best[(int(game), int(ply))] = engine_best == played

    counts = {c: [0, 0, 0] for c in CLASSES + ["? or ??", "any"]}
    exact = 0
    marked_best = {c: 0 for c in CLASSES}
    accuracy_rows = []
    differences = []
    for number, ((sf_tags, sf_moves), (m_tags, m_moves)) in enumerate(zip(reference, morvek), 1):
        if [m[0] for m in sf_moves] != [m[0] for m in m_moves]:
            sys.exit("review_agreement.py: game %d has other moves in the two outputs" % number)
        for ply, (sf_move, m_move) in enumerate(zip(sf_moves, m_moves), 1):
            a, b = sf_move[1], m_move[1]
            if a and best.get((number, ply)):
                marked_best[a] += 1
                a = None
            for c in CLASSES:
                if a == c or b == c:
                    counts[c][0 if a == b else (1 if a == c else 2)] += 1
            for name, members in (("? or ??", ("?", "??")), ("any", CLASSES)):
                in_a, in_b = a in members, b in members
                if in_a or in_b:
                    counts[name][0 if in_a and in_b else (1 if in_a else 2)] += 1
            if a in ("?", "??") and b == a:
                exact += 1
        for side in ("White", "Black"):
            sf_acc = sf_tags.get(side + "Accuracy")
            m_acc = m_tags.get(side + "Accuracy")
            if sf_acc is None or m_acc is None:
                continue
            differences.append(float(m_acc) - float(sf_acc))
            accuracy_rows.append((number, side, sf_tags.get(side, "?"), sf_acc, m_acc,
                                  "%.1f" % (float(m_acc) - float(sf_acc))))

    print(table(["mark", "both", "only Stockfish", "only Morvek", "Stockfish", "Morvek"],
                [(c, v[0], v[1], v[2], v[0] + v[1], v[0] + v[2]) for c, v in counts.items()]))
    print()
    serious = counts["? or ??"]
    either = sum(serious)
    any_marks = counts["any"]
    print("agreement on mistakes and blunders: %d of %d moves either judge marks ? or ?? are "
          "marked ? or ?? by both: %.1f%% (the same mark: %d)"
          % (serious[0], either, 100.0 * serious[0] / either if either else 0.0, exact))
    print("agreement on any mark: %d of %d: %.1f%%"
          % (any_marks[0], sum(any_marks),
             100.0 * any_marks[0] / sum(any_marks) if sum(any_marks) else 0.0))
    if args.best:
        print("taken off Stockfish's own best moves: %s"
              % ", ".join("%d %s" % (marked_best[c], c) for c in CLASSES))
    print()
    if args.per_game:
        print(table(["game", "side", "player", "Stockfish", "Morvek", "difference"],
                    accuracy_rows))
        print()
    if differences:
        absolute = [abs(d) for d in differences]
        print("accuracy: %d players, mean absolute difference %.2f points, largest %.1f; "
              "Morvek's minus Stockfish's %+.2f on average"
              % (len(differences), sum(absolute) / len(absolute), max(absolute),
                 sum(differences) / len(differences)))


if __name__ == "__main__":
    main()
