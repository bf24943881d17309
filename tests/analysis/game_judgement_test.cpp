/*
 * Feeds judgeGame short games with hand-made verdicts, one for each position, and checks the
 * marks, annotations, average losses, accuracies and tags that come out. A score is seen from the
 * side to move, so the view changes with each verdict: verdicts[i] belongs to the position before
 * move i, verdicts[i + 1] to the one after it, where the opponent is to move. The last two tests
 * skip judgeGame and check the text of single verdicts. As the scores are given, the expected
 * numbers can be worked out by hand.
 */
#include "analysis/game_judgement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/hash_keys.h"
#include "board/move_text.h"
#include "board/position_setup.h"
#include "game_positions.h"

namespace {

// A verdict for a position still in play, scored for the side to move. Without a best move
// lineLength stays 0, so the judgement has no better line to offer; with one, the line is that
// single move.
PositionVerdict centipawns(int cp, Move best = NO_MOVE) {
    PositionVerdict verdict{};
    verdict.score = ShownScore{false, cp};
    if (best != NO_MOVE) {
        verdict.line[0] = best;
        verdict.lineLength = 1;
    }
    return verdict;
}

// Positive when the side to move gives mate, negative when it gets mated. It leaves terminal
// false; a position already mated is built by hand with terminal set and a mate score of 0.
PositionVerdict mateIn(int moves) {
    PositionVerdict verdict{};
    verdict.score = ShownScore{true, moves};
    return verdict;
}

// One move by White from an even position; the verdict after it is Black's.
TEST(GameJudgement, MarksTheMoveByTheWinningChancesItLoses) {
    struct Case {
        int blackAfter; // Black's score after the move, centipawns
        MoveMark mark;
        int nag;
    };
    // 54.5, 110.1 and 168.1 centipawns are where the drop reaches 0.1, 0.2 and 0.3
    const Case cases[] = {
        {0, MoveMark::None, 0},         {54, MoveMark::None, 0},     {55, MoveMark::Inaccuracy, 6},
        {110, MoveMark::Inaccuracy, 6}, {111, MoveMark::Mistake, 2}, {168, MoveMark::Mistake, 2},
        {169, MoveMark::Blunder, 4},    {-500, MoveMark::None, 0},
    };
    // One reading serves all cases, since only the verdicts differ between them.
    const GamePositions judged = readGamePositions("1. e4 *");
    for (const Case& c : cases) {
        const GameJudgement judgement =
            judgeGame(judged.game, judged.positions, {centipawns(0), centipawns(c.blackAfter)});
        // ASSERT rather than EXPECT: the lines below index the first mark.
        ASSERT_EQ(judgement.marks.size(), 1u);
        EXPECT_EQ(judgement.marks[0], c.mark) << c.blackAfter;
        EXPECT_EQ(judgement.annotations[0].nag, c.nag) << c.blackAfter;
        // Unmarked moves are counted too, under None, so the count is 1 in every case.
        EXPECT_EQ(judgement.players[WHITE].marks[static_cast<int>(c.mark)], 1);
    }
}

TEST(GameJudgement, AMoveIntoMateIsABlunderWithTheBetterLine) {
    const GamePositions judged = readGamePositions("1. f3 e5 2. g4 Qh4# 0-1");
    // The engine would have played 2. Nc3 instead of 2. g4.
    Move knight = NO_MOVE;
    // The move is read on a copy, so the positions handed to judgeGame stay as the game left them.
    Position beforeBlunder = judged.positions[2];
    ASSERT_EQ(readTextMove(beforeBlunder, "b1c3", knight), TextMoveResult::Played);
    // Mate in 0 means that the side to move, here White, is already mated.
    PositionVerdict mated{};
    mated.terminal = true;
    mated.score = ShownScore{true, 0};
    const GameJudgement judgement =
        judgeGame(judged.game, judged.positions,
                  {centipawns(20), centipawns(30), centipawns(-40, knight), mateIn(1), mated});
    // Four moves from five verdicts: the last verdict serves only as the outcome of the last move.
    ASSERT_EQ(judgement.marks.size(), 4u);
    EXPECT_EQ(judgement.marks[2], MoveMark::Blunder);
    EXPECT_EQ(judgement.annotations[2].nag, 4);
    ASSERT_EQ(judgement.annotations[2].commands.size(), 1u);
    EXPECT_EQ(judgement.annotations[2].commands[0].name, "eval");
    // Black to move has mate in 1, which is -1 from White's view.
    EXPECT_EQ(judgement.annotations[2].commands[0].value, "#-1");
    // The better line comes from the verdict before the move, positions[2], and is numbered as the
    // game numbers it.
    EXPECT_EQ(judgement.annotations[2].variation, "2. Nc3");
    // the mating move: no evaluation of the mated position, no mark
    EXPECT_EQ(judgement.marks[3], MoveMark::None);
    EXPECT_TRUE(judgement.annotations[3].commands.empty());
    // 1. f3 loses 0.092 of winning chances: no mark
    EXPECT_EQ(judgement.marks[0], MoveMark::None);
    EXPECT_EQ(judgement.players[WHITE].marks[static_cast<int>(MoveMark::Blunder)], 1);
    EXPECT_EQ(judgement.players[BLACK].marks[static_cast<int>(MoveMark::None)], 2);
    // White: 2. g4 loses from -40 to mated (clipped at 1000): 960; 1. f3 from 20 to -30: 50
    EXPECT_EQ(judgement.players[WHITE].averageLoss(), (50 + 960 + 1) / 2);
    // Black: 1... e5 gains, 2... Qh4# keeps the mate
    EXPECT_EQ(judgement.players[BLACK].averageLoss(), 0);
    // One entry for each position, not for each move. White's chances are already 0 with the mate
    // still to be played, and stay 0 once it is on the board.
    ASSERT_EQ(judgement.whiteChances.size(), 5u);
    EXPECT_DOUBLE_EQ(judgement.whiteChances[3], 0.0);
    EXPECT_DOUBLE_EQ(judgement.whiteChances[4], 0.0);
}

// The move played is the first of the verdict's line, so neither a mark nor a centipawn loss is
// charged, although the score falls from 0 to -900 for White.
TEST(GameJudgement, TheEnginesOwnMoveIsNeverMarked) {
    const GamePositions judged = readGamePositions("1. e4 *");
    const Move e4 = judged.game.moves[0];
    const GameJudgement judgement =
        judgeGame(judged.game, judged.positions, {centipawns(0, e4), centipawns(900)});
    EXPECT_EQ(judgement.marks[0], MoveMark::None);
    EXPECT_EQ(judgement.players[WHITE].averageLoss(), 0);
    // the accuracy still sees the loss, as lichess's does
    ASSERT_TRUE(judgement.accuracy.known[WHITE]);
    // White's win percent falls from 50 to about 3.5, a loss of 46.5: 103.1668 * exp(-0.043544 *
    // 46.5) - 2.1669 is about 11.46.
    EXPECT_NEAR(judgement.accuracy.accuracy[WHITE], 11.459, 0.001);
}

TEST(GameJudgement, TheTagsCarryTheAccuracyWithOneDecimalBeforeTheCounts) {
    // White: 50 -> 40.9, a drop of 9.10 points: 67.24; Black keeps 59.1
    const GamePositions judged = readGamePositions("1. e4 e5 *");
    // The 100 after 1. e4 is Black's and the -100 after 1... e5 is White's: the same evaluation
    // twice, so Black loses nothing and gets 100.0.
    const GameJudgement judgement = judgeGame(judged.game, judged.positions,
                                              {centipawns(0), centipawns(100), centipawns(-100)});
    ASSERT_TRUE(judgement.accuracy.known[WHITE] && judgement.accuracy.known[BLACK]);
    const std::vector<PgnTag> tags = figureTags(judgement);
    // Two accuracies, then four tags for each player, which puts White's block at index 2 and
    // Black's at 6.
    ASSERT_EQ(tags.size(), 10u);
    EXPECT_EQ(tags[0].name, "WhiteAccuracy");
    EXPECT_EQ(tags[1].name, "BlackAccuracy");
    EXPECT_EQ(tags[1].value, "100.0");
    EXPECT_EQ(tags[0].value, "67.2");
    EXPECT_EQ(tags[2].name, "WhiteACPL");
    EXPECT_EQ(tags[6].name, "BlackACPL");
}

// The commands of a move as its comment begins: "[%eval -0.30] [%wdl 1 2 3]".
std::string commandText(const MoveAnnotation& annotation) {
    std::string text;
    // Only the commands after the first get a blank in front, so a move without commands gives an
    // empty text.
    for (const CommentCommand& command : annotation.commands)
        text += (text.empty() ? "[%" : " [%") + command.name + " " + command.value + "]";
    return text;
}

// With the chances asked for, each move gets them right after its evaluation, White's view, at
// the material of the position the move reached; without, the annotations are as before.
TEST(GameJudgement, WdlFollowsTheEvaluationFromWhitesView) {
    const GamePositions judged = readGamePositions("1. f3 e5 2. g4 Qh4# 0-1");
    PositionVerdict mated{};
    mated.terminal = true;
    mated.score = ShownScore{true, 0};
    const std::vector<PositionVerdict> verdicts = {centipawns(20), centipawns(30), centipawns(-40),
                                                   mateIn(1), mated};
    const GameJudgement plain = judgeGame(judged.game, judged.positions, verdicts);
    const GameJudgement judgement = judgeGame(judged.game, judged.positions, verdicts, true);
    // after 1. f3 Black's 30 is White's -30
    const WinDrawLoss black = winDrawLoss({false, 30}, 78);
    EXPECT_EQ(commandText(judgement.annotations[0]),
              "[%eval -0.30] [%wdl " + wdlText(reversed(black)) + "]");
    // White is to move after 1... e5, so the chances need no reversal.
    EXPECT_EQ(commandText(judgement.annotations[1]),
              "[%eval -0.40] [%wdl " + wdlText(winDrawLoss({false, -40}, 78)) + "]");
    EXPECT_EQ(commandText(judgement.annotations[2]), "[%eval #-1] [%wdl 0 0 1000]");
    // The mated position has no evaluation but still gets its chances, so here the wdl command
    // stands alone.
    EXPECT_EQ(commandText(judgement.annotations[3]), "[%wdl 0 0 1000]");
    // Asking for the chances must add commands and change nothing else: the plain run has none of
    // them, and the same nag and variation.
    for (size_t i = 0; i < plain.annotations.size(); ++i) {
        EXPECT_EQ(commandText(plain.annotations[i]).find("%wdl"), std::string::npos);
        EXPECT_EQ(plain.annotations[i].nag, judgement.annotations[i].nag);
        EXPECT_EQ(plain.annotations[i].variation, judgement.annotations[i].variation);
    }
}

TEST(GameJudgement, WdlValueTakesTheMaterialAndTheEndsOfTheGame) {
    // The other tests get the tables through readGamePositions; this one sets up its positions
    // directly.
    initBoardTables();
    auto at = [](const char* fen) {
        Position pos;
        EXPECT_TRUE(setUpPosition(pos, fen)) << fen;
        return pos;
    };
    // a rook ending with Black to move, Black a pawn up in its own view
    const Position rooks = at("fen 8/5k2/8/3R4/8/2K5/5r2/8 b - - 0 1");
    // Two rooks make a material of 10. The score is Black's, so its chances are reversed for
    // White.
    EXPECT_EQ(wdlValue(centipawns(100), rooks), wdlText(reversed(winDrawLoss({false, 100}, 10))));
    // Guards the line above: if the material made no difference here, a wrong count would go
    // unnoticed.
    EXPECT_NE(wdlValue(centipawns(100), rooks), wdlText(reversed(winDrawLoss({false, 100}, 78))));
    // Terminal with the zero score left in place, not a mate, is a draw.
    PositionVerdict stalemate{};
    stalemate.terminal = true;
    EXPECT_EQ(wdlValue(stalemate, at("fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1")), "0 1000 0");
    PositionVerdict mated{};
    mated.terminal = true;
    mated.score = ShownScore{true, 0};
    // The mated side is Black, so the same verdict that would be a loss for White to move is a
    // sure win here.
    EXPECT_EQ(wdlValue(mated, at("fen R6k/8/6K1/8/8/8/8/8 b - - 0 1")), "1000 0 0");
    // The sign of the mate decides, not the board: White has the rook but is the one getting
    // mated.
    EXPECT_EQ(wdlValue(mateIn(-3), at("fen 7k/8/6K1/8/8/8/8/R7 w - - 0 1")), "0 0 1000");
}

TEST(GameJudgement, EvaluationsAreWhitesViewInPawns) {
    struct Case {
        PositionVerdict verdict;
        Colour side;
        const char* text;
    };
    // The awkward cases are -5, whose minus must survive a whole part of 0, and 0 for Black, which
    // must not become -0.00. Black's -1234 turns into 12.34 for White, and mates change sign the
    // same way.
    const Case cases[] = {
        {centipawns(35), WHITE, "0.35"},     {centipawns(35), BLACK, "-0.35"},
        {centipawns(-5), WHITE, "-0.05"},    {centipawns(0), BLACK, "0.00"},
        {centipawns(-1234), BLACK, "12.34"}, {mateIn(3), WHITE, "#3"},
        {mateIn(3), BLACK, "#-3"},           {mateIn(-2), BLACK, "#2"},
    };
    for (const Case& c : cases) EXPECT_EQ(evalText(c.verdict, c.side), c.text) << c.text;
}

} // namespace
