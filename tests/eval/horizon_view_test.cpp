/*
 * Sets up whole positions from text, evaluates them and compares the printed evaluation line as a
 * string. The first test pins exact lines for a table of positions. The second holds no expected
 * numbers: it turns a position into its colour-swapped twin with mirrorFen and demands the same
 * line for both. Both tests go through evalLineOf, so a position that cannot be set up fails as a
 * differing string while the remaining cases still run.
 */
#include "eval/horizon_view.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "eval_test_support.h"

namespace {

// The eval line of the position the text sets up.
std::string evalLineOf(const std::string& text) {
    Position pos;
    // The text is part of the returned line, so two refused positions cannot pass for equal in the
    // mirror test: their FENs differ at least in the side to move.
    if (!setUpPosition(pos, text.c_str())) return "refused: " + text;
    HorizonView view;
    viewFromHorizon(pos, view);
    char line[160];
    formatEvalLine(view, line, sizeof line);
    return line;
}

// The whole of line is compared, so a change of wording or field order in the format breaks every
// case; name appears only in the failure message.
struct LineCase {
    const char* name;
    const char* text;
    const char* line;
};

// Scores are seen from the side to move. With "ending none", static is material plus positional,
// as in -2304 + 80 = -2224. With a number there, static equals that number whatever the sum: the
// lone knight has 768 - 23 = 745, yet static is 0. In the fifteen-queen cases the sums 33280 + 209
// = 33489 and -33280 - 46 = -33326 are cut to 30000 and -30000.
const LineCase LineCases[] = {
    // White, about to move, has the tempo.
    {"start position", "startpos", "eval static 50 material 0 positional 50 ending none draw 0"},
    {"after 1.e4", "startpos moves e2e4",
     "eval static -28 material 0 positional -28 ending none draw 0"},
    {"queen odds, material plus positional",
     "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1",
     "eval static -2224 material -2304 positional 80 ending none draw 0"},
    {"king and queen against king, white to move", "fen 4k3/8/8/8/8/8/8/3QK3 w - - 0 1",
     "eval static 2297 material 2304 positional 35 ending 2297 draw 0"},
    {"king and rook against king, black to move", "fen r3k3/8/8/8/3K4/8/8/8 b - - 0 1",
     "eval static 2297 material 1216 positional 19 ending 2297 draw 0"},
    {"king and knight against king", "fen 8/8/8/4k3/8/8/8/3NK3 w - - 0 1",
     "eval static 0 material 768 positional -23 ending 0 draw 1"},
    {"two pawns against pawn", "fen k7/8/8/3Pp3/4P3/8/4K3/8 w - - 0 1",
     "eval static 1729 material 256 positional 240 ending 1729 draw 0"},
    // Every pawn promoted to a queen: the most material a game can reach stays unclamped.
    {"nine queens and the pieces against a king", "fen rnbqkbnr/qqqqqqqq/8/8/8/8/8/7K w - - 0 1",
     "eval static -26122 material -26240 positional 118 ending none draw 0"},
    // Fifteen queens pass the set-up but would wrap the 16-bit score into the mate range.
    {"fifteen queens, white to move", "fen 6bk/6pp/8/8/QQQQQQQ1/QQQQQQQQ/8/K7 w - - 0 1",
     "eval static 30000 material 33280 positional 209 ending none draw 0"},
    {"fifteen queens, black to move", "fen 6bk/6pp/8/8/QQQQQQQ1/QQQQQQQQ/8/K7 b - - 0 1",
     "eval static -30000 material -33280 positional -46 ending none draw 0"},
};

TEST(EvalLine, ShowsTheHorizonViewOfTheSideToMove) {
    for (const LineCase& c : LineCases) EXPECT_EQ(evalLineOf(c.text), c.line) << c.name;
}

// The colour-mirrored FEN: ranks flipped, colours and the side to move exchanged.
std::string mirrorFen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, enPassant, rest;
    in >> placement >> side >> castling >> enPassant;
    // The rest keeps its leading blank, as in " 0 1", which is why the return below adds no
    // separator before it.
    std::getline(in, rest);

    // A FEN lists the eighth rank first, so walking the split ranks backwards flips the board. The
    // text within a rank keeps its order, because files do not change: "4k3/4P3/3K4/8/8/8/8/8"
    // becomes "8/8/8/8/8/3k4/4p3/4K3".
    std::vector<std::string> ranks;
    std::istringstream rankStream(placement);
    for (std::string rank; std::getline(rankStream, rank, '/');) ranks.push_back(rank);
    std::string mirrored;
    for (auto rank = ranks.rbegin(); rank != ranks.rend(); ++rank) {
        if (!mirrored.empty()) mirrored += '/';
        for (const char ch : *rank) {
            const unsigned char u = static_cast<unsigned char>(ch);
            // Digits for empty squares come through toupper unchanged.
            mirrored += std::isupper(u) ? char(std::tolower(u)) : char(std::toupper(u));
        }
    }

    // Two passes keep the capitals in front, the order FEN uses: "Kq" becomes "Qk", not "kQ". A
    // "-" is neither upper nor lower case, so both passes drop it and rights stays empty.
    std::string rights;
    for (const char ch : castling)
        if (std::islower(static_cast<unsigned char>(ch))) rights += char(std::toupper(ch));
    for (const char ch : castling)
        if (std::isupper(static_cast<unsigned char>(ch))) rights += char(std::tolower(ch));
    // Appended, not assigned: GCC 12 at -O2 takes assigning "-" here for an overlapping copy.
    if (rights.empty()) rights += '-';

    // Only the rank digit changes: e3 becomes e6.
    if (enPassant != "-") enPassant[1] = enPassant[1] == '3' ? '6' : '3';
    return mirrored + (side == "w" ? " b " : " w ") + rights + " " + enPassant + rest;
}

TEST(EvalLine, ColourMirroredPositionSeesTheSame) {
    // Some endings stand here with either side to move. The mirror swaps the side together with
    // the colours, so it never compares those two entries with each other.
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "6k1/1R3ppp/8/3P4/8/8/5PPP/6K1 b - - 0 1",
        "2q3k1/1Q4pp/8/3P4/8/6P1/PPr4P/6K1 w - - 0 1",
        "7k/8/8/8/8/8/8/QQQQQQQK b - - 0 1",
        "7k/8/8/8/8/P7/P7/7K w - - 0 1",
        "4k3/4P3/3K4/8/8/8/8/8 w - - 0 1",
        "4k3/4P3/3K4/8/8/8/8/8 b - - 0 1",
        "8/8/8/4k3/8/4K3/4P3/8 b - - 0 1",
        "8/8/1k6/8/P7/2K5/8/8 w - - 0 1",
        "8/1k6/8/P7/8/8/8/2B1K3 w - - 0 1",
        "K7/P1k5/8/3N4/8/8/8/8 b - - 0 1",
        "7k/8/8/3P4/8/8/8/1KB5 w - - 0 1",
        "k7/8/8/5P2/4P3/8/8/7K w - - 0 1",
        "k7/8/8/8/4PP2/8/8/7K b - - 0 1",
        "k7/8/8/3Pp3/4P3/8/4K3/8 b - - 0 1",
        "4k3/3Q4/8/8/8/8/8/4K3 b - - 0 1",
        "8/8/8/8/3k4/8/8/3RK3 w - - 0 1",
        "1k6/8/8/3n4/8/8/8/K1B5 w - - 0 1",
        "8/8/8/8/8/1K3NN1/8/1k6 w - - 0 1",
    };
    for (const char* fen : fens) {
        const std::string mirrored = mirrorFen(fen);
        EXPECT_EQ(evalLineOf(std::string("fen ") + fen), evalLineOf("fen " + mirrored))
            << fen << "  mirrored  " << mirrored;
    }
}

} // namespace
