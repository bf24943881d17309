/*
 * Reads games whose comments carry [%eval] scores and lets givenVerdicts turn them into one
 * verdict for each position. The comments give White's view while verdicts take that of the side
 * to move, so scores change sign where Black is to move. An empty return text means success;
 * otherwise it names the move that cannot be judged. The first test passes the verdicts on to
 * judgeGame.
 */
#include "analysis/given_evals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/game_judgement.h"
#include "board/hash_keys.h"
#include "board/move_text.h"
#include "game_positions.h"

namespace {

// The comment before 1. f3 scores the start position; each later one scores the position its move
// reached.
TEST(GivenEvals, TheCommentsScoresBecomeTheSideToMovesVerdicts) {
    const GamePositions read =
        readGamePositions("{[%eval 0.40]} 1. f3 {[%eval -0.20]} e5 {[%eval -0.35]} "
                          "2. g4 {[%eval #-1]} Qh4# 0-1\n");
    std::vector<PositionVerdict> verdicts;
    ASSERT_EQ(givenVerdicts(read.game, read.positions, verdicts), "");
    ASSERT_EQ(verdicts.size(), 5u);
    EXPECT_FALSE(verdicts[0].score.mate);
    EXPECT_EQ(verdicts[0].score.value, 40); // White to move
    EXPECT_EQ(verdicts[1].score.value, 20); // Black to move: -0.20 is +20 for Black
    EXPECT_EQ(verdicts[2].score.value, -35);
    EXPECT_TRUE(verdicts[3].score.mate);
    EXPECT_EQ(verdicts[3].score.value, 1); // Black mates in 1
    EXPECT_TRUE(verdicts[4].terminal);     // mated: needs no eval
    // A comment gives a score but no best move, so the line stays empty.
    EXPECT_EQ(verdicts[0].lineLength, 0);

    const GameJudgement judgement = judgeGame(read.game, read.positions, verdicts);
    EXPECT_EQ(judgement.marks[2], MoveMark::Blunder);    // 2. g4 walks into the mate
    EXPECT_EQ(judgement.marks[3], MoveMark::None);       // the mate itself
    EXPECT_EQ(judgement.marks[0], MoveMark::Inaccuracy); // 0.40 -> -0.20: a drop of 0.110
}

// White's 15 is -15 here because Black moves first.
TEST(GivenEvals, WithoutAStartEvalTheGameStartsFromWhitesFifteenCentipawns) {
    const GamePositions read =
        readGamePositions("[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n\n"
                          "1... Kd7 {[%eval 3.10]} 2. Kd2 {[%eval 2.90]} *\n");
    std::vector<PositionVerdict> verdicts;
    ASSERT_EQ(givenVerdicts(read.game, read.positions, verdicts), "");
    EXPECT_EQ(verdicts[0].score.value, -15); // Black to move
    EXPECT_EQ(verdicts[1].score.value, 310);
}

TEST(GivenEvals, AMoveWithoutAnEvalIsNamedWithItsLine) {
    const GamePositions read =
        readGamePositions("1. e4 {[%eval 0.30]} e5\n2. Nf3 {[%eval 0.25]} *\n");
    std::vector<PositionVerdict> verdicts;
    // The line is that of the move lacking its score, not of the later one that has it.
    EXPECT_EQ(givenVerdicts(read.game, read.positions, verdicts),
              "line 1: 1... e5 has no [%eval] to judge");
}

} // namespace
