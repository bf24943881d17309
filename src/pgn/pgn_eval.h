// The [%eval ...] commands that sites and tools write into move comments: the score of the
// position the move reached, from White's side.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pgn/pgn_reader.h"

struct PgnEval {
    bool mate; // a mate in value moves (negative: Black mates), else value centipawns
    int value;
};

// The first [%eval X] in a comment's text (braces or not): X is pawns ("0.35", "-1.2", "+3")
// or a mate ("#3", "#-2"), optionally followed by ",depth". Nothing when there is none or it
// cannot be read (a mate in 0 neither: a mated position has no score).
std::optional<PgnEval> readEvalComment(const std::string& comment);

// The evals of a read game's main line: entry 0 from a comment before the first move (the
// start's score), entry i + 1 from the comments after move i (before the next move; comments
// in variations do not count). The first readable one of each stretch counts.
std::vector<std::optional<PgnEval>> mainLineEvals(const PgnGame& game);
