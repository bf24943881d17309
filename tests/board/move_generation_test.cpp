#include "board_test_support.h"
#include "reference_walks.h"

#include "board/attacks.h"

namespace {

using Texts = std::vector<std::string>;

struct OrderCase {
    const char* name;
    const char* position;
    void (*generator)(const Position&, MoveList&);
    Texts expected;
};

// Spells out a slide along a file: from "a1" with 'a', 2 and 8 it gives a1a2 up to a1a8, seven
// texts. Ranks must be single digits.
Texts file(const char* from, char fileLetter, int firstRank, int lastRank) {
    Texts texts;
    for (int r = firstRank; r <= lastRank; ++r)
        texts.push_back(std::string(from) + fileLetter + static_cast<char>('0' + r));
    return texts;
}

Texts join(std::initializer_list<Texts> parts) {
    Texts all;
    for (const Texts& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(MoveGeneration, EmitsMovesInTheEnginesFixedOrder) {
    // Ascending square order follows the board index, rank in the high hex digit and file in the
    // low one: the black pawn on c5 (0x42) comes before those on a7 (0x60) and b7 (0x61), though
    // it is further advanced.
    const OrderCase cases[] = {
        {"start position quiet moves",
         "startpos",
         generateQuietMoves,
         {"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
          "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"}},
        {"start position captures", "startpos", generateCaptures, {}},
        {"start position promotions", "startpos", generatePromotions, {}},
        // Most valuable victim first; for one victim pawns, then the least valuable piece.
        {"captures by victim then attacker",
         "fen 7k/8/8/1r1q4/P7/4N3/8/1Q2K3 w - - 0 1",
         generateCaptures,
         {"e3d5", "a4b5", "b1b5"}},
        {"the b7 promotion twelve",
         "fen n1n4k/1P6/8/8/8/8/8/4K3 w - - 0 1",
         generatePromotions,
         {"b7a8q", "b7a8n", "b7a8r", "b7a8b", "b7c8q", "b7c8n", "b7c8r", "b7c8b", "b7b8q", "b7b8n",
          "b7b8r", "b7b8b"}},
        {"pawn rows in ascending square order",
         "fen 4k3/pp6/8/2p5/8/8/8/4K3 b - - 0 1",
         generateQuietMoves,
         {"c5c4", "a7a6", "a7a5", "b7b6", "b7b5", "e8f8", "e8d8", "e8e7", "e8d7", "e8f7"}},
        {"castling, rooks, then king steps", "fen 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1",
         generateQuietMoves,
         join({{"e1g1", "e1c1", "a1b1", "a1c1", "a1d1"},
               file("a1", 'a', 2, 8),
               {"h1g1", "h1f1"},
               file("h1", 'h', 2, 8),
               {"e1f1", "e1d1", "e1e2", "e1f2", "e1d2"}})},
        {"promotion captures stay out of the capture list",
         "fen 1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1",
         generateCaptures,
         {}},
        {"pinned pieces and king steps into check are generated",
         "fen 8/4r3/8/8/8/2k5/4N3/4K3 w - - 0 1",
         generateQuietMoves,
         {"e2g1", "e2g3", "e2c1", "e2d4", "e2f4", "e1f1", "e1d1", "e1f2", "e1d2"}},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(generated(positionOf(c.position), c.generator), c.expected) << c.name;
}

TEST(MoveGeneration, TheLegalListDropsMovesThatLeaveTheKingAttacked) {
    // The knight is pinned, d2 touches the black king.
    Position pos = positionOf("fen 8/4r3/8/8/8/2k5/4N3/4K3 w - - 0 1");
    // The generators give nine moves here, as the last order case shows. The five knight moves
    // open the e-file to the rook, and e1d2 fails too, which leaves three, still in generation
    // order.
    EXPECT_EQ(legalMoveTexts(pos), (Texts{"e1f1", "e1d1", "e1f2"}));
}

// The last move decides or, with no move played yet, the FEN field. With a white pawn on e5, d7d5
// allows e5d6 at once; two plies later the chance has lapsed, and d7d6 then d6d5 never gives it,
// although the pawns end on the same squares.
TEST(MoveGeneration, EnPassantComesOnlyFromTheLastDoublePush) {
    struct Case {
        const char* name;
        const char* position;
        Texts expected;
    };
    const Case cases[] = {
        {"right after d7d5", "startpos moves e2e4 a7a6 e4e5 d7d5", {"e5d6"}},
        {"one move later", "startpos moves e2e4 a7a6 e4e5 d7d5 g1f3 g8f6", {}},
        {"single steps do not count", "startpos moves e2e4 d7d6 e4e5 d6d5", {}},
        {"the double push the FEN's en passant field names",
         "fen rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
         {"d4e3"}},
        {"after a double push in the moves",
         "fen rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1 moves c7c5 e4e5 f7f5",
         {"e5f6"}},
        {"both neighbours", "fen 4k3/3p4/8/2P1P3/8/8/8/4K3 b - - 0 1 moves d7d5", {"c5d6", "e5d6"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(generated(positionOf(c.position), generateEnPassant), c.expected) << c.name;
    // The en passant word: pawn, flag, no captured code.
    const Position pos = positionOf("startpos moves e2e4 a7a6 e4e5 d7d5");
    MoveList list;
    // The generators append at list.count, so the caller starts it at zero; generateLegalMoves
    // further down is called without this step.
    list.count = 0;
    generateEnPassant(pos, list);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.moves[0], static_cast<Move>(0x44 << 7 | PAWN << 14 | 0x53) | MOVE_EN_PASSANT);
}

TEST(MoveGeneration, CastlingNeedsTheRightSafeSquaresAndUnmovedPieces) {
    // Two lists are needed because the generator tests the king's square and the one it crosses,
    // but not its destination: with a black rook on g7, e1g1 is generated and only the legality
    // test rejects it.
    struct Case {
        const char* name;
        const char* position;
        Texts castling; // from generateCastling
        Texts legal;    // the castling moves that survive the legality test
    };
    // The look of the board is not enough to keep a right: after h1h2 and h2h1 the rook stands
    // where it began, yet e1g1 is gone while e1c1 remains.
    const Case cases[] = {
        {"both sides free",
         "fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
         {"e1g1", "e1c1"},
         {"e1g1", "e1c1"}},
        {"king in check", "fen 4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", {}, {}},
        {"square next to the king attacked, king side",
         "fen 4k3/5r2/8/8/8/8/8/R3K2R w KQ - 0 1",
         {"e1c1"},
         {"e1c1"}},
        {"square next to the king attacked, queen side",
         "fen 4k3/3r4/8/8/8/8/8/R3K2R w KQ - 0 1",
         {"e1g1"},
         {"e1g1"}},
        {"destination attacked: generated, then rejected",
         "fen 4k3/6r1/8/8/8/8/8/R3K2R w KQ - 0 1",
         {"e1g1", "e1c1"},
         {"e1c1"}},
        {"b1 attacked does not matter",
         "fen 4k3/1r6/8/8/8/8/8/R3K2R w KQ - 0 1",
         {"e1g1", "e1c1"},
         {"e1g1", "e1c1"}},
        {"pieces between", "fen 4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", {}, {}},
        {"a piece on d1", "fen 4k3/8/8/8/8/8/8/R2QK2R w KQ - 0 1", {"e1g1"}, {"e1g1"}},
        {"no rights granted", "fen r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", {}, {}},
        {"castling field missing", "fen r3k2r/8/8/8/8/8/8/R3K2R w", {}, {}},
        {"only K granted", "fen r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", {"e1g1"}, {"e1g1"}},
        {"only Q granted", "fen r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", {"e1c1"}, {"e1c1"}},
        {"black rights",
         "fen r3k2r/8/8/8/8/8/8/R3K2R b kq - 0 1",
         {"e8g8", "e8c8"},
         {"e8g8", "e8c8"}},
        {"start position grants all four",
         "startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6",
         {"e1g1"},
         {"e1g1"}},
        {"rook moved and returned",
         "fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves h1h2 a8b8 h2h1 b8a8",
         {"e1c1"},
         {"e1c1"}},
        {"king moved and returned",
         "fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1f1 e8f8 f1e1 f8e8",
         {},
         {}},
        // The rook on h1 was taken there and another rook walked in: it has no right.
        {"a rook replaced on its home square",
         "fen 4k3/8/8/8/8/8/6bR/4K2R b K - 0 1 moves g2h1 h2h1 e8d8",
         {},
         {}},
    };
    for (const Case& c : cases) {
        Position pos = positionOf(c.position);
        EXPECT_EQ(generated(pos, generateCastling), c.castling) << c.name;
        // The text alone identifies castling here: the side to move has its king on e1 or e8, and
        // no other king move covers two files.
        Texts legalCastling;
        for (const std::string& text : legalMoveTexts(pos))
            if (text == "e1g1" || text == "e1c1" || text == "e8g8" || text == "e8c8")
                legalCastling.push_back(text);
        EXPECT_EQ(legalCastling, c.legal) << c.name;
    }
}

TEST(MoveGeneration, CastlingAfterANullMoveInThePath) {
    Position pos = positionOf("fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    MoveStackEntry* slot = pos.stackTop;
    // makeMove takes the move from the slot it is given, so the move is stored first. Advancing
    // the pointer then makes the null move part of the history, where it must not cost White its
    // castling.
    slot->move = NULL_MOVE;
    makeMove(pos, slot);
    ++pos.stackTop;
    ASSERT_EQ(pos.sideToMove, WHITE);
    EXPECT_EQ(generated(pos, generateCastling), (Texts{"e1g1", "e1c1"}));
    EXPECT_EQ(generated(pos, generateEnPassant), Texts{});
    --pos.stackTop;
    unmakeMove(pos, slot);
    EXPECT_EQ(generated(pos, generateCastling), (Texts{"e8g8", "e8c8"}));
}

TEST(MoveGeneration, HasNeverMovedLooksAtTheCellAndTheHistory) {
    const Position pos = positionOf("startpos moves g1f3 g8f6 h1g1 f6g8 g1h1");
    // Squares are board indexes: 0, 4 and 7 are a1, e1 and h1, and 116 is 0x74, which is e8.
    EXPECT_EQ(hasNeverMoved(pos, 4, KING, WHITE), 1);
    EXPECT_EQ(hasNeverMoved(pos, 0, ROOK, WHITE), 1);
    EXPECT_EQ(hasNeverMoved(pos, 7, ROOK, WHITE), 0); // moved and came back
    EXPECT_EQ(hasNeverMoved(pos, 4, ROOK, WHITE), 0); // wrong piece
    EXPECT_EQ(hasNeverMoved(pos, 4, KING, BLACK), 0); // wrong colour
    EXPECT_EQ(hasNeverMoved(pos, 116, KING, BLACK), 1);
}

TEST(MoveGeneration, ACrowdedBoardFitsTheMoveList) {
    // Twelve queens: more moves than the 128 a list once held, every one of them made and taken
    // back. 159 legal moves, as an independent generator counts them.
    Position pos = positionOf("fen QQQQQ1bk/6pp/8/8/8/8/8/QQQQQQQK w - - 0 1");
    // Five queens on the eighth rank and seven on the first, more than the nine that play can
    // reach.
    ASSERT_EQ(pos.pieceCount[WHITE][QUEEN], 12);
    MoveList list;
    list.count = 0;
    generatePromotions(pos, list);
    generateCaptures(pos, list);
    generateQuietMoves(pos, list);
    EXPECT_GT(list.count, 128);
    MoveList legal;
    generateLegalMoves(pos, legal);
    EXPECT_EQ(legal.count, 159);
    // Tries every generated move, legal or not, from the same position. stackTop can stay put
    // because each move is unmade before the next is stored. The assertion stops at the first
    // inconsistency, since later moves would start from a damaged position.
    for (int i = 0; i < list.count; ++i) {
        pos.stackTop->move = list.moves[i];
        makeMove(pos, pos.stackTop);
        ASSERT_EQ(checkPositionConsistency(pos), "") << moveToText(list.moves[i]).text;
        unmakeMove(pos, pos.stackTop);
    }
}

TEST(MoveGeneration, AKingLeftEnPriseBySetUpIsNeverCaptured) {
    // Black's king stands in check with white to move, as a careless set-up can leave it: the
    // pawn's promotions must not take it, or the tables would lose a king.
    Position pos = positionOf("fen k7/1P6/8/8/8/8/8/4K3 w - - 0 1");
    MoveList list;
    list.count = 0;
    generatePromotions(pos, list);
    EXPECT_EQ(textsOf(list), split("b7b8q b7b8n b7b8r b7b8b"));
    // Set-up succeeds although b7a8q cannot be played, and reading stops there: e1e2 would be
    // playable by itself, yet the history stays empty.
    ASSERT_TRUE(setUpPosition(pos, "fen k7/1P6/8/8/8/8/8/4K3 w - - 0 1 moves b7a8q e1e2"));
    EXPECT_EQ(pos.pieceCount[BLACK][KING], 1);
    EXPECT_EQ(pos.moveStack[HISTORY_TOP].move, NO_MOVE);
}

// The capture list built the plain way: every victim, most valuable first, against every
// attacker in row order, asking pieceReaches each time.
std::vector<Move> capturesByPieceReaches(const Position& pos) {
    const Colour s = pos.sideToMove;
    const Colour o = pos.otherSide();
    std::vector<Move> moves;
    // Codes rise from QUEEN to PAWN as value falls, so counting up takes the best victim first.
    // KING lies below QUEEN, so a king is never a victim.
    for (PieceCode v = QUEEN; v <= PAWN; ++v)
        for (int i = 0; i < pos.pieceCount[o][v]; ++i) {
            const Square t = pos.pieceList[o][v][i];
            const Move victim = static_cast<Move>(v) << 17;
            // Pawn captures onto the last rank belong to the promotions, so the walk skips them;
            // other pieces still capture there.
            if (rankOf(t) != (s == WHITE ? 7 : 0))
                for (int side : {-1, 1}) {
                    // Steps back from the victim to the squares a pawn would capture from, lower
                    // file first: for White and a victim on d5 (0x43), c4 (0x32) and then e4
                    // (0x34).
                    const Square x = t - PawnPush[s] + side;
                    // For White and a victim on a5 (0x40) the first candidate is 0x2F, off the
                    // board, so onBoard must be asked before the cell is read.
                    if (onBoard(x) && pos.board[x].piece == PAWN && pos.board[x].colour == s)
                        moves.push_back(static_cast<Move>(x << 7 | PAWN << 14 | t) | victim);
                }
            for (PieceCode a = KNIGHT; a >= KING; --a)
                for (int j = 0; j < pos.pieceCount[s][a]; ++j) {
                    const Square x = pos.pieceList[s][a][j];
                    if (pieceReaches(pos, a, x, t))
                        moves.push_back(static_cast<Move>(x << 7 | a << 14 | t) | victim);
                }
        }
    return moves;
}

TEST(MoveGeneration, CapturesMatchAPieceByPieceWalkAlongRandomLines) {
    // Random lines from crowded middlegames and open endings, so rows get reordered by
    // take-backs and sliders meet blockers at every distance; the list is compared at each ply.
    const char* const starts[] = {
        "startpos",
        "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "fen 4k3/8/2q1r3/8/1B2Q2b/8/3R1N2/4K3 w - - 0 1",
        "fen QQQQQ1bk/6pp/8/8/8/8/8/QQQQQQQK w - - 0 1",
    };
    for (const char* text : starts) {
        Position pos = positionOf(text);
        uint32_t choice = 2024;
        int plies = 0;
        for (; plies < 60; ++plies) { // within the move stack
            MoveList captures;
            captures.count = 0;
            generateCaptures(pos, captures);
            std::vector<Move> expected = capturesByPieceReaches(pos);
            // En passant comes last and is not part of the walk above.
            int ordinary = captures.count;
            while (ordinary > 0 && (captures.moves[ordinary - 1] & MOVE_EN_PASSANT)) --ordinary;
            ASSERT_EQ(std::vector<Move>(captures.moves, captures.moves + ordinary), expected)
                << text << " ply " << plies;
            MoveList legal;
            generateLegalMoves(pos, legal);
            if (legal.count == 0) break;
            // Unsigned overflow wraps, as the generator needs. The pick comes from the upper half
            // because the low bits of such a sequence repeat after short periods.
            choice = choice * 1103515245u + 12345u;
            // Prefer captures, so the walk thins the board out and reaches open positions.
            int pick = static_cast<int>((choice >> 16) % static_cast<uint32_t>(legal.count));
            // Searches from the random pick onward and wraps round: with 7 moves and pick 5 it
            // looks at 5, 6, 0, 1 and so on. One value in four has bits 8 and 9 both zero, and
            // then the random pick stands, as it does when no capture is found.
            for (int i = 0; i < legal.count; ++i)
                if (capturedPiece(legal.moves[(pick + i) % legal.count]) != NO_PIECE &&
                    (choice & 0x300) != 0) {
                    pick = (pick + i) % legal.count;
                    break;
                }
            pos.stackTop->move = legal.moves[pick];
            makeMove(pos, pos.stackTop);
            ++pos.stackTop;
            ASSERT_EQ(checkPositionConsistency(pos), "") << text << " ply " << plies;
        }
        // plies equals the number of moves made, whether the loop ran out or broke off early, so
        // this takes back exactly those, newest first.
        for (; plies > 0; --plies) {
            --pos.stackTop;
            unmakeMove(pos, pos.stackTop);
        }
    }
}

// The legal moves found the plain way: every pseudo-legal move played, kept when the mover's
// king is not attacked after it. Played on a copy, since taking back captures reorders rows.
std::vector<Move> legalByPlaying(const Position& pos) {
    Position walk = pos;
    MoveList pseudo;
    generatePseudoLegalMoves(walk, pseudo);
    std::vector<Move> legal;
    for (int i = 0; i < pseudo.count; ++i) {
        walk.stackTop->move = pseudo.moves[i];
        makeMove(walk, walk.stackTop);
        if (!isSquareAttacked(walk, walk.sideToMove, kingSquare(walk, walk.otherSide())))
            legal.push_back(pseudo.moves[i]);
        unmakeMove(walk, walk.stackTop);
    }
    return legal;
}

// The squares of every row in row order, for comparing rows.
std::vector<int> rowsOf(const Position& pos) {
    std::vector<int> squares;
    for (Colour c = WHITE; c <= BLACK; ++c)
        for (PieceCode p = KING; p <= PAWN; ++p) {
            squares.push_back(-1); // row separator
            squares.insert(squares.end(), pos.pieceList[c][p],
                           pos.pieceList[c][p] + pos.pieceCount[c][p]);
        }
    return squares;
}

// The rows after every capture, en passant capture and promotion that leavesKingSafe does not
// pass (king moves aside) is played and taken back, in list order.
std::vector<int> rowsAfterPlayingDoubtfulMoves(const Position& pos) {
    Position walk = pos;
    MoveList pseudo;
    generatePseudoLegalMoves(walk, pseudo);
    const uint64_t exposing =
        exposingSquares(walk, walk.otherSide(), kingSquare(walk, walk.sideToMove));
    for (int i = 0; i < pseudo.count; ++i) {
        const Move m = pseudo.moves[i];
        if (movedPiece(m) == KING || leavesKingSafe(m, exposing)) continue;
        walk.stackTop->move = m;
        makeMove(walk, walk.stackTop);
        unmakeMove(walk, walk.stackTop);
    }
    return rowsOf(walk);
}

// Compares the legal list and count with legalByPlaying at every node down to depth plies, and
// the rows generateLegalMoves leaves with rowsAfterPlayingDoubtfulMoves; returns the nodes.
int compareLegalBelow(Position& pos, int depth, const std::string& text) {
    const std::string where = text + " after " + testing::PrintToString(historyTexts(pos));
    MoveList legal;
    listLegalMoves(pos, legal);
    const std::vector<Move> expected = legalByPlaying(pos);
    EXPECT_EQ(std::vector<Move>(legal.moves, legal.moves + legal.count), expected) << where;
    EXPECT_EQ(countLegalMoves(pos), static_cast<int>(expected.size())) << where;
    const std::vector<int> rows = rowsAfterPlayingDoubtfulMoves(pos);
    MoveList generated;
    generateLegalMoves(pos, generated);
    EXPECT_EQ(std::vector<Move>(generated.moves, generated.moves + generated.count), expected)
        << where;
    EXPECT_EQ(rowsOf(pos), rows) << where;
    if (depth == 0 || testing::Test::HasFailure()) return 1;
    int nodes = 1;
    for (Move m : expected) {
        pos.stackTop->move = m;
        makeMove(pos, pos.stackTop);
        ++pos.stackTop;
        nodes += compareLegalBelow(pos, depth - 1, text);
        --pos.stackTop;
        unmakeMove(pos, pos.stackTop);
    }
    return nodes;
}

TEST(MoveGeneration, LegalMovesAreThePlayedOnesInTheirOrder) {
    // Pins on every kind of line, checks single and double, evasions by capture, block and en
    // passant, castling through and into attacks, promotions, and Chess960 castling.
    struct Start {
        const char* text;
        int depth;
        CastlingRules rules;
    };
    const Start starts[] = {
        {"fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2,
         CastlingRules::Standard},
        {"fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, CastlingRules::Standard},
        {"fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2,
         CastlingRules::Standard},
        {"fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2,
         CastlingRules::Standard},
        // en passant that would open the rank to the king, and one that takes the checker
        {"fen 3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 4, CastlingRules::Standard},
        {"fen 8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 3, CastlingRules::Standard},
        // a pinned pawn that may take its pinner, the same in check, a double check beside a
        // castling right, a rook pinned on its file
        {"fen 4k3/8/8/8/8/2b5/1P6/K7 w - - 0 1", 3, CastlingRules::Standard},
        {"fen 4k3/8/8/8/8/2b5/1P6/K3r3 w - - 0 1", 3, CastlingRules::Standard},
        {"fen 4k3/8/8/8/1b6/8/4r3/4K2R w K - 0 1", 3, CastlingRules::Standard},
        {"fen 4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", 3, CastlingRules::Standard},
        {"fen bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", 2,
         CastlingRules::Natural},
        {"fen 2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9", 2,
         CastlingRules::Natural},
    };
    for (const Start& start : starts) {
        initBoardTables();
        Position pos;
        ASSERT_TRUE(setUpPosition(pos, start.text, start.rules)) << start.text;
        EXPECT_GT(compareLegalBelow(pos, start.depth, start.text), 1) << start.text;
        EXPECT_EQ(checkPositionConsistency(pos), "") << start.text;
    }
}

} // namespace
