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

} // namespace
