/*
 * Checks SAN in both directions: moves are written as text and text is read back as moves. The
 * broad test feeds positions from two data files through a recursive helper that asks for each
 * legal move to survive the round trip. Fixed tables then pin the exact spelling and the outcome
 * of readable, ambiguous, illegal and malformed text, with coordinate moves as the independent
 * reference. The last test plays a short line on a copied position and checks its move numbering.
 * A position goes through setUpPosition or positionOf before its moves are written or read.
 */
#include "board/san.h"

#include <fstream>
#include <sstream>

#include "board_test_support.h"

namespace {

// The positions of both perft data files, as "morvek perft" sets them up.
std::vector<std::string> perftPositions() {
    // A file that cannot be opened adds nothing here and raises no error; the caller notices by
    // the number of positions.
    std::vector<std::string> positions;
    std::ifstream standard(MORVEK_TEST_DATA "/perft.txt");
    std::string text;
    // The text before the first semicolon is the position. A line without one is kept whole, as
    // find then gives npos.
    while (std::getline(standard, text))
        if (!text.empty() && text[0] != '#') positions.push_back(text.substr(0, text.find(';')));
    std::ifstream chess960(MORVEK_TEST_DATA "/perft960.epd");
    // These lines begin with the bare FEN, so the word "fen" that setUpPosition expects is put in
    // front.
    while (std::getline(chess960, text))
        if (!text.empty()) positions.push_back("fen " + text.substr(0, text.find(';')));
    return positions;
}

// Every legal move of the position and of the positions one move on, written and read back.
void expectEveryMoveReadsBack(Position& pos, int plies, const std::string& where) {
    MoveList legal;
    generateLegalMoves(pos, legal);
    for (int i = 0; i < legal.count; ++i) {
        const Move move = legal.moves[i];
        const std::string san = moveToSan(pos, move);
        Move read = NO_MOVE;
        // A failed ASSERT leaves only this call, so after a failure deeper down the callers still
        // go on with their remaining moves.
        ASSERT_EQ(readSan(pos, san, read), SanResult::Found) << where << ": " << san;
        ASSERT_EQ(read, move) << where << ": " << san;
        if (plies > 1) {
            // The move is played on a copy, since the moves left in the list belong to pos as it
            // stands.
            Position next = pos;
            playGameMove(next, move);
            expectEveryMoveReadsBack(next, plies - 1, where + " " + san);
        }
    }
}

TEST(San, EveryMoveOfThePerftPositionsReadsBackAsItself) {
    initBoardTables();
    const std::vector<std::string> positions = perftPositions();
    ASSERT_GT(positions.size(), 900u); // both files were found
    for (const std::string& text : positions) {
        Position pos;
        ASSERT_TRUE(setUpPosition(pos, text.c_str(), CastlingRules::Natural)) << text;
        // Two plies cover the position's own moves and the replies to each of them.
        expectEveryMoveReadsBack(pos, 2, text);
        // The helper works on pos itself by reference, so its state is checked again after all the
        // writing and reading.
        EXPECT_EQ(checkPositionConsistency(pos), "") << text;
    }
}

TEST(San, WritesTheMarksAndTheShortestDisambiguation) {
    struct Case {
        const char* position;
        const char* move; // coordinates
        const char* san;
    };
    // Rad1 needs only the file, as the rooks stand on a1 and h1; R1a3 needs the rank, as both
    // stand on the a file. The queen on e3 shares its rank with c3 and its file with e1, so
    // neither alone would tell it apart: Qe3d2+.
    const Case cases[] = {
        {"startpos", "g1f3", "Nf3"},
        {"startpos moves e2e4 d7d5", "e4d5", "exd5"},
        {"fen 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", "O-O"},
        {"fen 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", "O-O-O"},
        {"fen 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "a1a8", "Ra8+"},
        {"fen 6k1/5ppp/8/8/8/8/8/R3K3 w Q - 0 1", "a1a8", "Ra8#"},
        {"fen 6k1/5ppp/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "O-O-O"},
        // rivals on the same rank, the same file, and both
        {"fen 4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "a1d1", "Rad1"},
        {"fen 4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
        {"fen 4k3/8/8/8/8/2Q1Q3/8/K3Q3 w - - 0 1", "e3d2",
         "Qe3d2+"}, // and the queen behind it checks
        {"fen 1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n", "axb8=N"},
        {"fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", "a8=Q+"},
        {"startpos moves e2e4 a7a6 e4e5 d7d5", "e5d6", "exd6"},
        // Chess960: the king's castling with its rook, written as in standard chess
        {"fen 1r2k2r/8/8/8/8/8/8/1R2K2R w HBhb - 0 1", "e1g1", "O-O"},
        {"fen 1r2k2r/8/8/8/8/8/8/1R2K2R w HBhb - 0 1", "e1c1", "O-O-O"},
    };
    initBoardTables();
    for (const Case& c : cases) {
        Position pos;
        ASSERT_TRUE(setUpPosition(pos, c.position, CastlingRules::Standard)) << c.position;
        Move move = NO_MOVE;
        ASSERT_EQ(readTextMove(pos, c.move, move), TextMoveResult::Played) << c.position;
        EXPECT_EQ(moveToSan(pos, move), c.san) << c.position << " " << c.move;
    }
}

TEST(San, ReadsTheFormsFoundInTheWildAndRefusesTheRest) {
    struct Case {
        const char* position;
        const char* san;
        SanResult result;
        const char* move; // coordinates when found
    };
    // Illegal means text that reads as a move but fits no legal one, Malformed text that is no
    // move at all. So a8 without its promotion piece is Illegal, while a8=K is Malformed. Rd1 fits
    // the rooks on a1 and h1 alike and is Ambiguous.
    const Case cases[] = {
        {"startpos", "Nf3", SanResult::Found, "g1f3"},
        {"startpos", "Nf3!?", SanResult::Found, "g1f3"},
        {"startpos", "Ng1f3", SanResult::Found, "g1f3"},
        {"startpos", "Ng1-f3", SanResult::Found, "g1f3"},
        {"startpos", "e4", SanResult::Found, "e2e4"},
        {"startpos", "e4+", SanResult::Found, "e2e4"}, // a wrong check mark is ignored
        {"startpos moves e2e4 d7d5", "ed5", SanResult::Found, "e4d5"},
        {"startpos moves e2e4 d7d5", "xd5", SanResult::Found, "e4d5"},
        {"fen 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "0-0", SanResult::Found, "e1g1"},
        {"fen 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O-O", SanResult::Found, "e1c1"},
        {"fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8Q", SanResult::Found, "a7a8q"},
        {"fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8=n", SanResult::Found, "a7a8n"},
        {"fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8", SanResult::Illegal, ""},
        {"fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8=K", SanResult::Malformed, ""},
        {"fen 4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "Rd1", SanResult::Ambiguous, ""},
        {"fen 4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "O-O", SanResult::Illegal, ""},
        {"startpos", "Nf4", SanResult::Illegal, ""},
        {"startpos", "Ke2", SanResult::Illegal, ""},
        {"startpos", "e5", SanResult::Illegal, ""},
        {"startpos", "Xe4", SanResult::Malformed, ""},
        {"startpos", "e9", SanResult::Malformed, ""},
        {"startpos", "", SanResult::Malformed, ""},
        {"startpos", "nf3", SanResult::Malformed, ""},
    };
    initBoardTables();
    for (const Case& c : cases) {
        Position pos;
        ASSERT_TRUE(setUpPosition(pos, c.position)) << c.position;
        Move move = NO_MOVE;
        EXPECT_EQ(readSan(pos, c.san, move), c.result) << c.position << " " << c.san;
        // The other rows name no move, so only their result is compared.
        if (c.result == SanResult::Found) {
            EXPECT_STREQ(moveToText(move).text, c.move) << c.san;
        }
    }
}

TEST(San, LinesAreNumberedFromTheSideToMove) {
    initBoardTables();
    Position pos = positionOf("startpos moves e2e4");
    const char* texts[] = {"e7e5", "g1f3", "b8c6", "f1b5"};
    // Each text is read in the position its predecessors lead to, while pos stays at the start of
    // the line for sanLine.
    Position walk = pos;
    std::vector<Move> line;
    for (const char* text : texts) {
        Move move = NO_MOVE;
        ASSERT_EQ(readTextMove(walk, text, move), TextMoveResult::Played);
        line.push_back(move);
        playGameMove(walk, move);
    }
    // Black moves first, so the line opens with 1... and the number rises to 2 at White's next
    // move.
    EXPECT_EQ(sanLine(pos, line.data(), 4, 1), "1... e5 2. Nf3 Nc6 3. Bb5");
    // a move that is not legal where it stands ends the line
    line[2] = line[0];
    // The third move is now e7e5 again, but that pawn already stands on e5, so two of the four
    // moves are written.
    EXPECT_EQ(sanLine(pos, line.data(), 4, 1), "1... e5 2. Nf3");
}

} // namespace
