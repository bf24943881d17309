#include "board/perft.h"

#include <fstream>
#include <sstream>
#include <thread>

#include "board_test_support.h"

namespace {

struct PerftCase {
    std::string positionText;
    std::vector<std::pair<int, uint64_t>> counts; // depth, published leaf count
    int line;
};

// One line of a data file: the position, then "D<depth> <leaves>" fields, separated by ';'.
PerftCase perftCaseOf(const std::string& text, int line) {
    PerftCase c;
    c.line = line;
    std::istringstream fields(text);
    std::getline(fields, c.positionText, ';');
    while (!c.positionText.empty() && c.positionText.back() == ' ') c.positionText.pop_back();
    std::string field;
    while (std::getline(fields, field, ';')) {
        int depth = 0;
        unsigned long long leaves = 0;
        if (std::sscanf(field.c_str(), "D%d %llu", &depth, &leaves) == 2)
            c.counts.emplace_back(depth, leaves);
    }
    return c;
}

std::vector<PerftCase> readPerftData() {
    std::vector<PerftCase> cases;
    std::ifstream file(MORVEK_TEST_DATA "/perft.txt");
    // A missing file shows up as one case without counts, which fails.
    if (!file) return {PerftCase{"perft.txt not found", {}, 0}};
    std::string text;
    for (int line = 1; std::getline(file, text); ++line) {
        if (text.empty() || text[0] == '#') continue;
        cases.push_back(perftCaseOf(text, line));
    }
    return cases;
}

void PrintTo(const PerftCase& c, std::ostream* out) {
    *out << c.positionText;
}

class PublishedPerft : public testing::TestWithParam<PerftCase> {};

#ifdef MORVEK_SLOW_CHECKS
constexpr uint64_t SLOW_CHECKED_LEAVES = 200000;
#endif

TEST_P(PublishedPerft, CountsTheLeavesOfTheLegalMoveTree) {
    const PerftCase& c = GetParam();
    ASSERT_FALSE(c.counts.empty()) << "line " << c.line << " has no counts";
    Position pos = positionOf(c.positionText);
    for (auto [depth, leaves] : c.counts) {
#ifdef MORVEK_SLOW_CHECKS
        // The whole position checked after every make and unmake, on the smaller trees.
        pos.slowChecks = leaves <= SLOW_CHECKED_LEAVES;
#endif
        EXPECT_EQ(perft(pos, depth), leaves) << c.positionText << " depth " << depth;
        EXPECT_EQ(pos.stackTop, &pos.moveStack[ROOT_SLOT]);
        EXPECT_EQ(checkPositionConsistency(pos), "");
    }
}

INSTANTIATE_TEST_SUITE_P(DataFile, PublishedPerft, testing::ValuesIn(readPerftData()),
                         [](const testing::TestParamInfo<PerftCase>& param) {
                             return "line" + std::to_string(param.param.line);
                         });

// The Chess960 positions with their published counts (Shredder-FEN castling fields), read as
// "morvek perft" reads them, in groups of consecutive lines so that the suite stays a few tests.
struct Chess960Group {
    int firstLine;
    std::vector<PerftCase> cases;
};

constexpr int CHESS960_GROUP_LINES = 40;
// Every position to this depth; builds with slow checks check the position after every make and
// unmake of the trees to SLOW_CHECKED_DEPTH, and count the rest unchecked.
constexpr int CHESS960_DEPTH = 3;
#ifdef MORVEK_SLOW_CHECKS
constexpr int CHESS960_SLOW_CHECKED_DEPTH = 2;
#endif

std::vector<Chess960Group> readChess960Data() {
    std::ifstream file(MORVEK_TEST_DATA "/perft960.epd");
    if (!file) return {Chess960Group{0, {PerftCase{"perft960.epd not found", {}, 0}}}};
    std::vector<Chess960Group> groups;
    std::string text;
    for (int line = 1; std::getline(file, text); ++line) {
        if (text.empty()) continue;
        if ((line - 1) % CHESS960_GROUP_LINES == 0) groups.push_back(Chess960Group{line, {}});
        PerftCase c = perftCaseOf(text, line);
        c.positionText = "fen " + c.positionText;
        groups.back().cases.push_back(c);
    }
    return groups;
}

void PrintTo(const Chess960Group& group, std::ostream* out) {
    *out << "lines " << group.firstLine << " to "
         << group.firstLine + static_cast<int>(group.cases.size()) - 1;
}

class Chess960Perft : public testing::TestWithParam<Chess960Group> {};

TEST_P(Chess960Perft, CountsThePublishedLeaves) {
    const Chess960Group& group = GetParam();
    for (const PerftCase& c : group.cases) {
        Position pos;
        ASSERT_TRUE(setUpPosition(pos, c.positionText.c_str(), CastlingRules::Natural))
            << c.positionText;
        for (auto [depth, leaves] : c.counts) {
            if (depth > CHESS960_DEPTH) break;
#ifdef MORVEK_SLOW_CHECKS
            pos.slowChecks = depth <= CHESS960_SLOW_CHECKED_DEPTH;
#endif
            ASSERT_EQ(perft(pos, depth), leaves)
                << "line " << c.line << ": " << c.positionText << " depth " << depth;
        }
        EXPECT_EQ(checkPositionConsistency(pos), "") << c.positionText;
    }
}

INSTANTIATE_TEST_SUITE_P(DataFile, Chess960Perft, testing::ValuesIn(readChess960Data()),
                         [](const testing::TestParamInfo<Chess960Group>& param) {
                             return "lines" + std::to_string(param.param.firstLine);
                         });

constexpr char Kiwipete[] =
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

TEST(PerftOfTwoPositions, OneWalkedInsideTheOthersLineCountsAsAlone) {
    Position start = positionOf("startpos");
    Position other = positionOf(Kiwipete);
    // A move made on one position, and a whole walk of the other before it is taken back.
    start.stackTop->move = legalMoveOf(start, "e2e4");
    makeMove(start, start.stackTop);
    ++start.stackTop;
    EXPECT_EQ(perft(other, 3), 97862u);
    EXPECT_EQ(perft(start, 2), 600u);
    EXPECT_EQ(perft(other, 2), 2039u);
    --start.stackTop;
    unmakeMove(start, start.stackTop);
    EXPECT_EQ(perft(start, 3), 8902u);
    EXPECT_EQ(checkPositionConsistency(start), "");
    EXPECT_EQ(checkPositionConsistency(other), "");
}

TEST(PerftOfTwoPositions, TwoThreadsWalkTheirOwnPositionsAtOnce) {
    Position start = positionOf("startpos");
    Position other = positionOf(Kiwipete);
#ifdef MORVEK_SLOW_CHECKS
    // A walk that touched the other position would break it between two checks.
    start.slowChecks = true;
    other.slowChecks = true;
#endif
    uint64_t startLeaves = 0;
    uint64_t otherLeaves = 0;
    std::thread first([&] { startLeaves = perft(start, 4); });
    std::thread second([&] { otherLeaves = perft(other, 3); });
    first.join();
    second.join();
    EXPECT_EQ(startLeaves, 197281u);
    EXPECT_EQ(otherLeaves, 97862u);
    EXPECT_EQ(checkPositionConsistency(start), "");
    EXPECT_EQ(checkPositionConsistency(other), "");
}

// Runs the command line mode and returns what it printed.
std::string runCommand(std::vector<std::string> words, int* result) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    *result = runPerftCommand(static_cast<int>(argv.size()), argv.data());
    std::string err = testing::internal::GetCapturedStderr();
    return testing::internal::GetCapturedStdout() + err;
}

TEST(PerftCommand, PrintsEachRootMoveInGenerationOrderThenTheTotals) {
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
    for (size_t i = 0; i < 31; ++i) sum += std::stoull(lines[i].substr(lines[i].find(':') + 2));
    EXPECT_EQ(nodes, sum);
}

TEST(PerftCommand, DefaultsToTheStartPosition) {
    int result = -1;
    std::string out = runCommand({"morvek", "perft", "3"}, &result);
    EXPECT_EQ(result, 0);
    EXPECT_NE(out.find("\nnodes 8902 time "), std::string::npos) << out;
}

TEST(PerftCommand, RefusesBadUsage) {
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
    std::string out = runCommand({"morvek", "perft", "2", "fen", "8/8/8/8/8/8/8/8", "w"}, &result);
    EXPECT_EQ(result, 2);
    EXPECT_NE(out.find("position refused"), std::string::npos) << out;
}

TEST(PerftCommand, ReadsChess960CastlingAndWritesItAsTheKingTakingItsRook) {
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
    Position after =
        positionOf("fen qnbnr1kr/ppp1b1pp/4p3/3p1p2/8/2NPP3/PPP1BPPP/QNB1RRK1 b he - 2 9");
    EXPECT_NE(out.find("\nnodes " + std::to_string(perft(after, 2)) + " time "), std::string::npos)
        << out;
}

} // namespace
