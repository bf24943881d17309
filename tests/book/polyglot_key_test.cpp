#include "book/polyglot_key.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "board/position_setup.h"
#include "book/polyglot_random.h"
#include "book_files.h"

namespace {

struct KeyCase {
    const char* name;
    const char* moves; // from the start position
    const char* fen;   // the same position as a FEN
    uint64_t key;
};

// The format's published test positions.
const KeyCase PublishedKeys[] = {
    {"start", "", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463b96181691fc9c},
    // no black pawn beside e4: no en passant file
    {"e4", "e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
     0x823c9b50fd114196},
    {"e4 d5", "e2e4 d7d5", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2",
     0x0756b94461c50fb0},
    {"e4 d5 e5", "e2e4 d7d5 e4e5", "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2",
     0x662fafb965db29d4},
    // the white pawn on e5 stands beside f5: the f file counts
    {"e4 d5 e5 f5", "e2e4 d7d5 e4e5 f7f5",
     "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22a48b5a8e47ff78},
    {"e4 d5 e5 f5 Ke2", "e2e4 d7d5 e4e5 f7f5 e1e2",
     "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", 0x652a607ca3f242c1},
    {"e4 d5 e5 f5 Ke2 Kf7", "e2e4 d7d5 e4e5 f7f5 e1e2 e8f7",
     "rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4", 0x00fdd303c946bdd9},
    // the black pawn on b4 stands beside c4: the c file counts
    {"a4 b5 h4 b4 c4", "a2a4 b7b5 h2h4 b5b4 c2c4",
     "rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", 0x3c8123ea7b067637},
    {"a4 b5 h4 b4 c4 bxc3 Ra3", "a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3",
     "rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4", 0x5c3f9b829b279560},
};

std::string hex(uint64_t key) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, key);
    return text;
}

TEST(PolyglotKey, MatchesThePublishedKeysAfterTheMoves) {
    for (const KeyCase& c : PublishedKeys)
        EXPECT_EQ(hex(keyOf(std::string("startpos moves ") + c.moves)), hex(c.key)) << c.name;
}

TEST(PolyglotKey, MatchesThePublishedKeysFromTheFen) {
    for (const KeyCase& c : PublishedKeys)
        EXPECT_EQ(hex(keyOf(std::string("fen ") + c.fen)), hex(c.key)) << c.name;
}

// Castling rights are those still usable some day: a rook or king that has moved and come back
// has lost them, and so has a side whose rook was taken at home.
TEST(PolyglotKey, CastlingRightsFollowTheHistory) {
    const struct {
        const char* played;
        const char* same;
    } cases[] = {
        {"startpos moves g1f3 g8f6 h1g1 h8g8 g1h1 g8h8",
         "fen rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w Qq - 6 4"},
        {"startpos moves e2e4 e7e5 e1e2 e8e7 e2e1 e7e8",
         "fen rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w - - 4 4"},
        // the bishop takes the rook on a8: black keeps the short right only
        {"startpos moves b2b3 g7g6 c1b2 b8c6 b2h8",
         "fen r1bqkbnB/pppppp1p/2n3p1/8/8/1P6/P1PPPPPP/RN1QKBNR b KQq - 0 3"},
        // a FEN right whose rook is not at home is no right
        {"fen r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", "fen r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(keyOf(c.played)), hex(keyOf(c.same))) << c.played;
    // other pieces that come back change nothing
    EXPECT_EQ(hex(keyOf("startpos moves g1f3 g8f6 f3g1 f6g8")), "463b96181691fc9c");
}

// A Chess960 right counts as the board holds it, wherever its king and rook stand, and is
// gone once one of them has moved.
TEST(PolyglotKey, AChess960RightCountsWhereverItsKingAndRookStand) {
    initBoardTables();
    const auto key960 = [](const char* setup) {
        Position pos;
        EXPECT_TRUE(setUpPosition(pos, setup, CastlingRules::Chess960)) << setup;
        return polyglotKey(pos);
    };
    const struct {
        const char* withRight;
        const char* without;
        int entry; // the format's castling entry of the right
    } cases[] = {
        {"fen 4k3/8/8/8/8/8/8/5KR1 w K - 0 1", "fen 4k3/8/8/8/8/8/8/5KR1 w - - 0 1", 0},
        {"fen 4k3/8/8/8/8/8/8/RK6 w Q - 0 1", "fen 4k3/8/8/8/8/8/8/RK6 w - - 0 1", 1},
        {"fen 1rk5/8/8/8/8/8/8/4K3 b q - 0 1", "fen 1rk5/8/8/8/8/8/8/4K3 b - - 0 1", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(key960(c.withRight) ^ key960(c.without)),
                  hex(POLYGLOT_RANDOM[POLYGLOT_CASTLE_OFFSET + c.entry]))
            << c.withRight;
    EXPECT_EQ(hex(key960("fen 4k3/8/8/8/8/8/8/5KR1 w K - 0 1 moves g1h1 e8d8 h1g1 d8e8")),
              hex(key960("fen 4k3/8/8/8/8/8/8/5KR1 w - - 0 1")));
}

// Whether the capture en passant would be legal does not matter, only the pawn beside.
TEST(PolyglotKey, EnPassantFileCountsForAPinnedPawnToo) {
    // the pawn on e5 is pinned to its king by the queen on e8; d7d5 has just been played
    EXPECT_NE(keyOf("fen 4q2k/8/8/3pP3/8/8/8/4K3 w - d6 0 1"),
              keyOf("fen 4q2k/8/8/3pP3/8/8/8/4K3 w - - 0 1"));
    // a pawn of the side that pushed, beside it, does not count
    EXPECT_EQ(keyOf("fen 7k/8/8/8/2PP4/8/8/4K3 b - d3 0 1"),
              keyOf("fen 7k/8/8/8/2PP4/8/8/4K3 b - - 0 1"));
}

} // namespace
