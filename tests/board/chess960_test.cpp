// Chess960 castling: the set-up of its rights, where king and rook go, when it is refused, and
// the keys that tell the rights apart.
#include "board/move_fit.h"
#include "board_test_support.h"

namespace {

// Returns the position even when the text is refused. The check is an EXPECT because the fatal
// ASSERT macros only compile in functions that return void, so a refusal is reported here and the
// calling test runs on.
Position chess960Position(const std::string& text) {
    initBoardTables();
    Position pos;
    EXPECT_TRUE(setUpPosition(pos, text.c_str(), CastlingRules::Chess960)) << "refused: " << text;
    return pos;
}

// The legal castling moves, written as the king taking its rook.
std::vector<std::string> castlingTexts(Position& pos) {
    // The texts keep the order of generation and callers compare whole vectors, so a case has to
    // list the short castling before the long one, as in e1h1, e1a1.
    MoveList list;
    generateLegalMoves(pos, list);
    std::vector<std::string> texts;
    for (int i = 0; i < list.count; ++i)
        if (list.moves[i] & MOVE_CASTLE_BITS)
            texts.emplace_back(moveToText(list.moves[i], CastlingText::KingTakesRook).text);
    return texts;
}

// Compares piece and colour square by square and skips the indices of the 128-entry board that are
// no squares. The colour of an empty square is ignored, since it says nothing about the position.
// Side to move, rights and keys are not looked at, so callers compare those themselves where they
// matter.
bool sameBoard(const Position& a, const Position& b) {
    for (Square q = 0; q < 128; ++q) {
        if (!onBoard(q)) continue;
        if (a.board[q].piece != b.board[q].piece) return false;
        if (a.board[q].piece != NO_PIECE && a.board[q].colour != b.board[q].colour) return false;
    }
    return true;
}

// In each case only the side to move holds rights, and `after` has none. Chess960 keys carry the
// rights of both sides, so a case that also gave the opponent rights would have to keep them in
// `after`, or the key comparison would fail.
struct CastlingCase {
    const char* name;
    const char* fen;
    std::vector<std::string> castlings; // legal ones, king takes rook
    const char* after;                  // the position after the first of them
};

// White's king ends on g1 with the rook on f1, or on c1 with the rook on d1, wherever they start.
// With rooks on f1 and h1 and the king on g1, only the long side works: the short rook would have
// to land on f1, where the other rook stands. With rooks on a1 and c1 and the king on b1 it is the
// reverse, as the long king would need c1.
const CastlingCase castlingCases[] = {
    {"king already on its castling square",
     "4k3/8/8/8/8/8/8/6KR w H - 0 1",
     {"g1h1"},
     "4k3/8/8/8/8/8/8/5RK1 b - - 1 1"},
    {"rook already on its square, short",
     "4k3/8/8/8/8/8/8/2K2R2 w F - 0 1",
     {"c1f1"},
     "4k3/8/8/8/8/8/8/5RK1 b - - 1 1"},
    {"rook already on its square, long",
     "4k3/8/8/8/8/8/8/3R1K2 w D - 0 1",
     {"f1d1"},
     "4k3/8/8/8/8/8/8/2KR4 b - - 1 1"},
    {"king and rook exchange squares, short",
     "4k3/8/8/8/8/8/8/5KR1 w G - 0 1",
     {"f1g1"},
     "4k3/8/8/8/8/8/8/5RK1 b - - 1 1"},
    {"king and rook exchange squares, long",
     "4k3/8/8/8/8/8/8/2RK4 w C - 0 1",
     {"d1c1"},
     "4k3/8/8/8/8/8/8/2KR4 b - - 1 1"},
    {"the long rook stands on the short rook's square",
     "4k3/8/8/8/8/8/8/5RKR w HF - 0 1",
     {"g1f1"},
     "4k3/8/8/8/8/8/8/2KR3R b - - 1 1"},
    {"the short rook stands on the king's square",
     "4k3/8/8/8/8/8/8/RKR5 w CA - 0 1",
     {"b1c1"},
     "4k3/8/8/8/8/8/8/R4RK1 b - - 1 1"},
    {"a knight blocks the short side",
     "4k3/8/8/8/8/8/8/1R2K1NR w HB - 0 1",
     {"e1b1"},
     "4k3/8/8/8/8/8/8/2KR2NR b - - 1 1"},
    {"black, both sides",
     "1r4kr/8/8/8/8/8/8/4K3 b hb - 0 1",
     {"g8h8", "g8b8"},
     "1r3rk1/8/8/8/8/8/8/4K3 w - - 1 2"},
    {"the standard squares",
     "r3k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1",
     {"e1h1", "e1a1"},
     "r3k2r/8/8/8/8/8/8/R4RK1 b - - 1 1"},
};

TEST(Chess960Castling, MovesKingAndRookToTheirSquaresWhereverTheyStart) {
    for (const CastlingCase& c : castlingCases) {
        Position pos = chess960Position(std::string("fen ") + c.fen);
        EXPECT_EQ(castlingTexts(pos), c.castlings) << c.name;
        // Guards the index 0 below, which a case without castlings could not supply.
        if (c.castlings.empty()) continue;
        // Copied before the first castling is played, so the take-back loop further down starts
        // from the untouched position.
        const Position before = pos;
#ifdef MORVEK_SLOW_CHECKS
        pos.slowChecks = true;
#endif
        // Fatal, because everything after it compares the board with the outcome of this move.
        ASSERT_EQ(playTextMove(pos, c.castlings[0].c_str(), CastlingText::KingTakesRook),
                  TextMoveResult::Played)
            << c.name;
        const Position after = chess960Position(std::string("fen ") + c.after);
        EXPECT_TRUE(sameBoard(pos, after)) << c.name;
        EXPECT_EQ(checkPositionConsistency(pos), "") << c.name;
        // The mover's rights are gone, so the keys are those of the position set up afresh.
        EXPECT_EQ(pos.keys.checkKey, after.keys.checkKey) << c.name;
        EXPECT_EQ(pos.keys.indexKey, after.keys.indexKey) << c.name;

        // Taking the castling back restores everything, the rights the keys carry included.
        Position walk = before;
        MoveList list;
        // One list serves the whole loop, because each castling is taken back before the next one
        // is made.
        generateLegalMoves(walk, list);
        for (int i = 0; i < list.count; ++i) {
            if (!(list.moves[i] & MOVE_CASTLE_BITS)) continue;
            // makeMove finds the move in the slot it is given, so the word must be stored first.
            // stackTop stays where it is, and unmakeMove therefore gets the same slot.
            walk.stackTop->move = list.moves[i];
            makeMove(walk, walk.stackTop);
            unmakeMove(walk, walk.stackTop);
            EXPECT_TRUE(sameBoard(walk, before)) << c.name;
            EXPECT_EQ(walk.keyedRights, before.keyedRights) << c.name;
            EXPECT_EQ(walk.keys.checkKey, before.keys.checkKey) << c.name;
            EXPECT_EQ(checkPositionConsistency(walk), "") << c.name;
        }
    }
}

// Although set up under Chess960 rules, a king on e1 with rooks on a1 and h1 leaves
// chess960Castling off and yields the ordinary words. In 0x404206 the low seven bits are 6 (g1), 4
// << 7 gives 0x200 (from e1), the king's code adds 0x4000, and 0x400000 marks the short side.
// 0x804202 differs in its target, 2 (c1), and in the bit for the long side.
TEST(Chess960Castling, StandardSquaresGiveTheStandardWords) {
    Position pos = chess960Position("fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    EXPECT_FALSE(pos.chess960Castling);
    MoveList list;
    // generateCastling appends to the list, so the count has to start at zero.
    list.count = 0;
    generateCastling(pos, list);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.moves[0], 0x404206u);
    EXPECT_EQ(list.moves[1], 0x804202u);
    EXPECT_STREQ(moveToText(list.moves[0]).text, "e1g1");
    // One word has two spellings: the default names the square the king reaches, the other the
    // square of its rook.
    EXPECT_STREQ(moveToText(list.moves[0], CastlingText::KingTakesRook).text, "e1h1");
}

struct RefusedCase {
    const char* name;
    const char* fen;
    std::vector<std::string> castlings;
};

// In the fourth case the king already stands on c1 and the rook goes from b1 to d1, which opens
// the first rank to the queen on a1. The fifth drops the queen to show that nothing else forbids
// the move. In the last the knight on a3 attacks b1, which only the rook crosses; the king walks
// f1, e1, d1, c1 and meets no attack, so castling is legal.
const RefusedCase refusedCases[] = {
    {"in check", "4k3/8/8/8/8/8/8/RK5r w A - 0 1", {}},
    {"the king passes an attacked square", "3rk3/8/8/8/8/8/8/1K2R3 w E - 0 1", {}},
    {"the king lands on an attacked square", "4k1r1/8/8/8/8/8/8/1K2R3 w E - 0 1", {}},
    {"the rook leaving opens the king's square", "4k3/8/8/8/8/8/8/qRK5 w B - 0 1", {}},
    {"the same without the queen", "4k3/8/8/8/8/8/8/1RK5 w B - 0 1", {"c1b1"}},
    {"only a square the rook passes is attacked", "4k3/8/8/8/8/n7/8/R4K2 w A - 0 1", {"f1a1"}},
};

TEST(Chess960Castling, IsRefusedOutOfThroughOrIntoCheck) {
    for (const RefusedCase& c : refusedCases) {
        Position pos = chess960Position(std::string("fen ") + c.fen);
        EXPECT_EQ(castlingTexts(pos), c.castlings) << c.name;
    }
}

// The bishop's capture on b1 ends the b-rook's right although no white piece has moved. The
// h-rook's right has to survive it, in the generated moves as well as in keyedRights.
TEST(Chess960Castling, ARookCapturedOnItsHomeSquareTakesItsRightAlong) {
    Position pos = chess960Position("fen 4k3/8/8/8/4b3/8/8/1R2K2R b HB - 0 1 moves e4b1");
    EXPECT_EQ(castlingTexts(pos), (std::vector<std::string>{"e1h1"}));
    EXPECT_EQ(pos.keyedRights, CASTLE_WHITE_SHORT);
    EXPECT_EQ(checkPositionConsistency(pos), "");
    // A new rook on b1 brings no right back.
    Position again =
        chess960Position("fen 4k3/8/8/8/4b3/8/8/1R2K2R b HB - 0 1 moves e4b1 e1d1 e8d8 d1e1 d8e8");
    EXPECT_EQ(castlingTexts(again), (std::vector<std::string>{}));
}

// With rooks on g1 and h1 and the king on b1, both are candidates for the short side, so the board
// alone cannot say which one holds the right. The letters G and H must therefore give different
// keys, while K means the outermost rook and must give the same keys as H.
TEST(Chess960Castling, AKeyCarriesTheRightsByTheirRooks) {
    const char* board = "fen 4k3/8/8/8/8/8/8/1K4RR w ";
    const Position g = chess960Position(std::string(board) + "G - 0 1");
    const Position h = chess960Position(std::string(board) + "H - 0 1");
    const Position outermost = chess960Position(std::string(board) + "K - 0 1");
    const Position none = chess960Position(std::string(board) + "- - 0 1");
    EXPECT_NE(g.keys.checkKey, h.keys.checkKey);
    EXPECT_EQ(outermost.keys.checkKey, h.keys.checkKey);
    EXPECT_EQ(outermost.keys.indexKey, h.keys.indexKey);
    EXPECT_NE(none.keys.checkKey, h.keys.checkKey);
    EXPECT_NE(none.keys.checkKey, g.keys.checkKey);

    // A rook that leaves and comes back has lost its right: the position is not the old one.
    Position walk = chess960Position(std::string(board) + "H - 0 1 moves h1h2 e8d8 h2h1 d8e8");
    EXPECT_TRUE(sameBoard(walk, h));
    // The walk ends with the same board and side to move as `h`, so only the lost right can make
    // its key that of `none`.
    EXPECT_EQ(walk.keys.checkKey, none.keys.checkKey);
    EXPECT_EQ(checkPositionConsistency(walk), "");

    // Standard positions key no rights, as they always have.
    const Position rights = positionOf("fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const Position without = positionOf("fen r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
    EXPECT_EQ(rights.keys.checkKey, without.keys.checkKey);
}

// `granted` is the mask the set-up leaves in castleGranted: 2 is white's long right alone, 3 both
// of white's. `castlings` is kept apart from it because a granted right need not be playable at
// the moment.
struct FieldCase {
    const char* name;
    const char* fen;
    CastlingRules rules;
    int granted;
    std::vector<std::string> castlings;
};

// Under Chess960 rules a letter counts only if a rook of the right colour stands on that file and
// the king is on its home rank. For FHA with rooks on a1, f1 and h1, F takes the short right, H
// comes too late and A takes the long one, giving 3. Standard rules grant KQkq even on a board
// without rooks, and there the generator is what keeps castling out.
const FieldCase fieldCases[] = {
    {"no rooks", "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", CastlingRules::Chess960, 0, {}},
    {"the king off its home rank",
     "4k3/8/8/8/8/8/4K3/R6R w HA - 0 1",
     CastlingRules::Chess960,
     0,
     {}},
    {"the king's own file", "4k3/8/8/8/8/8/8/R3K2R w E - 0 1", CastlingRules::Chess960, 0, {}},
    {"a rook of the other colour",
     "4k3/8/8/8/8/8/8/r3K2R w A - 0 1",
     CastlingRules::Chess960,
     0,
     {}},
    {"a file without a rook",
     "4k3/8/8/8/8/8/8/R3K2R w HGA - 0 1",
     CastlingRules::Chess960,
     3,
     {"e1h1", "e1a1"}},
    {"the first letter of a side holds",
     "4k3/8/8/8/8/8/8/R3KR1R w FHA - 0 1",
     CastlingRules::Chess960,
     3,
     {"e1f1", "e1a1"}},
    {"letters that are no rights",
     "4k3/8/8/8/8/8/8/R3K2R w xyz?9 - 0 1",
     CastlingRules::Chess960,
     0,
     {}},
    {"black's letters on white's rooks",
     "4k3/8/8/8/8/8/8/R3K2R w ha - 0 1",
     CastlingRules::Chess960,
     0,
     {}},
    {"standard: granted as named, whatever stands there",
     "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1",
     CastlingRules::Standard,
     CASTLE_ALL,
     {}},
    {"standard: file letters are Chess960's",
     "4k3/8/8/8/8/8/8/1R2K1R1 w GB - 0 1",
     CastlingRules::Standard,
     3,
     {"e1g1", "e1b1"}},
    {"standard: a letter for no rook",
     "4k3/8/8/8/8/8/8/1R2K1R1 w HB - 0 1",
     CastlingRules::Standard,
     2,
     {"e1b1"}},
};

TEST(Chess960Castling, RightsTheBoardCannotHaveAreIgnored) {
    initBoardTables();
    for (const FieldCase& c : fieldCases) {
        Position pos;
        // Unusable letters are dropped without refusing the set-up, so even the field xyz?9 has to
        // succeed here.
        ASSERT_TRUE(setUpPosition(pos, (std::string("fen ") + c.fen).c_str(), c.rules)) << c.name;
        EXPECT_EQ(pos.castleGranted, c.granted) << c.name;
        EXPECT_EQ(checkPositionConsistency(pos), "") << c.name;
        EXPECT_EQ(castlingTexts(pos), c.castlings) << c.name;
    }
}

// A non-castling word carries MOVE_CASTLING_SQUARE exactly when the move ends a castling right in
// this position, so a stored word with the wrong mark must not fit. The loop tries each legal word
// as generated and then with one bit flipped.
TEST(Chess960Castling, AStoredWordFitsOnlyAsThisPositionsGeneratorsWriteIt) {
    // King and rooks at home with their rights; the knight can take the rook on b8.
    Position pos = chess960Position("fen 1r2k1r1/8/2N5/8/8/8/8/1R2K1R1 w GBgb - 0 1");
    ASSERT_TRUE(pos.chess960Castling);
    MoveList list;
    generateLegalMoves(pos, list);
    int marked = 0;
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        const std::string text = moveToText(m, CastlingText::KingTakesRook).text;
        EXPECT_EQ(fitsPosition(pos, m), 1) << text;
        if (m & MOVE_CASTLING_SQUARE) ++marked;
        if (m & MOVE_CASTLE_BITS) {
            // The same castling with the rook of another file is none the position has.
            EXPECT_EQ(fitsPosition(pos, m ^ (1u << 26)), 0) << text;
            EXPECT_EQ(m & MOVE_CASTLING_SQUARE, 0u) << text;
        } else {
            // Flipping works both ways: a move that ends a right loses its mark, and one that ends
            // none gains it. Either change must be enough for fitsBoard to refuse the word.
            EXPECT_EQ(fitsBoard(pos, m ^ MOVE_CASTLING_SQUARE), 0) << text;
        }
    }
    // The king's and the rooks' moves, and the knight taking the rook on b8, end rights.
    EXPECT_EQ(marked, 5 + 10 + 9 + 1);
    // Read from text, a word gets the same mark.
    Move word = NO_MOVE;
    ASSERT_EQ(readTextMove(pos, "c6b8", word), TextMoveResult::Played);
    EXPECT_NE(word & MOVE_CASTLING_SQUARE, 0u);
    // The whole word must match, not just its squares, because a word that differs in one bit
    // would be refused as a stored move.
    EXPECT_EQ(word, legalMoveOf(pos, "c6b8"));
    // A corner square off the board's edge for a castling word is refused, not read.
    EXPECT_EQ(fitsBoard(pos, MOVE_CASTLE_LONG | KING << 14 | 4 << 7), 0);
}

} // namespace
