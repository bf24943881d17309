/*
 * PGN text is read here into games, and the tests look at the moves, tags, tokens, faults and line
 * positions that come out. Readable games are compared through mainLineOf, which writes the parsed
 * moves in coordinates, so the notation of the input drops out of the comparison. Unreadable input
 * still yields a game, with a message in its fault and no moves. The last test puts good and bad
 * games into one text and checks that the split loses nothing.
 */
#include "pgn/pgn_reader.h"

#include "board/board_test_support.h"

namespace {

// The main line in coordinates, castling as the game's position writes it.
std::string mainLineOf(const PgnGame& game) {
    // Moves are joined by single blanks with none at the end, so a game without moves gives an
    // empty string.
    std::string line;
    for (Move move : game.moves) {
        if (!line.empty()) line += ' ';
        line += moveToText(move, naturalCastlingText(game.start)).text;
    }
    return line;
}

// One round is four half-moves and two move numbers: i = 0 writes 1 and 2, i = 1 writes 3 and 4.
// Sixty rounds make 240 half-moves, and the game ends with a draw result.
std::string knightShuffle(int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        const std::string n = std::to_string(2 * i + 1);
        const std::string m = std::to_string(2 * i + 2);
        text += n + ". Nf3 Nf6 " + m + ". Ng1 Ng8 ";
    }
    return text + "1/2-1/2\n";
}

// The coordinates expected for knightShuffle with the same number of rounds; the two helpers have
// to be changed together.
std::string knightShuffleMoves(int times) {
    std::string line;
    for (int i = 0; i < times; ++i) line += std::string(i ? " " : "") + "g1f3 g8f6 f3g1 f6g8";
    return line;
}

TEST(PgnReader, ReadsTheQuirksOfRealFiles) {
    struct Case {
        const char* name;
        std::string text;
        std::string moves;
    };
    // Brackets and moves inside a comment are plain text, so the "2. d4" in the comment over two
    // lines is not played. Move numbers may touch the move, repeat or lack their dots. In the
    // Chess960 row the king on f1 and the rook on g1 change places, so castling reads f1g1 whether
    // it names the king's target or the rook's square.
    const Case cases[] = {
        {"tags and moves", "[Event \"x\"]\n[White \"A\"]\n\n1. e4 e5 2. Nf3 1-0\n",
         "e2e4 e7e5 g1f3"},
        {"byte-order mark and CR LF", "\xEF\xBB\xBF[Event \"x\"]\r\n\r\n1. e4 e5 *\r\n",
         "e2e4 e7e5"},
        {"clock and eval comments over lines",
         "1. e4 {[%clk 0:03:00]} e5 {[%eval 0.3] a comment\nover ( lines ) 2. d4} 2. Nf3 *",
         "e2e4 e7e5 g1f3"},
        {"semicolon comments", "1. e4 ; the king's pawn {\ne5 *\n", "e2e4 e7e5"},
        {"nested variations", "1. e4 (1. d4 d5 (1... Nf6 2. c4)) e5 (1... c5) 2. Nf3 *",
         "e2e4 e7e5 g1f3"},
        {"NAGs", "1. e4 $1 e5 $2 $14 2. Nf3 $10 *", "e2e4 e7e5 g1f3"},
        {"move numbers", "1.e4 1... e5 2.Nf3 2...Nc6 3 Bb5 3 ... a6 *",
         "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6"},
        {"white wins", "1. e4 1-0", "e2e4"},
        {"black wins", "1. e4 0-1", "e2e4"},
        {"draw", "1. e4 1/2-1/2", "e2e4"},
        {"no result at all", "[Event \"x\"]\n\n1. e4 e5\n", "e2e4 e7e5"},
        {"suffixes", "1. e4! e5? 2. Nf3!! Nc6?? 3. Bb5!? a6?! 4. Ba4 ! *",
         "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4"},
        {"check and mate marks", "1. f3 e5 2. g4 Qh4# 0-1", "f2f3 e7e5 g2g4 d8h4"},
        {"castling with zeros", "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 Nf6 *",
         "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6"},
        {"a FEN set-up with Black to move",
         "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 12\"]\n\n12... Kd7 13. e4 *",
         "e8d7 e2e4"},
        {"Chess960",
         "[Variant \"Chess960\"]\n[FEN \"nrbbqkrn/pppppppp/8/8/8/8/PPPPPPPP/"
         "NRBBQKRN w GBgb - 0 1\"]\n\n1. O-O O-O 2. e4 *",
         "f1g1 f8g8 e2e4"},
        {"an escape line", "% exported by a program\n1. e4 *", "e2e4"},
        {"a quote inside a tag", "[White \"The \\\"Boss\\\"\"]\n\n1. d4 *", "d2d4"},
        {"a game longer than the history window", knightShuffle(60), knightShuffleMoves(60)},
    };
    initBoardTables();
    for (const Case& c : cases) {
        const std::vector<PgnGame> games = readPgnText(c.text);
        // The vector is indexed next, so a wrong count has to end the test here.
        ASSERT_EQ(games.size(), 1u) << c.name;
        const PgnGame& game = games[0];
        // Checked before the moves, because a refused game has none and the message tells why.
        EXPECT_EQ(game.fault, "") << c.name;
        EXPECT_EQ(mainLineOf(game), c.moves) << c.name;
        // moveTokens runs parallel to moves, one token for each main-line move, also where
        // variations, comments and NAGs lie between them.
        EXPECT_EQ(game.moves.size(), game.moveTokens.size()) << c.name;
    }
}

TEST(PgnReader, KeepsTagsCommentsAndTheStartOfAFen) {
    initBoardTables();
    const std::vector<PgnGame> games =
        readPgnText("[White \"The \\\"Boss\\\"\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 12\"]\n\n"
                    "12... Kd7 {[%clk 0:01:00]} 13. e4 *\n");
    ASSERT_EQ(games.size(), 1u);
    const PgnGame& game = games[0];
    EXPECT_EQ(game.tag("White"), "The \"Boss\"");
    // The number comes from the last field of the FEN, not from the "12..." in the movetext.
    EXPECT_EQ(game.startFullmove, 12);
    EXPECT_EQ(game.start.sideToMove, BLACK);
    // The six tokens are "12...", "Kd7", the comment, "13.", "e4" and "*", which puts the comment
    // at index 2. Its text keeps the braces.
    ASSERT_EQ(game.tokens.size(), 6u);
    EXPECT_EQ(game.tokens[2].kind, PgnTokenKind::Comment);
    EXPECT_EQ(game.tokens[2].text, "{[%clk 0:01:00]}");
}

TEST(PgnReader, RefusesWhatCannotBeReadWithItsLineAndMove) {
    struct Case {
        const char* name;
        const char* text;
        const char* fault; // a part of the message
    };
    const Case cases[] = {
        {"an illegal move", "[Event \"x\"]\n\n1. e4 e5\n2. Ke3 *",
         "line 4: 2. Ke3 is an illegal move"},
        {"an ambiguous move", "[FEN \"4k3/8/8/8/8/8/4K3/R6R w - - 0 1\"]\n\n1. Rd1 *",
         "line 3: 1. Rd1 is an ambiguous move"},
        {"Black's illegal move", "1. e4 e5 2. Nf3 Ke6 *", "2... Ke6 is an illegal move"},
        {"no move at all", "1. e4 Xx5 *", "1... Xx5 is not a move"},
        {"a FEN of three ranks", "[FEN \"8/8/8 w - - 0 1\"]\n\n*", "the FEN"},
        {"a FEN with the side not to move in check",
         "[FEN \"4k3/8/8/8/8/8/8/4K2r b - - 0 1\"]\n\n*", "side not to move is in check"},
        {"a FEN without a king", "[FEN \"8/8/8/8/8/8/8/4K3 w - - 0 1\"]\n\n*", "king"},
        {"a FEN with a pawn on the last rank", "[FEN \"P3k3/8/8/8/8/8/8/4K3 w - - 0 1\"]\n\n*",
         "pawn"},
        {"SetUp without a FEN", "[SetUp \"1\"]\n\n1. e4 *", "without a FEN"},
        {"another variant", "[Variant \"Crazyhouse\"]\n\n1. e4 *", "Crazyhouse"},
        {"a comment never closed", "1. e4 {no end\n\n", "line 1: a comment that is never closed"},
        // found by the fuzzer: taken for the blank end of the input, and lost
        {"only a comment never closed", "\n{no end ; 1-0",
         "line 2: a comment that is never closed"},
        {"a variation never opened", "1. e4 ) e5 *", "closes no variation"},
        {"a null move", "1. e4 -- 2. d4 *", "null move"},
        {"a malformed tag", "[Event x]\n\n1. e4 *", "malformed tag"},
        {"a move after the result", "1. e4 1-0 e5", "after the result"},
        // found by the fuzzer: each read forever
        {"a stray bracket", "1. e4 ] e5 *", "line 1: a stray \"]\""},
        {"a stray brace", "1. e4 e5 } *", "line 1: a stray \"}\""},
        {"a variation never closed", "1. e4 e5\n2. Nf3 (2. Bc4 Nf6 2... Nc6 1-0\n",
         "line 2: a variation that is never closed"},
    };
    initBoardTables();
    for (const Case& c : cases) {
        const std::vector<PgnGame> games = readPgnText(c.text);
        ASSERT_EQ(games.size(), 1u) << c.name;
        // Only a part of the message is compared, so its other wording can change without touching
        // the table.
        EXPECT_NE(games[0].fault.find(c.fault), std::string::npos)
            << c.name << ": " << games[0].fault;
        // Legal moves before the fault are dropped too: the first row reads 1. e4 e5 without
        // trouble and still has to end with no moves.
        EXPECT_TRUE(games[0].moves.empty()) << c.name;
    }
}

TEST(PgnReader, SplitsGamesAndLosesNoLineOfTheInput) {
    // The bracket at the start of a line in game three lies inside a comment and must not begin a
    // new game. "1. c4 *" has no tags and becomes a game of its own because the result before it
    // ended the last one. The stray text also counts as a game, which makes seven.
    const std::string text = "[Event \"one\"]\n\n1. e4 e5 1-0\n\n"
                             "[Event \"two\"]\n\n1. e4 e5 2. Ke3 0-1\n\n\n"
                             "[Event \"tags only\"]\n\n"
                             "[Event \"three\"]\n1. d4 {a [bracket\n[at the start} d5 *\n"
                             "1. c4 *\n"
                             "some text between games\n"
                             "[Event \"four\"]\n\n1. e4";
    initBoardTables();
    const std::vector<PgnGame> games = readPgnText(text);
    ASSERT_EQ(games.size(), 7u);
    std::string joined;
    for (const PgnGame& game : games) joined += game.text;
    // Joined in order, the games give back the whole input, blank lines included. The input ends
    // without a newline, and the last game's text gains one.
    EXPECT_EQ(joined, text + "\n");
    const int firstLines[] = {1, 5, 10, 12, 15, 16, 17};
    for (size_t i = 0; i < games.size(); ++i) {
        EXPECT_EQ(games[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(games[i].firstLine, firstLines[i]) << i;
    }
    EXPECT_EQ(games[0].fault, "");
    // The illegal king move spoils only its own game; the games after it are still read.
    EXPECT_NE(games[1].fault, "");
    EXPECT_EQ(games[2].tag("Event"), "tags only");
    EXPECT_TRUE(games[2].moves.empty());
    EXPECT_EQ(mainLineOf(games[3]), "d2d4 d7d5");
    EXPECT_EQ(mainLineOf(games[4]), "c2c4");
    EXPECT_NE(games[5].fault, ""); // the stray text
    // The last game has neither a result nor a final newline, and the end of the input closes it.
    EXPECT_EQ(mainLineOf(games[6]), "e2e4");
}

} // namespace
