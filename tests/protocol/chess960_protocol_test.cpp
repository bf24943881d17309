// UCI_Chess960 through the real binary: castling read and written as the king taking its rook
// when it is on, and exactly as before when it is off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/engine_process.h"

namespace {

// Generous: sanitizer builds on a loaded machine are slow, and a hang must still fail.
constexpr int REPLY_MS = 60000;

// Both sides may castle either way; nothing stands between the kings and the rooks.
const std::string CORNERS = "position fen r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
// Chess960 start position 0 after a few moves, White without its f-pawn: the king on g1, its
// rooks on f1 and h1, each with its right.
const std::string CHESS960 = "position fen bbq1nrkr/pppppppp/2n5/8/8/2N5/PPPPP1PP/BBQ1NRKR w "
                             "HFhf - 2 3";

// Sets up position (after the option lines), searches only the listed moves to depth 1 and
// returns the best move's text.
std::string searchedMove(const std::vector<std::string>& options, const std::string& position,
                         const std::string& searchMoves) {
    EngineProcess engine;
    engine.send("uci");
    for (const std::string& option : options) engine.send(option);
    engine.send(position);
    engine.send("isready");
    if (!engine.waitFor("readyok", REPLY_MS)) return "(no readyok)";
    engine.send("go depth 1 searchmoves " + searchMoves);
    const auto line = engine.waitFor("bestmove ", REPLY_MS);
    if (!line) return "(no bestmove)";
    const std::string rest = line->substr(9);
    return rest.substr(0, rest.find(' '));
}

const std::string ON = "setoption name UCI_Chess960 value true";
const std::string OFF = "setoption name UCI_Chess960 value false";

TEST(Chess960Protocol, CastlingIsTheKingTakingItsRookWhenTheOptionIsOn) {
    EXPECT_EQ(searchedMove({ON}, CORNERS, "e1h1"), "e1h1");
    EXPECT_EQ(searchedMove({ON}, CORNERS, "e1a1"), "e1a1");
    // Read from the moves list: after both long castlings, White's rook stands on d1.
    EXPECT_EQ(searchedMove({ON}, CORNERS + " moves e1a1 e8a8", "d1e1"), "d1e1");
    // The king's two-square move is no castling then: it is illegal and the list stops there.
    EXPECT_EQ(searchedMove({ON}, CORNERS + " moves e1g1", "e1h1"), "e1h1");
    // Chess960 castling with the king already on its square, once the other rook has left f1;
    // afterwards the h-rook stands there.
    EXPECT_EQ(searchedMove({ON}, CHESS960 + " moves f1f3 a7a6", "g1h1"), "g1h1");
    EXPECT_EQ(searchedMove({ON}, CHESS960 + " moves f1f3 a7a6 g1h1 a6a5", "f1f2"), "f1f2");
}

TEST(Chess960Protocol, CastlingIsTheKingsMoveWhenTheOptionIsOffAsBefore) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{ON, OFF}}) {
        EXPECT_EQ(searchedMove(options, CORNERS, "e1g1"), "e1g1");
        EXPECT_EQ(searchedMove(options, CORNERS, "e1c1"), "e1c1");
        EXPECT_EQ(searchedMove(options, CORNERS + " moves e1c1 e8c8", "d1e1"), "d1e1");
        // The king taking its rook is no move: the list stops there and White is to move.
        EXPECT_EQ(searchedMove(options, CORNERS + " moves e1h1", "e1g1"), "e1g1");
        // A Shredder-FEN field still brings Chess960 castling, written as the king's move.
        EXPECT_EQ(searchedMove(options, CHESS960 + " moves f1f3 a7a6 g1g1 a6a5", "f1f2"), "f1f2");
    }
}

} // namespace
