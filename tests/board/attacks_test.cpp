/*
 * Tests the attack and check queries in two ways: against hand-picked positions with known
 * answers, and against slow recomputation over many positions. The reference is a walk over the
 * board, a move really made, or a walk along the rays. Larger sets of positions come from
 * pseudo-random lines and from depth-first walks, which share the position's own move stack: a
 * move is stored in the slot at stackTop and made, stackTop is raised only while further moves are
 * played, and moves are unmade in reverse order. A consistency check after each such walk shows
 * whether the take-backs restored the position.
 */
#include "board/attacks.h"
#include "board/slider_attacks.h"

#include "board_test_support.h"
#include "reference_walks.h"

namespace {

// Squares are numbered 16 to a rank, so "e4" gives 3 * 16 + 4 = 52. The name is not checked: it
// must be a file letter a to h followed by a rank digit 1 to 8.
Square at(const char* name) {
    return (name[1] - '1') * 16 + (name[0] - 'a');
}

// The attacking colour is asked for separately from the side to move: the queen row has Black to
// move and asks about White. The result is compared as a number, so an attack must give exactly 1.
TEST(Attacks, IsSquareAttackedCases) {
    struct Case {
        const char* name;
        const char* position;
        Colour by;
        const char* square;
        int expected;
    };
    const Case cases[] = {
        {"bishop on an open diagonal", "fen 4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", WHITE, "a3", 1},
        {"bishop blocked on b2", "fen 4k3/8/8/8/8/8/1p6/2B1K3 w - - 0 1", WHITE, "a3", 0},
        {"bishop blocked by its own knight", "fen 4k3/8/8/8/8/8/1N6/2B1K3 w - - 0 1", WHITE, "a3",
         0},
        {"rook up to the first piece", "fen 4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", WHITE, "a4", 1},
        {"rook not behind that piece", "fen 4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", WHITE, "a5", 0},
        {"queen along a rank", "fen 4k3/8/8/8/8/8/8/Q3K3 b - - 0 1", WHITE, "d1", 1},
        {"pawn to the left", "fen 4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", WHITE, "d5", 1},
        {"pawn to the right", "fen 4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", WHITE, "f5", 1},
        {"pawn not straight ahead", "fen 4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", WHITE, "e5", 0},
        {"a-file pawn does not wrap to the h-file", "fen 4k3/8/8/8/8/8/P7/4K3 w - - 0 1", WHITE,
         "h4", 0},
        {"a-file pawn attacks b3", "fen 4k3/8/8/8/8/8/P7/4K3 w - - 0 1", WHITE, "b3", 1},
        {"h-file pawn does not wrap to the a-file", "fen 4k3/8/8/8/8/8/7P/4K3 w - - 0 1", WHITE,
         "a4", 0},
        {"black pawn attacks downwards", "fen 4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", BLACK, "e4", 1},
        {"black pawn not upwards", "fen 4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", BLACK, "e6", 0},
        {"knight", "fen 4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", WHITE, "f3", 1},
        {"knight jumps over pieces", "fen 4k3/8/8/8/8/8/5PPP/4K1N1 w - - 0 1", WHITE, "h3", 1},
        {"knight, not two squares straight", "fen 4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", WHITE, "g3", 0},
        {"adjacent kings, white", "fen 8/8/8/3kK3/8/8/8/8 w - - 0 1", WHITE, "d5", 1},
        {"adjacent kings, black", "fen 8/8/8/3kK3/8/8/8/8 w - - 0 1", BLACK, "e5", 1},
        {"pinned pieces still attack", "fen 4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", WHITE, "d4", 1},
        {"nothing", "fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE, "h8", 0},
    };
    for (const Case& c : cases) {
        const Position pos = positionOf(c.position);
        EXPECT_EQ(isSquareAttacked(pos, c.by, at(c.square)), c.expected) << c.name;
    }
}

// The piece code is an argument of its own and need not match the board: a bishop and a queen are
// asked about from a1, where a rook stands. What stands on the target does not matter either, so
// the rook reaches both the black pawn on a4 and the white pawn on c1, but nothing beyond them. A
// square does not reach itself.
TEST(Attacks, PieceReachesLooksOnlyBetweenTheSquares) {
    struct Case {
        PieceCode piece;
        const char* from;
        const char* to;
        int expected;
    };
    // Rook a1 with pawns on a4 (black) and c1 (white); knight g1 with a pawn on e2.
    const Position pos = positionOf("fen 4k3/8/8/8/p7/8/4P3/R1P1K1N1 w - - 0 1");
    const Case cases[] = {
        {ROOK, "a1", "a2", 1},   {ROOK, "a1", "a3", 1},   {ROOK, "a1", "a4", 1},
        {ROOK, "a1", "a5", 0},   {ROOK, "a1", "c1", 1},   {ROOK, "a1", "d1", 0},
        {ROOK, "a1", "b2", 0},   {BISHOP, "a1", "b2", 1}, {QUEEN, "a1", "h8", 1},
        {KNIGHT, "g1", "e2", 1}, {KNIGHT, "g1", "g3", 0}, {KNIGHT, "g1", "h3", 1},
        {KING, "e1", "d2", 1},   {KING, "e1", "e3", 0},   {ROOK, "a1", "a1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pieceReaches(pos, c.piece, at(c.from), at(c.to)), c.expected)
            << c.piece << " " << c.from << "-" << c.to;
}

// The attack test done the plain way: every piece of the colour on the board, pawns by their
// two capture squares and the rest by pieceReaches.
int attackedByBoardWalk(const Position& pos, Colour c, Square t) {
    for (Square x = 0; x < 128; ++x) {
        const BoardCell cell = pos.board[x];
        if (!onBoard(x) || cell.piece == NO_PIECE || cell.colour != c) continue;
        if (cell.piece == PAWN) {
            // The two captures lie one file to either side of the square straight ahead. A pawn on
            // the a-file has none to its left and one on the h-file none to its right, which the
            // file tests state outright.
            if (x + PawnPush[c] - 1 == t && fileOf(x) != 0) return 1;
            if (x + PawnPush[c] + 1 == t && fileOf(x) != 7) return 1;
        } else if (pieceReaches(pos, cell.piece, x, t)) {
            return 1;
        }
    }
    return 0;
}

TEST(Attacks, IsSquareAttackedMatchesABoardWalkAlongRandomLines) {
    // Every square for both colours at every ply of random lines, so that pieces come and go
    // through captures, promotions and take-backs and sliders meet blockers at any distance.
    const char* const starts[] = {
        "startpos",
        "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "fen 4k3/1P6/2q1r3/8/1B2Q2b/8/3R1Np1/4K3 w - - 0 1",
    };
    for (const char* text : starts) {
        Position pos = positionOf(text);
        // A fixed start value, set anew for each position, gives the same lines on every run, so a
        // failure can be repeated.
        uint32_t choice = 77;
        int plies = 0;
        for (; plies < 60; ++plies) {
            for (Colour c = WHITE; c <= BLACK; ++c) {
                for (Square t = 0; t < 128; ++t) {
                    if (!onBoard(t)) continue;
                    ASSERT_EQ(isSquareAttacked(pos, c, t), attackedByBoardWalk(pos, c, t))
                        << text << " ply " << plies << " colour " << c << " square " << t;
                }
            }
            MoveList legal;
            generateLegalMoves(pos, legal);
            // Mate or stalemate ends the line early. The break skips the loop's increment, so
            // plies still equals the number of moves made, which the take-back loop relies on.
            if (legal.count == 0) break;
            choice = choice * 1103515245u + 12345u;
            // The upper bits make the choice, because the low bits of this kind of generator
            // repeat after short periods.
            pos.stackTop->move = legal.moves[(choice >> 16) % static_cast<uint32_t>(legal.count)];
            makeMove(pos, pos.stackTop);
            // Raised only after makeMove has used the slot, so that the next ply writes its move
            // into a fresh one.
            ++pos.stackTop;
        }
        // The mirror image of the loop above: stackTop goes down first, to name the slot of the
        // last move made, and then that move is unmade.
        for (; plies > 0; --plies) {
            --pos.stackTop;
            unmakeMove(pos, pos.stackTop);
        }
        EXPECT_EQ(checkPositionConsistency(pos), "") << text;
    }
}

// Walks every line of the given depth; at each node, every pseudo-legal move that
// leavesKingSafe passes must indeed leave the king unattacked, and in check none may pass.
// Counts the moves that passed.
int checkPassedMovesBelow(Position& pos, int depth, const char* text) {
    if (depth == 0) return 0;
    MoveList list;
    generatePseudoLegalMoves(pos, list);
    const Colour s = pos.sideToMove;
    const Colour o = pos.otherSide();
    // Found once, before any move is made, and used for the whole list: each move is unmade before
    // the next is judged, so the set still fits the position.
    const uint64_t exposing = exposingSquares(pos, o, kingSquare(pos, s));
    const bool inCheck = isSquareAttacked(pos, o, kingSquare(pos, s)) != 0;
    int passed = 0;
    MoveStackEntry* slot = pos.stackTop;
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        const bool safe = leavesKingSafe(m, exposing);
        // Stepping off no exposing square does not answer a check that is already there, so a pass
        // here would be wrong even for a move that happens to be legal.
        if (inCheck) {
            EXPECT_FALSE(safe) << text << " " << moveToText(m).text;
        }
        slot->move = m;
        makeMove(pos, slot);
        // The king's square is looked up again after the move, since the move may have been the
        // king's own.
        const bool attacked = isSquareAttacked(pos, o, kingSquare(pos, s)) != 0;
        if (safe) {
            ++passed;
            EXPECT_FALSE(attacked) << text << " " << moveToText(m).text;
        }
        // Only legal moves are followed deeper. One that leaves its own king attacked is taken
        // back at once, so the nodes below are positions a game could reach from the start.
        if (!attacked) {
            ++pos.stackTop;
            passed += checkPassedMovesBelow(pos, depth - 1, text);
            --pos.stackTop;
        }
        unmakeMove(pos, slot);
    }
    return passed;
}

// The start that plays d7d5 covers a case where neither end of the move tells the story: the black
// pawn on d5 shields the king on a2 from the bishop on g8, and e5xd6 en passant removes it,
// opening the diagonal. Such a move must not pass as safe.
TEST(Attacks, MovesOffTheExposingSquaresLeaveTheKingSafe) {
    // Pins on every line, checks, en passant beside the king and castling.
    const char* const starts[] = {
        "startpos",
        "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "fen 6b1/3p4/8/4P3/8/8/K7/7k b - - 0 1 moves d7d5",
        "fen 3r3k/8/8/3N4/8/1b6/8/3K4 w - - 0 1",
    };
    for (const char* text : starts) {
        Position pos = positionOf(text);
        // Without this the test would also succeed if leavesKingSafe refused every move, since the
        // other expectations only restrict the moves that pass.
        EXPECT_GT(checkPassedMovesBelow(pos, 3, text), 0) << text;
        EXPECT_EQ(checkPositionConsistency(pos), "") << text;
    }
}

// Whether the plain move, made, leaves the other king attacked.
bool plainMoveChecks(Position& pos, Move m) {
    // Read before the move is made, because making it hands the turn to the other side. The
    // position is restored before returning, and stackTop is never raised because nothing is
    // played on top.
    const Colour mover = pos.sideToMove;
    MoveStackEntry* slot = pos.stackTop;
    slot->move = m;
    makeMove(pos, slot);
    const bool checks = isSquareAttacked(pos, mover, kingSquare(pos, mover ^ 1));
    unmakeMove(pos, slot);
    return checks;
}

TEST(Attacks, MayGiveCheckCases) {
    struct Case {
        const char* name;
        const char* position;
        const char* move;
        bool expected;
    };
    const Case cases[] = {
        {"knight onto a checking square", "fen 4k3/8/8/8/2N5/8/8/4K3 w - - 0 1", "c4d6", true},
        {"knight elsewhere", "fen 4k3/8/8/8/2N5/8/8/4K3 w - - 0 1", "c4b6", false},
        {"bishop onto the king's diagonal", "fen 7k/8/8/8/8/8/8/2B1K3 w - - 0 1", "c1b2", true},
        {"bishop off the king's diagonal", "fen 7k/8/8/8/8/8/8/2B1K3 w - - 0 1", "c1d2", false},
        {"rook behind a blocker", "fen 4k3/8/4p3/8/8/8/8/R3K3 w - - 0 1", "a1a8", true},
        {"rook blocked by a pawn", "fen 4k3/4p3/8/8/8/8/8/K4R2 w - - 0 1", "f1e1", false},
        {"pawn push attacking the king", "fen 4k3/8/3P4/8/8/8/8/4K3 w - - 0 1", "d6d7", true},
        {"black pawn push attacking the king", "fen 4k3/8/8/8/8/5p2/8/4K3 b - - 0 1", "f3f2", true},
        {"pawn push beside nothing", "startpos", "e2e4", false},
        {"knight leaving the rook's file", "fen 4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "e4c3", true},
        {"king leaving the bishop's diagonal", "fen 7k/8/8/8/8/8/1K6/B7 w - - 0 1", "b2b3", true},
    };
    for (const Case& c : cases) {
        Position pos = positionOf(c.position);
        const Move move = legalMoveOf(pos, c.move);
        // A mistyped or illegal move in the table stops the test here, before NO_MOVE could be
        // made on the board.
        ASSERT_NE(move, NO_MOVE) << c.name;
        CheckSquares squares;
        findCheckSquares(pos, squares, pos.sideToMove, kingSquare(pos, pos.otherSide()));
        EXPECT_EQ(mayGiveCheck(move, squares), c.expected) << c.name;
        // The table's own answer is tested as well: the move is made and the king looked at, so a
        // wrong row cannot pass merely by agreeing with mayGiveCheck.
        EXPECT_EQ(plainMoveChecks(pos, move), c.expected) << c.name << ", made";
    }
}

// Walks every line of the given depth; at each node no plain move that checks may be called
// checkless, and for a move off the discovering squares the answer is exact. Counts the moves
// called checkless.
int checkPlainMoveChecksBelow(Position& pos, int depth, const char* text) {
    if (depth == 0) return 0;
    MoveList list;
    generatePseudoLegalMoves(pos, list);
    const Colour s = pos.sideToMove;
    CheckSquares squares;
    // One set serves every move of the node. It stays valid because plainMoveChecks and the walk
    // below both restore the position before the next move is judged.
    findCheckSquares(pos, squares, s, kingSquare(pos, s ^ 1));
    int checkless = 0;
    MoveStackEntry* slot = pos.stackTop;
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        // Moves with a NOT_PLAIN bit are not judged, but they are still played below, so the
        // positions after them are visited too.
        if ((m & NOT_PLAIN) == 0) {
            const bool may = mayGiveCheck(m, squares);
            const bool checks = plainMoveChecks(pos, m);
            if (checks) {
                EXPECT_TRUE(may) << text << " " << moveToText(m).text;
            }
            // A piece leaving one of these squares may stay on the line and go on blocking it,
            // like a pawn pushed from e4 to e5 between a rook on e1 and a king on e8. There a true
            // answer without a check is accepted; from other squares the answer must be exact.
            if (((squares.discovering >> denseIndex(moveFrom(m))) & 1) == 0) {
                EXPECT_EQ(may, checks) << text << " " << moveToText(m).text;
            }
            checkless += !may;
        }
        slot->move = m;
        makeMove(pos, slot);
        if (!isSquareAttacked(pos, s ^ 1, kingSquare(pos, s))) {
            ++pos.stackTop;
            checkless += checkPlainMoveChecksBelow(pos, depth - 1, text);
            --pos.stackTop;
        }
        unmakeMove(pos, slot);
    }
    return checkless;
}

TEST(Attacks, PlainMovesCalledChecklessNeverCheck) {
    // Discovered checks on lines and diagonals, sliders moving along the king's lines, pawn
    // checks of both colours.
    const char* const starts[] = {
        "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "fen 4k3/8/2n5/1B1N4/8/4R3/3P4/4K2Q w - - 0 1",
        "fen 3qk3/8/8/1b6/8/2r1P3/8/2K5 b - - 0 1",
    };
    for (const char* text : starts) {
        Position pos = positionOf(text);
        // A count above zero proves that the walk met moves called checkless, so the promise about
        // them was really put to the test.
        EXPECT_GT(checkPlainMoveChecksBelow(pos, 3, text), 0) << text;
        EXPECT_EQ(checkPositionConsistency(pos), "") << text;
    }
}

// Every occupancy of the squares that matter, on every square, with other squares taken at
// random besides (they must not change the answer): the tabled sets, and the ray sets they are
// filled from, are those of the walk. No initBoardTables: the table is filled while the program
// loads.
TEST(Attacks, SliderAttackSetsMatchTheWalkForEveryOccupancy) {
    // The start must not be zero: the shifts and exclusive-ors below would then yield zero for
    // ever and add no extra pieces.
    uint64_t noise = 0x9E3779B97F4A7C15u;
    for (Square a = 0; a < 128; ++a) {
        if (!onBoard(a)) continue;
        const int i = denseIndex(a);
        for (const bool rook : {true, false}) {
            const SliderSquare& square = rook ? SliderIndex.rook[i] : SliderIndex.bishop[i];
            // The walk takes a range of directions: 0 to 3 are the rook's, 4 to 7 the bishop's.
            const int first = rook ? 0 : 4;
            uint64_t subset = 0;
            int seen = 0;
            // The empty subset is both the first one tested and the sign that all are done, hence
            // a loop that tests its condition last.
            do {
                noise ^= noise << 13;
                noise ^= noise >> 7;
                noise ^= noise << 17;
                // Noise is confined to squares outside the mask, so the subset being tested stays
                // exactly as chosen.
                const uint64_t occupied = subset | (noise & ~square.mask);
                const uint64_t walked = walkedAttacks(first, first + 3, a, occupied);
                const uint64_t tabled =
                    rook ? rookAttackSet(i, occupied) : bishopAttackSet(i, occupied);
                const uint64_t rays = rook ? rookAttacks(i, occupied) : bishopAttacks(i, occupied);
                ASSERT_EQ(tabled, walked) << (rook ? "rook" : "bishop") << " on " << a;
                ASSERT_EQ(rays, walked) << (rook ? "rook" : "bishop") << " on " << a;
                ++seen;
                // Steps to the next subset of the mask, the borrow skipping the bits outside it.
                // For a mask of binary 101 the subsets run 000, 001, 100, 101 and then 000 again,
                // which ends the loop.
                subset = (subset - square.mask) & square.mask;
            } while (subset != 0);
            // Shows that no subset was left out: a mask of 10 squares must give 1024 rounds.
            EXPECT_EQ(seen, 1 << std::popcount(square.mask));
        }
    }
}

} // namespace
