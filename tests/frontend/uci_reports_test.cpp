/*
 * Search results are turned into UCI text here and compared character by character. Moves are
 * written as text, converted to move words by lineOf, packed into a report by reportOf and
 * numbered, and printed by the senders while sent collects standard output. The tests go from the
 * score alone, through whole info and bestmove lines, to the UciReports sink that the same reports
 * pass through. Because the comparison is exact, word order, blanks and the closing newline are
 * all part of what is checked.
 */
#include "frontend/uci_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/win_draw_loss.h"
#include "board/hash_keys.h"
#include "board/move_text.h"
#include "board/position_setup.h"

namespace {

// The move words of a line played from the set-up, as the search records them.
std::vector<Move> lineOf(const char* setup, const std::vector<const char*>& moves) {
    // The tables have to be ready before the position is set up and moves are read, so callers of
    // this helper need no set-up of their own.
    initBoardTables();
    Position pos;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(setUpPosition(pos, setup)) << setup;
    std::vector<Move> words;
    for (const char* move : moves) {
        // If the text cannot be read, NO_MOVE is what goes into the line unless readTextMove has
        // written something else.
        Move word = NO_MOVE;
        // The word is read before the move is played, because the text has to be understood in the
        // position it is played from; playing it then prepares the position for the next text.
        EXPECT_EQ(readTextMove(pos, move, word), TextMoveResult::Played) << move;
        EXPECT_EQ(playTextMove(pos, move), TextMoveResult::Played) << move;
        words.push_back(word);
    }
    return words;
}

// Fields without a parameter stay zero, among them multiPv, and with zero there the info line has
// no "multipv" word. The line must not be longer than a report holds, as the copy loop does not
// check it.
IterationReport reportOf(int depth, int selDepth, ShownScore score, ScoreBound bound, int64_t nodes,
                         uint32_t timeMs, const std::vector<Move>& line) {
    IterationReport report{};
    report.depth = depth;
    report.selDepth = selDepth;
    report.score = score;
    report.bound = bound;
    report.nodes = nodes;
    report.timeMs = timeMs;
    for (Move move : line) report.line[report.lineLength++] = move;
    return report;
}

// Works on its own copy, so the call can be wrapped around reportOf inside a table.
IterationReport numbered(IterationReport report, int multiPv) {
    report.multiPv = multiPv;
    return report;
}

// Returns everything that send prints to standard output. GoogleTest allows one capture at a time,
// so calls must not be nested.
template <typename Send> std::string sent(Send send) {
    testing::internal::CaptureStdout();
    send();
    return testing::internal::GetCapturedStdout();
}

// The first member of the score chooses the form: true prints the second as moves to mate, false
// as centipawns. The sign is kept in both.
TEST(FormatScore, MatesInMovesAndCentipawns) {
    const struct {
        ShownScore score;
        const char* text;
    } cases[] = {
        {{false, 0}, "cp 0"},        {{false, 23}, "cp 23"},  {{false, -117}, "cp -117"},
        {{true, 1}, "mate 1"},       {{true, -1}, "mate -1"}, {{true, 500}, "mate 500"},
        {{true, -499}, "mate -499"},
    };
    for (const auto& c : cases) {
        char out[64];
        formatScore(c.score, out, sizeof out);
        EXPECT_STREQ(out, c.text);
    }
}

TEST(FormatScore, StaysWithinTheBuffer) {
    // The size passed is 5, one less than the array, so "mate -499" must be cut to four letters
    // and a terminator. The x filling shows a missing terminator: the text would then read
    // "matex".
    char out[6] = "xxxxx";
    formatScore({true, -499}, out, 5);
    EXPECT_STREQ(out, "mate");
}

TEST(SendInfoLine, ShowsTheBoundScoreAndLine) {
    const std::vector<Move> opening = lineOf("startpos", {"e2e4", "e7e5", "g1f3"});
    const std::vector<Move> promotion = lineOf("fen 7k/P7/8/8/8/8/8/K7 w - - 0 1", {"a7a8q"});
    // The speed is whole nodes per millisecond times 1000, so 250000 / 1500 = 166 gives 166000,
    // and 999 / 1000 = 0 gives 0. A time of 0 also gives 0 instead of a division by zero. An empty
    // line leaves out the word "pv" altogether.
    const struct {
        IterationReport report;
        const char* line;
    } cases[] = {
        {reportOf(7, 12, {false, 23}, ScoreBound::Exact, 250000, 1500, opening),
         "info depth 7 seldepth 12 score cp 23 time 1500 nodes 250000 nps 166000 pv e2e4 e7e5 "
         "g1f3\n"},
        {reportOf(3, 5, {false, -40}, ScoreBound::Lower, 4000, 2, {opening[0]}),
         "info depth 3 seldepth 5 score cp -40 lowerbound time 2 nodes 4000 nps 2000000 pv e2e4\n"},
        {reportOf(3, 5, {false, 0}, ScoreBound::Upper, 999, 1000, {opening[0], opening[1]}),
         "info depth 3 seldepth 5 score cp 0 upperbound time 1000 nodes 999 nps 0 pv e2e4 e7e5\n"},
        {reportOf(5, 9, {true, 3}, ScoreBound::Exact, 12345, 0, promotion),
         "info depth 5 seldepth 9 score mate 3 time 0 nodes 12345 nps 0 pv a7a8q\n"},
        {reportOf(4, 4, {true, -2}, ScoreBound::Lower, 600, 3, opening),
         "info depth 4 seldepth 4 score mate -2 lowerbound time 3 nodes 600 nps 200000 pv e2e4 "
         "e7e5 g1f3\n"},
        {reportOf(1, 1, {false, 0}, ScoreBound::Exact, 0, 0, {}),
         "info depth 1 seldepth 1 score cp 0 time 0 nodes 0 nps 0\n"},
        {numbered(reportOf(7, 12, {false, 23}, ScoreBound::Exact, 250000, 1500, opening), 1),
         "info depth 7 seldepth 12 multipv 1 score cp 23 time 1500 nodes 250000 nps 166000 pv "
         "e2e4 e7e5 g1f3\n"},
        {numbered(reportOf(5, 9, {true, -3}, ScoreBound::Exact, 12345, 0, promotion), 256),
         "info depth 5 seldepth 9 multipv 256 score mate -3 time 0 nodes 12345 nps 0 pv a7a8q\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(sent([&] { sendInfoLine(c.report); }), c.line);
}

// With a material count the score is followed by the model's chances, before the bound as
// Stockfish has it; the rest of the line is as without.
TEST(SendInfoLine, ShowsTheChancesAfterTheScore) {
    const std::vector<Move> opening = lineOf("startpos", {"e2e4", "e7e5", "g1f3"});
    // The expected chances come from the model itself, so this test fixes where they stand in the
    // line and not their values. Only the mate rows have literal figures, 1000 0 0 and 0 0 1000,
    // whatever the material.
    const std::string even = wdlText(winDrawLoss({false, 23}, 78));
    const std::string ending = wdlText(winDrawLoss({false, -40}, 12));
    const struct {
        IterationReport report;
        int material;
        std::string line;
    } cases[] = {
        {reportOf(7, 12, {false, 23}, ScoreBound::Exact, 250000, 1500, opening), 78,
         "info depth 7 seldepth 12 score cp 23 wdl " + even +
             " time 1500 nodes 250000 nps 166000 pv e2e4 e7e5 g1f3\n"},
        {reportOf(3, 5, {false, -40}, ScoreBound::Lower, 4000, 2, {opening[0]}), 12,
         "info depth 3 seldepth 5 score cp -40 wdl " + ending +
             " lowerbound time 2 nodes 4000 nps 2000000 pv e2e4\n"},
        {numbered(reportOf(5, 9, {true, 3}, ScoreBound::Upper, 12345, 0, opening), 2), 40,
         "info depth 5 seldepth 9 multipv 2 score mate 3 wdl 1000 0 0 upperbound time 0 nodes "
         "12345 nps 0 pv e2e4 e7e5 g1f3\n"},
        {reportOf(4, 4, {true, -2}, ScoreBound::Exact, 600, 3, {}), 0,
         "info depth 4 seldepth 4 score mate -2 wdl 0 0 1000 time 3 nodes 600 nps 200000\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sent([&] { sendInfoLine(c.report, CastlingText::KingToSquare, c.material); }),
                  c.line);
        // NO_WDL is the line without the option, byte for byte
        std::string without = c.line;
        const size_t wdl = without.find(" wdl ");
        // The search starts behind " wdl " and stops at the first letter of the next word; one
        // less is the blank before it, which has to stay. For " wdl 1000 0 0 upperbound" this
        // removes 13 characters and leaves " upperbound".
        without.erase(wdl, without.find_first_not_of("0123456789 ", wdl + 5) - 1 - wdl);
        EXPECT_EQ(sent([&] { sendInfoLine(c.report, CastlingText::KingToSquare, NO_WDL); }),
                  without);
    }
    // If both texts were equal, a sender that ignored the score and the material could pass the
    // rows above.
    EXPECT_NE(even, ending);
}

TEST(SendInfoLine, ShowsTheLongestLineWhole) {
    // Knights to and fro: 63 moves, as many as a report holds.
    std::vector<const char*> texts;
    std::string expected = "info depth 62 seldepth 62 score cp 0 time 0 nodes 0 nps 0 pv";
    // Four moves bring the knights home again, so the round can be repeated from the start
    // position for any length. With 63 moves the last is index 62, and 62 % 4 = 2 picks f3g1.
    const char* round[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int i = 0; i < SHOWN_LINE_MOVES; ++i) {
        texts.push_back(round[i % 4]);
        expected += std::string(" ") + round[i % 4];
    }
    const IterationReport report =
        reportOf(62, 62, {false, 0}, ScoreBound::Exact, 0, 0, lineOf("startpos", texts));
    EXPECT_EQ(sent([&] { sendInfoLine(report); }), expected + "\n");
}

// The answer holds the best move and then the ponder move. Without a best move the line is
// "bestmove 0000", and a ponder move is dropped even if one is present.
TEST(SendBestMove, OffersThePonderMoveWhenThereIsOne) {
    const std::vector<Move> line = lineOf("startpos", {"e2e4", "e7e5"});
    const std::vector<Move> promotion = lineOf("fen 7k/P7/8/8/8/8/8/K7 w - - 0 1", {"a7a8n"});
    const struct {
        SearchAnswer answer;
        const char* line;
    } cases[] = {
        {{line[0], line[1]}, "bestmove e2e4 ponder e7e5\n"},
        {{line[0], NO_MOVE}, "bestmove e2e4\n"},
        {{promotion[0], NO_MOVE}, "bestmove a7a8n\n"},
        {{NO_MOVE, NO_MOVE}, "bestmove 0000\n"},
        {{NO_MOVE, line[1]}, "bestmove 0000\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(sent([&] { sendBestMove(c.answer); }), c.line);
}

TEST(UciReports, SendsEachReportAsItsLine) {
    const std::vector<Move> line = lineOf("startpos", {"d2d4", "d7d5"});
    UciReports reports;
    // Calling through the base class reference checks that the overrides are reached, while
    // wdlMaterial is set on the object itself.
    ReportSink& sink = reports;
    EXPECT_EQ(sent([&] {
                  sink.currentMove({line[0], 1});
              }),
              "info currmove d2d4 currmovenumber 1\n");
    EXPECT_EQ(sent([&] {
                  sink.currentMove({line[1], 20});
              }),
              "info currmove d7d5 currmovenumber 20\n");
    const IterationReport report = reportOf(2, 3, {false, 12}, ScoreBound::Exact, 50, 10, line);
    EXPECT_EQ(sent([&] { sink.iteration(report); }),
              "info depth 2 seldepth 3 score cp 12 time 10 nodes 50 nps 5000 pv d2d4 d7d5\n");
    // The same report is sent again, so the chances in the second line can only come from this
    // setting. Before it is set, a UciReports prints none.
    reports.wdlMaterial = 78;
    EXPECT_EQ(sent([&] { sink.iteration(report); }),
              "info depth 2 seldepth 3 score cp 12 wdl " + wdlText(winDrawLoss({false, 12}, 78)) +
                  " time 10 nodes 50 nps 5000 pv d2d4 d7d5\n");
}

} // namespace
