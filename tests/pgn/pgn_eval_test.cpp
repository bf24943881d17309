/*
 * Evaluations written as [%eval ...] in PGN comments are read here, first from single comment
 * texts and then from a whole game. The second test parses the game with readPgnText and lets
 * mainLineEvals match comments to moves, which adds the question of which comment belongs to which
 * position.
 */
#include "pgn/pgn_eval.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/hash_keys.h"

namespace {

TEST(PgnEval, ReadsTheEvalOfAComment) {
    struct Case {
        const char* comment;
        bool found;
        bool mate;
        int value;
    };
    // Pawns become centipawns, rounded to the nearest: 0.125 gives 13 and 1.234 gives 123. After
    // '#' the number is a signed count of moves to mate, and #0 is refused. In rows that find
    // nothing, the mate and value columns are not compared.
    const Case cases[] = {
        {"{[%eval 0.35]}", true, false, 35},
        {"{ [%eval -1.20] [%clk 0:03:00] }", true, false, -120},
        {"[%eval 0.1]", true, false, 10},
        {"[%eval +3]", true, false, 300},
        {"[%eval -0.05]", true, false, -5},
        {"[%eval 0.125]", true, false, 13}, // the third place rounds
        {"[%eval 1.234]", true, false, 123},
        {"[%eval 0.17,22]", true, false, 17}, // with the depth
        {"[%eval #3]", true, true, 3},
        {"[%eval #-2]", true, true, -2},
        {"{ [%clk 0:01:00] [%eval  -12.34 ] }", true, false, -1234},
        {"{[%eval ?] [%eval 0.50]}", true, false, 50}, // the first readable one
        {"{[%eval #0]}", false, false, 0},
        {"{[%eval]}", false, false, 0},
        {"{[%eval .]}", false, false, 0},
        {"{[%eval 1.2x]}", false, false, 0},
        {"{[%evaluation 0.30]}", false, false, 0},
        {"{eval 0.30}", false, false, 0},
        {"{[%eval 99999999999]}", false, false, 0}, // too large to hold
        {"", false, false, 0},
    };
    for (const Case& c : cases) {
        const std::optional<PgnEval> eval = readEvalComment(c.comment);
        ASSERT_EQ(eval.has_value(), c.found) << c.comment;
        // An empty optional must not be dereferenced, so a row that rightly finds nothing ends
        // here.
        if (!eval) continue;
        EXPECT_EQ(eval->mate, c.mate) << c.comment;
        EXPECT_EQ(eval->value, c.value) << c.comment;
    }
}

TEST(PgnEval, TheMainLinesEvalsComeFromTheCommentsAfterEachMove) {
    initBoardTables();
    // Three evaluations are decoys: 9.99 is a second one after the same move, 5.00 belongs to a
    // variation and 7.00 stands in a ';' comment.
    const std::vector<PgnGame> games = readPgnText(
        "[Event \"x\"]\n\n"
        "{[%eval 0.20]} 1. e4 $1 {good} {[%eval 0.30]} {[%eval 9.99]} e5 (1... c5 {[%eval 5.00]})\n"
        "2. Nf3 {no eval here} ; [%eval 7.00] only in a line comment\n"
        "Nc6 {[%eval #-4]} *\n");
    ASSERT_EQ(games.size(), 1u);
    ASSERT_EQ(games[0].fault, "");
    const std::vector<std::optional<PgnEval>> evals = mainLineEvals(games[0]);
    // Four moves give five entries: index 0 is the start position and index i the position after
    // the i-th move.
    ASSERT_EQ(evals.size(), 5u);
    ASSERT_TRUE(evals[0]);
    EXPECT_EQ(evals[0]->value, 20); // before the first move: the start's
    ASSERT_TRUE(evals[1]);
    EXPECT_EQ(evals[1]->value, 30); // the first after the move, past its NAG
    EXPECT_FALSE(evals[2]);         // only the variation's comment has one
    EXPECT_FALSE(evals[3]);
    ASSERT_TRUE(evals[4]);
    EXPECT_TRUE(evals[4]->mate);
    EXPECT_EQ(evals[4]->value, -4);
}

} // namespace
