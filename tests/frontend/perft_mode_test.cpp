/*
 * Calls runPerftCommand with an argument list like that of main and checks its exit code and text.
 * runCommand captures both output streams and joins them, so one string holds the move counts and
 * any error message. The tests cover the listing per root move, the default position, refused
 * arguments and castling in Chess960. The fixture fills the board tables before each test.
 */
#include "frontend/perft_mode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "board/hash_keys.h"
#include "board/perft.h"
#include "board/position_setup.h"

namespace {

class PerftCommand : public testing::Test {
  protected:
    void SetUp() override { initBoardTables(); }
};

// Runs the command line mode and returns what it printed.
std::string runCommand(std::vector<std::string> words, int* result) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    *result = runPerftCommand(static_cast<int>(argv.size()), argv.data());
    std::string err = testing::internal::GetCapturedStderr();
    // Error text comes after the normal output, so the line positions checked below are counted
    // from the start of standard output.
    return testing::internal::GetCapturedStdout() + err;
}

TEST_F(PerftCommand, PrintsEachRootMoveInGenerationOrderThenTheTotals) {
    int result = -1;
    std::string out =
        runCommand({"morvek", "perft", "2", "startpos", "moves", "e2e4", "d7d5"}, &result);
    EXPECT_EQ(result, 0);
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    // 31 root moves (the one capture e4xd5 first, then the quiet moves with the queen's
    // first), an empty line and the totals.
    ASSERT_EQ(lines.size(), 33u) << out;
    EXPECT_EQ(lines[0].substr(0, 6), "e4d5: ");
    EXPECT_EQ(lines[1].substr(0, 6), "d1e2: ");
    EXPECT_EQ(lines[30].substr(0, 6), "e1e2: ");
    EXPECT_EQ(lines[31], "");
    unsigned long long nodes = 0, ms = 0, nps = 0;
    ASSERT_EQ(std::sscanf(lines[32].c_str(), "nodes %llu time %llu nps %llu", &nodes, &ms, &nps), 3)
        << lines[32];
    unsigned long long sum = 0;
    // Adding 2 skips the colon and the blank, leaving the count. A root move's count covers the
    // positions below it, so together the counts make the total.
    for (size_t i = 0; i < 31; ++i) sum += std::stoull(lines[i].substr(lines[i].find(':') + 2));
    EXPECT_EQ(nodes, sum);
}

TEST_F(PerftCommand, DefaultsToTheStartPosition) {
    int result = -1;
    std::string out = runCommand({"morvek", "perft", "3"}, &result);
    EXPECT_EQ(result, 0);
    // 8902 is the well-known number of three-ply move sequences from the start position.
    EXPECT_NE(out.find("\nnodes 8902 time "), std::string::npos) << out;
}

TEST_F(PerftCommand, RefusesBadUsage) {
    // The depth is missing, not a number, zero, negative, followed by a letter, or too large; each
    // case must end in the usage text with code 2.
    const std::vector<std::vector<std::string>> bad = {
        {"morvek", "perft"},       {"morvek", "perft", "x"},  {"morvek", "perft", "0"},
        {"morvek", "perft", "-2"}, {"morvek", "perft", "3x"}, {"morvek", "perft", "99"}};
    for (const auto& words : bad) {
        int result = -1;
        std::string out = runCommand(words, &result);
        EXPECT_EQ(result, 2) << words.back();
        EXPECT_NE(out.find("usage: morvek perft DEPTH"), std::string::npos) << out;
    }
    int result = -1;
    // A board without kings gets the same code 2 but its own message.
    std::string out = runCommand({"morvek", "perft", "2", "fen", "8/8/8/8/8/8/8/8", "w"}, &result);
    EXPECT_EQ(result, 2);
    EXPECT_NE(out.find("position refused"), std::string::npos) << out;
}

TEST_F(PerftCommand, ReadsChess960CastlingAndWritesItAsTheKingTakingItsRook) {
    // A published position: White's king already on g1, its rooks on e1 and h1; HEhe in
    // Shredder-FEN, KQkq in X-FEN (both rooks the outermost).
    const std::string placement = "qnbnr1kr/ppp1b1pp/4p3/3p1p2/8/2NPP3/PPP1BPPP/QNB1R1KR";
    for (const char* rights : {"HEhe", "KQkq"}) {
        int result = -1;
        std::string out = runCommand(
            {"morvek", "perft", "1", "fen", placement, "w", rights, "-", "1", "9"}, &result);
        EXPECT_EQ(result, 0);
        EXPECT_NE(out.find("g1h1: 1\n"), std::string::npos) << rights << "\n" << out;
        EXPECT_NE(out.find("\nnodes 29 time "), std::string::npos) << rights << "\n" << out;
    }
    // The castling, given as the king taking its rook, leaves the king on g1 and the rook on f1.
    int result = -1;
    std::string out = runCommand(
        {"morvek", "perft", "2", "fen", placement, "w", "HEhe", "-", "1", "9", "moves", "g1h1"},
        &result);
    EXPECT_EQ(result, 0);
    // The position after the castling, written out by hand: White's rights are gone, Black's h and
    // e remain, the halfmove clock went from 1 to 2, and the move number stays 9 until Black has
    // moved. Running perft on it gives the expected total without playing the castling move from
    // the command line.
    Position after;
    ASSERT_TRUE(
        setUpPosition(after, "fen qnbnr1kr/ppp1b1pp/4p3/3p1p2/8/2NPP3/PPP1BPPP/QNB1RRK1 b he - 2 9",
                      CastlingRules::Natural));
    after.stackTop = &after.moveStack[ROOT_SLOT];
    EXPECT_NE(out.find("\nnodes " + std::to_string(perft(after, 2)) + " time "), std::string::npos)
        << out;
}

} // namespace
