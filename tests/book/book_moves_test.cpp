#include "book/book_moves.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "book_files.h"

namespace {

std::vector<std::string> textsOf(const std::vector<BookMove>& moves) {
    std::vector<std::string> texts;
    for (const BookMove& m : moves) texts.emplace_back(moveToText(m.move).text);
    return texts;
}

// Both castlings of both sides are legal here.
const std::string CASTLING = "fen r3k2r/pppq1ppp/2n2n2/3pP3/8/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 8";
const std::string BLACK_CASTLING =
    "fen r3k2r/pppq1ppp/2n2n2/3pP3/8/2N2N2/PPPQ1PPP/R3K2R b KQkq - 0 8";
// b7 may take the rook on a8 or step to b8, promoting either way.
const std::string PROMOTION = "fen r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1";

struct MovesCase {
    const char* name;
    std::string position;
    std::vector<BookEntry> entriesOfKey; // key 0: the position's
    std::vector<std::string> legal;      // the book moves that come out, in book order
};

const MovesCase MovesCases[] = {
    // the king takes its own rook in the book; the engine castles
    {"white castling",
     CASTLING,
     {{0, bookMoveWord("e1h1"), 3, 0}, {0, bookMoveWord("e1a1"), 2, 0}},
     {"e1g1", "e1c1"}},
    {"black castling",
     BLACK_CASTLING,
     {{0, bookMoveWord("e8h8"), 3, 0}, {0, bookMoveWord("e8a8"), 2, 0}},
     {"e8g8", "e8c8"}},
    // with the rights gone the same words are no moves
    {"castling without rights",
     "fen r3k2r/pppq1ppp/2n2n2/3pP3/8/2N2N2/PPPQ1PPP/R3K2R w - - 0 8",
     {{0, bookMoveWord("e1h1"), 3, 0}, {0, bookMoveWord("e1g1"), 3, 0}},
     {}},
    {"promotions",
     PROMOTION,
     {{0, bookMoveWord("b7b8", 4), 5, 0},
      {0, bookMoveWord("b7a8", 1), 4, 0},
      {0, bookMoveWord("b7b8", 3), 3, 0},
      {0, bookMoveWord("b7a8", 2), 2, 0}},
     {"b7b8q", "b7a8n", "b7b8r", "b7a8b"}},
    // a promotion without its piece, a piece code beyond the queen, a piece on a plain move
    {"bad promotions",
     PROMOTION,
     {{0, bookMoveWord("b7b8"), 5, 0},
      {0, bookMoveWord("b7b8", 5), 5, 0},
      {0, bookMoveWord("e1e2", 4), 5, 0},
      {0, bookMoveWord("e1e2"), 1, 0}},
     {"e1e2"}},
    // entries no legal move matches are left out, a1a1 among them
    {"illegal moves",
     "startpos",
     {{0, bookMoveWord("e2e5"), 9, 0},
      {0, 0, 9, 0},
      {0, bookMoveWord("d2d4"), 1, 0},
      {0, bookMoveWord("e1g1"), 9, 0},
      {0, bookMoveWord("e7e5"), 9, 0}},
     {"d2d4"}},
};

using BookMovesFiles = BookFiles;

TEST_F(BookMovesFiles, TranslatesAndKeepsOnlyLegalMoves) {
    for (const MovesCase& c : MovesCases) {
        const uint64_t key = keyOf(c.position);
        std::vector<BookEntry> entries;
        // other positions' entries on both sides
        entries.push_back({key - 1, bookMoveWord("a2a3"), 1, 0});
        for (BookEntry e : c.entriesOfKey) {
            e.key = key;
            entries.push_back(e);
        }
        entries.push_back({key + 1, bookMoveWord("a2a4"), 1, 0});
        OpeningBook book;
        std::string fault;
        ASSERT_TRUE(book.load(file("moves.bin", bookBytes(entries)), fault)) << fault;
        EXPECT_EQ(textsOf(legalBookMoves(book, positionOf(c.position))), c.legal) << c.name;
    }
}

TEST(BookMoveText, TranslatesCastlingOnlyWhenTheKingTakesItsOwnRook) {
    const struct {
        std::string position;
        uint16_t word;
        const char* text;
    } cases[] = {
        {CASTLING, bookMoveWord("e1h1"), "e1g1"},
        {CASTLING, bookMoveWord("e1a1"), "e1c1"},
        {BLACK_CASTLING, bookMoveWord("e8h8"), "e8g8"},
        {BLACK_CASTLING, bookMoveWord("e8a8"), "e8c8"},
        // a rook that takes toward its king, or a king that takes an enemy rook, is no castling
        {"fen 4k3/8/8/8/8/8/8/R3K2r w - - 0 1", bookMoveWord("e1h1"), "e1h1"},
        {"fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1", bookMoveWord("a1e1"), "a1e1"},
        {PROMOTION, bookMoveWord("b7a8", 4), "b7a8q"},
    };
    for (const auto& c : cases) {
        MoveText text{};
        ASSERT_TRUE(bookMoveText(positionOf(c.position), c.word, text)) << c.text;
        EXPECT_STREQ(text.text, c.text);
    }
    MoveText text{};
    EXPECT_FALSE(bookMoveText(positionOf(PROMOTION), bookMoveWord("b7b8", 6), text));
}

TEST(MoveOfDraw, EachMoveTakesAsManyDrawsAsItsWeight) {
    const std::vector<BookMove> moves = {{1, 3}, {2, 0}, {3, 1}, {4, 2}};
    EXPECT_EQ(totalWeight(moves), 6u);
    const Move expected[] = {1, 1, 1, 3, 4, 4};
    for (uint32_t draw = 0; draw < 6; ++draw) {
        const BookMove* m = moveOfDraw(moves, draw);
        ASSERT_NE(m, nullptr) << draw;
        EXPECT_EQ(m->move, expected[draw]) << draw;
    }
    EXPECT_EQ(moveOfDraw(moves, 6), nullptr);
}

TEST(BookChoice, ChoosesInProportionToTheWeights) {
    const std::vector<BookMove> moves = {{1, 600}, {2, 300}, {3, 0}, {4, 100}};
    RandomSource random(12345);
    std::map<Move, int> counts;
    constexpr int DRAWS = 20000;
    for (int i = 0; i < DRAWS; ++i) {
        const BookMove* m = chooseBookMove(moves, random);
        ASSERT_NE(m, nullptr);
        ++counts[m->move];
    }
    // ten standard deviations and more: a fault, not chance, fails these
    EXPECT_NEAR(counts[1], 12000, 700);
    EXPECT_NEAR(counts[2], 6000, 700);
    EXPECT_EQ(counts[3], 0);
    EXPECT_NEAR(counts[4], 2000, 450);
}

TEST(BookChoice, WeightsOfZeroGiveNoMove) {
    RandomSource random(1);
    EXPECT_EQ(chooseBookMove({}, random), nullptr);
    EXPECT_EQ(chooseBookMove({{1, 0}, {2, 0}}, random), nullptr);
}

TEST(BookChoice, TwoProcessesDrawDifferently) {
    // Two sources seeded as the engine seeds its own stand for two runs of the engine.
    const std::vector<BookMove> moves = {{1, 1}, {2, 1}};
    RandomSource first(processSeed());
    RandomSource second(processSeed());
    std::vector<Move> a;
    std::vector<Move> b;
    for (int i = 0; i < 64; ++i) {
        a.push_back(chooseBookMove(moves, first)->move);
        b.push_back(chooseBookMove(moves, second)->move);
    }
    EXPECT_NE(a, b);
}

TEST(RealBook, TheStartPositionHasThirteenMovesWithE4AndD4Heaviest) {
    if (!std::filesystem::exists(GNUCHESS_BOOK))
        GTEST_SKIP() << GNUCHESS_BOOK << " is missing: install Debian's gnuchess-book package";
    OpeningBook book;
    std::string fault;
    ASSERT_TRUE(book.load(GNUCHESS_BOOK, fault)) << fault;
    std::vector<BookMove> moves = legalBookMoves(book, positionOf("startpos"));
    ASSERT_EQ(moves.size(), 13u);
    std::stable_sort(moves.begin(), moves.end(),
                     [](const BookMove& a, const BookMove& b) { return a.weight > b.weight; });
    EXPECT_EQ(std::string(moveToText(moves[0].move).text), "e2e4");
    EXPECT_EQ(std::string(moveToText(moves[1].move).text), "d2d4");
    EXPECT_GT(moves[1].weight, moves[2].weight);
    // deeper in: the Ruy Lopez, where the book castles as the king takes the rook
    const std::vector<std::string> lopez =
        textsOf(legalBookMoves(book, positionOf("startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 g8f6")));
    EXPECT_NE(std::find(lopez.begin(), lopez.end(), "e1g1"), lopez.end());
}

} // namespace
