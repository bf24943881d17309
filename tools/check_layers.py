#!/usr/bin/env python3
"""Checks that the includes of src/ and tests/ keep to the layers, and that no include cycle
joins the units of src/.

The layers form a graph, not a chain: board sits on support; pgn, book and eval each sit on
board, beside one another; search on those three; analysis on search; frontend on analysis. A file
in src/<layer>/ includes only headers of its own layer and the layers below it; src/main.cpp may
include anything. A test in
tests/<area>/ includes the src headers of its area and below and the test headers of its area
and below; tests/protocol drives the real binary and may include anything, the headers of the
tools' libraries in tools/ too (as may any other tests/ folder that is no layer). tools/ itself
is exempt.

A unit is a header and its source with the same path stem (src/board/position.h and .cpp); a
unit depends on every unit whose header one of its files includes, and the check reports any
cycle in those dependencies.

Usage: tools/check_layers.py [REPOSITORY]   (default: the repository holding this script)
Exit code 0 with a one-line OK, or 1 with one line per problem.
"""

import re
import sys
from pathlib import Path

# Each layer with the layers directly beneath it.
DIRECTLY_BELOW = {
    "support": [],
    "board": ["support"],
    "pgn": ["board"],
    "book": ["board"],
    "eval": ["board"],
    "search": ["pgn", "book", "eval"],
    "analysis": ["search"],
    "frontend": ["analysis"],
}
TOP = "top"  # above every layer: src/main.cpp, tests/protocol and the other folders


def layers_below(layer):
    """Every layer a layer may include: itself and all beneath it."""
    found = {layer}
    waiting = [layer]
    while waiting:
        for lower in DIRECTLY_BELOW[waiting.pop()]:
            if lower not in found:
                found.add(lower)
                waiting.append(lower)
    return found


REACHABLE = {layer: layers_below(layer) for layer in DIRECTLY_BELOW}
SOURCE_SUFFIXES = {".h", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def layer_rank(folder):
    """The layer of a src or tests folder name, TOP for anything else."""
    return folder if folder in DIRECTLY_BELOW else TOP


def code_files(root):
    return sorted(p for p in root.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES)


def included_paths(path):
    """The quoted includes of a file, with their line numbers."""
    text = path.read_text(encoding="utf-8", errors="replace")
    for match in INCLUDE.finditer(text):
        yield text.count("\n", 0, match.start()) + 1, match.group(1)


def resolve(including, name, roots):
    """The file an include names: beside the including file first, then under each root."""
    for base in [including.parent] + roots:
        candidate = (base / name).resolve()
        if candidate.is_file():
            return candidate
    return None


class Checker:
    def __init__(self, repository):
        self.repository = repository.resolve()
        self.src = self.repository / "src"
        self.tests = self.repository / "tests"
        self.tools = self.repository / "tools"
        self.problems = []
        self.files = 0

    def show(self, path):
        return str(path.relative_to(self.repository))

    def place(self, path):
        """("src", "tests" or "tools", folder rank) of a file in the repository, None elsewhere."""
        for tree in (self.src, self.tests, self.tools):
            try:
                parts = path.relative_to(tree).parts
            except ValueError:
                continue
            folder = parts[0] if len(parts) > 1 else ""
            return tree.name, layer_rank(folder)
        return None

    def check_file(self, path, roots):
        """Reports upward includes of one file; returns the resolved src headers it includes."""
        self.files += 1
        tree, rank = self.place(path)
        included = []
        for line, name in included_paths(path):
            target = resolve(path, name, roots)
            where = f"{self.show(path)}:{line}"
            if target is None:
                self.problems.append(f'{where}: "{name}" is not found under {tree}/')
                continue
            target_place = self.place(target)
            if target_place is None:
                self.problems.append(f'{where}: "{name}" is outside src/, tests/ and tools/')
                continue
            target_tree, target_rank = target_place
            if tree == "src" and target_tree != "src":
                self.problems.append(f'{where}: "{name}" is a header of {target_tree}/')
            elif rank != TOP and target_rank not in REACHABLE[rank]:
                self.problems.append(
                    f'{where}: "{name}" is not in a layer beneath {rank}/ '
                    f"(beneath it: {', '.join(sorted(REACHABLE[rank] - {rank}))})"
                )
            if target_tree == "src":
                included.append(target)
        return included

    def unit_of(self, path):
        return self.show(path.with_suffix(""))

    def check(self):
        units = {}
        for path in code_files(self.src):
            unit = self.unit_of(path)
            units.setdefault(unit, set())
            for header in self.check_file(path, [self.src]):
                if self.unit_of(header) != unit:
                    units[unit].add(self.unit_of(header))
        for path in code_files(self.tests):
            self.check_file(path, [self.tests, self.src, self.tools])
        for cycle in include_cycles(units):
            self.problems.append("include cycle: " + " -> ".join(cycle + [cycle[0]]))
        return units


def include_cycles(graph):
    """One cycle through each strongly connected group of more than one unit (Tarjan)."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    groups = []
    counter = [0]

    def visit(start):
        # iterative, so that a long chain of includes cannot exhaust Python's recursion
        work = [(start, iter(sorted(graph.get(start, ()))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = counter[0]
                    counter[0] += 1
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(graph.get(successor, ())))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(set(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return [cycle_within(graph, group) for group in groups]


def cycle_within(graph, group):
    """A shortest cycle through the group's first unit, by breadth-first search inside it."""
    start = min(group)
    previous = {start: None}
    frontier = [start]
    while frontier:
        following = []
        for node in frontier:
            for successor in sorted(graph[node] & group):
                if successor == start:
                    path = [node]
                    while previous[path[-1]] is not None:
                        path.append(previous[path[-1]])
                    return list(reversed(path))
                if successor not in previous:
                    previous[successor] = node
                    following.append(successor)
        frontier = following
    return sorted(group)  # not reached: a strongly connected group has a cycle through start


def main(arguments):
    repository = Path(arguments[1]) if len(arguments) > 1 else Path(__file__).resolve().parent.parent
    checker = Checker(repository)
    if not checker.src.is_dir():
        print(f"check_layers: no src/ in {repository}", file=sys.stderr)
        return 2
    units = checker.check()
    if checker.problems:
        for problem in checker.problems:
            print(problem)
        print(f"check_layers: {len(checker.problems)} problem(s)")
        return 1
    print(
        f"check_layers: OK ({checker.files} files, {len(units)} units of src: includes keep "
        "to the layers, no include cycle)"
    )
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
