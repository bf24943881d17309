// Read games written back as PGN, with tags and annotations added to their main line.
#pragma once

#include <string>
#include <vector>

#include "pgn/pgn_reader.h"

// What is added after one main-line move: a NAG (0 for none), a comment (its text without
// braces; "" for none) and a variation ("" for none; the moves as sanLine writes them).
struct MoveAnnotation {
    int nag = 0;
    std::string comment;
    std::string variation;
};

// The game as PGN: its tags in their order, a tag of the same name in extraTags giving its
// new value and the others following; then the movetext with every token of the input kept,
// annotations[i] (when there are that many) after main-line move i, its NAG and comment right
// after the move and its own NAGs, its variation after the comments that follow. A game
// without a result gets its Result tag's, or "*". Lines are broken before 80 columns.
std::string writePgnGame(const PgnGame& game, const std::vector<PgnTag>& extraTags,
                         const std::vector<MoveAnnotation>& annotations);

// A tag pair line, with quotes and backslashes in the value escaped.
std::string pgnTagLine(const PgnTag& tag);
