// Read games written back as PGN, with tags and annotations added to their main line, and new
// games written from their moves.
//
// What the annotations own, so that annotating a game again replaces them instead of adding a
// second set: the comment commands [%eval ...] and [%wdl ...] of a main-line move's comments;
// the mark NAGs $2, $4 and $6 of an annotated main-line move (a move carries one verdict); and,
// in a game annotated before (see annotatedBefore), the variation that follows right after
// the comment of a main-line move that carries both an [%eval] and a mark NAG: the better line
// written for the mark. Everything else of the input is kept.
#pragma once

#include <string>
#include <vector>

#include "board/position.h"
#include "pgn/pgn_reader.h"

// A command of a move's comment as "[%name value]": "eval" "0.35", "wdl" "120 300 580".
struct CommentCommand {
    std::string name;
    std::string value;
};

// What is added to one main-line move: a mark NAG (2, 4 or 6; 0 for none), the commands that
// open its comment, in their order, and a variation ("" for none; the moves as sanLine writes
// them).
struct MoveAnnotation {
    int nag = 0;
    std::vector<CommentCommand> commands;
    std::string variation;
};

// The game as PGN: its tags in their order, a tag of the same name in extraTags giving its new
// value and the others following; then the movetext with the input's tokens kept in their
// order, and annotations[i] (when there are that many) on main-line move i, written as
//   Nf3 $2 $14 { [%eval -1.35] [%wdl 120 300 580] the move's own comments } (12. Bd3 ...)
// NAGs right after the move, then one comment: the commands, then the words of the comments
// (braces or ';') that follow the move up to the next one, also those after its variations;
// then the variation, then the move's other variations and '%' lines in their order. The
// commands and marks named at the top of this file are dropped from what the input had, and
// in a game with annotatedEarlier set so is the better line it had. A game without a result
// gets its Result tag's when that is a result, else "*". Lines are broken before 80 columns; the
// blanks and line breaks inside a comment are layout, its words are kept.
std::string writePgnGame(const PgnGame& game, const std::vector<PgnTag>& extraTags,
                         const std::vector<MoveAnnotation>& annotations,
                         bool annotatedEarlier = false);

// Whether the game carries the marks of an annotator whose Annotator tag begins with the
// first word of annotator ("Morvek 4.25": "Morvek"), or its figure tag WhiteACPL, which it
// writes also when the game names another annotator.
bool annotatedBefore(const PgnGame& game, const std::string& annotator);

// A game played from the start (setup "startpos", or "fen <FEN>" with the FEN also among the
// tags), its moves in SAN, a closing comment ("" for none) and its result, as PGN.
std::string writeNewPgnGame(const std::vector<PgnTag>& tags, const std::string& setup,
                            const std::vector<std::string>& sanMoves,
                            const std::string& closingComment, const std::string& result);

// A tag pair line, with quotes and backslashes in the value escaped.
std::string pgnTagLine(const PgnTag& tag);
