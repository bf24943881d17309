#!/usr/bin/env python3
"""Stockfish's scores of every position of some games, written as [%eval] comments.

  tools/stockfish_evals.py GAMES.pgn OUT.pgn [--depth 18] [--cores 9,10] [--best BEST.tsv]

Each game's main line is replayed by Stockfish (Debian's, /usr/games/stockfish; one process per
core given, one thread each, Hash 64, a new game per game) and every position, the start
included, is searched to the depth. OUT.pgn holds the games with their tags, a comment before
the first move with the start's score, and each move followed by the score of the position it
reached, from White's side in pawns ("0.35", "-1.20") or as a mate ("#3", "#-2"); a mating move
gets none. `morvek analyse --judge-evals OUT.pgn` then judges these scores by the marks' rules.
--best writes, per move, Stockfish's best move in the position it was played in and the move
played (UCI), so that a reader can see which marked moves were the engine's own choice.

The moves come from pgn-extract (-Wuci and -Wsan), so this script needs no chess rules.
"""

import argparse
import multiprocessing
import os
import re
import shutil
import subprocess
import sys


def tool(name):
    found = shutil.which(name) or shutil.which(os.path.join("/usr/games", name))
    if not found:
        sys.exit("stockfish_evals.py: %s not found (Debian puts it in /usr/games)" % name)
    return found


def extract(pgn, form):
    """The games of pgn-extract's output as (tags, moves), moves as pgn-extract writes them."""
    text = subprocess.run([tool("pgn-extract"), "-" + form, "--nocomments", "--novars",
                           "--nonags", "-s", "-w100000", pgn],
                          check=True, capture_output=True, text=True).stdout
    games = []
    tags = []
    for line in text.splitlines():
        line = line.strip()
        if not line:
            continue
        if line.startswith("["):
            tags.append(line)
            continue
        words = [w for w in line.split() if not re.match(r"^\d+\.+$", w)]
        result = words.pop() if words and words[-1] in ("1-0", "0-1", "1/2-1/2", "*") else "*"
        games.append((tags, words, result))
        tags = []
    return games


def tag_value(tags, name):
    for tag in tags:
        found = re.match(r'\[%s "(.*)"\]$' % name, tag)
        if found:
            return found.group(1)
    return None


class Stockfish:
    def __init__(self, core, hash_mb):
        command = [tool("stockfish")]
        if core is not None:
            command = ["taskset", "-c", str(core)] + command
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)
        self.send("uci")
        self.wait_for("uciok")
        self.send("setoption name Threads value 1")
        self.send("setoption name Hash value %d" % hash_mb)

    def send(self, line):
        self.process.stdin.write(line + "\n")

    def wait_for(self, word):
        while True:
            line = self.process.stdout.readline()
            if not line:
                sys.exit("stockfish_evals.py: Stockfish ended")
            if line.split() and line.split()[0] == word:
                return line

    def new_game(self):
        self.send("ucinewgame")
        self.send("isready")
        self.wait_for("readyok")

    def score(self, position, depth):
        """(mate, value, best): the side to move's score and best move; best None when the
        position has no legal move."""
        self.send(position)
        self.send("go depth %d" % depth)
        score = None
        while True:
            line = self.process.stdout.readline()
            if not line:
                sys.exit("stockfish_evals.py: Stockfish ended")
            words = line.split()
            if not words:
                continue
            if words[0] == "bestmove":
                best = words[1] if len(words) > 1 and words[1] != "(none)" else None
                return score[0], score[1], best
            if words[0] == "info" and "score" in words and "lowerbound" not in words \
                    and "upperbound" not in words:
                at = words.index("score")
                score = (words[at + 1] == "mate", int(words[at + 2]))

    def quit(self):
        self.send("quit")
        self.process.wait()


def eval_text(mate, value):
    if mate:
        return "#%d" % value
    return "%s%d.%02d" % ("-" if value < 0 else "", abs(value) // 100, abs(value) % 100)


def analyse_game(job):
    core, depth, hash_mb, fen, moves = job
    engine = Stockfish(core, hash_mb)
    engine.new_game()
    black_first = fen is not None and fen.split()[1] == "b"
    start = "position fen %s" % fen if fen else "position startpos"
    scores = []
    for ply in range(len(moves) + 1):
        position = start + (" moves " + " ".join(moves[:ply]) if ply else "")
        mate, value, best = engine.score(position, depth)
        white_to_move = (ply % 2 == 0) != black_first
        sign = 1 if white_to_move else -1
        scores.append((mate, sign * value, best))
    engine.quit()
    return scores


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("games")
    parser.add_argument("out")
    parser.add_argument("--depth", type=int, default=18)
    parser.add_argument("--cores", default=None, help="cores to pin one process each to")
    parser.add_argument("--hash", type=int, default=64)
    parser.add_argument("--best", default=None)
    args = parser.parse_args()

    uci_games = extract(args.games, "Wuci")
    san_games = extract(args.games, "Wsan")
    if len(uci_games) != len(san_games):
        sys.exit("stockfish_evals.py: pgn-extract read the games differently")
    cores = args.cores.split(",") if args.cores else [None]
    jobs = []
    for number, (tags, moves, _) in enumerate(uci_games):
        fen = tag_value(tags, "FEN")
        jobs.append((cores[number % len(cores)], args.depth, args.hash, fen, moves))
    with multiprocessing.Pool(len(cores)) as pool:
        all_scores = pool.map(analyse_game, jobs, chunksize=1)

    with open(args.out, "w") as out:
        for (tags, sans, result), scores in zip(san_games, all_scores):
            out.write("\n".join(tags) + "\n\n")
            fen = tag_value(tags, "FEN")
            black_first = fen is not None and fen.split()[1] == "b"
            number = int(fen.split()[5]) if fen else 1
            words = ["{[%%eval %s]}" % eval_text(scores[0][0], scores[0][1])]
            for ply, san in enumerate(sans):
                black = (ply % 2 == 1) != black_first
                if not black:
                    words.append("%d." % number)
                elif ply == 0:
                    words.append("%d..." % number)
                words.append(san)
                mate, value, best = scores[ply + 1]
                if not (mate and value == 0 and best is None):
                    words.append("{[%%eval %s]}" % eval_text(mate, value))
                if black:
                    number += 1
            words.append(result)
            line = ""
            for word in words:
                if line and len(line) + 1 + len(word) > 79:
                    out.write(line + "\n")
                    line = word
                else:
                    line = line + " " + word if line else word
            out.write(line + "\n\n")
    if args.best:
        with open(args.best, "w") as best_file:
            best_file.write("game\tply\tbest\tplayed\n")
            for number, ((_, moves, _), scores) in enumerate(zip(uci_games, all_scores)):
                for ply, move in enumerate(moves):
                    best_file.write("%d\t%d\t%s\t%s\n" % (number + 1, ply + 1,
                                                          scores[ply][2] or "-", move))


if __name__ == "__main__":
    main()
