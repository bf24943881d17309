/*
 * Makes moves and takes them back, then compares the position with a snapshot from before, with
 * the same position set up directly, or with values written out by hand. The move word is stored
 * in a slot of the move stack, makeMove plays it from there, and unmakeMove is given the same slot
 * to reverse it. Neither call shifts stackTop, so a line of several plies has to step it up after
 * each move and down before each take-back. Besides board and keys, the tests pin down the order
 * of squares in the piece rows, which a take-back may change.
 */
#include "board_test_support.h"

#include <cstring>

namespace {

// Positions with castling both ways, en passant in the history, promotions with and without
// capture, pins and checks.
const char* const VariedPositions[] = {
    "startpos",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1 moves a2a4",
    "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1 moves e2e4",
    "fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "fen r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
    "fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "startpos moves e2e4 a7a6 e4e5 d7d5",
    "fen n1n4k/1P6/8/8/8/8/6p1/4K2R b K - 0 1",
};

// The three generators append to one list, so the count is zeroed once, before the first. The
// moves are not filtered for legality: some may leave the mover's own king in check, and they must
// still be made and taken back exactly.
std::vector<Move> pseudoLegalMoves(const Position& pos) {
    MoveList list;
    list.count = 0;
    generatePromotions(pos, list);
    generateCaptures(pos, list);
    generateQuietMoves(pos, list);
    return std::vector<Move>(list.moves, list.moves + list.count);
}

TEST(MakeMove, EveryGeneratedMoveIsTakenBackExactly) {
    for (const char* text : VariedPositions) {
        Position pos = positionOf(text);
        ASSERT_EQ(checkPositionConsistency(pos), "") << text;
        std::vector<Move> moves = pseudoLegalMoves(pos);
        // The null move goes through the same checks as the generated ones, although no generator
        // supplies it.
        moves.push_back(NULL_MOVE);
        for (Move m : moves) {
            const std::string name = std::string(text) + " " + moveToText(m).text;
            Snapshot before = Snapshot::take(pos);
            const bool plain = (m & NOT_PLAIN) == 0;
            // Has to be worked out before makeMove, as it predicts the key from the position in
            // which the move is still to be played. Moves with a NOT_PLAIN bit have no such
            // forecast and are left out.
            const uint32_t foreseen = plain ? checkKeyAfterPlainMove(pos, m) : 0;
            MoveStackEntry* slot = pos.stackTop;
            slot->move = m;
            makeMove(pos, slot);
            // The slot keeps the key reached after its move, not the one before it.
            EXPECT_EQ(slot->checkKey, pos.keys.checkKey);
            if (plain) {
                EXPECT_EQ(foreseen, pos.keys.checkKey) << name;
            }
            // The move, the null move too, hands the turn to the other side, as the keys do.
            EXPECT_EQ(pos.sideToMove, before.sideToMove ^ 1) << name;
            EXPECT_EQ(checkPositionConsistency(pos), "") << "after " << name;
            unmakeMove(pos, slot);
            EXPECT_EQ(checkPositionConsistency(pos), "") << "back from " << name;
            // Captures can come back with their rows in another order, so this equality covers the
            // state of the position but not the order within a row.
            EXPECT_TRUE(Snapshot::take(pos) == before) << "back from " << name;
        }
    }
}

// The generator starts from the same number for each position, so a failure recurs at the same ply
// in every run. Long lines show errors that a single make and take-back would hide, such as a key
// that drifts a little with each move.
TEST(MakeMove, KeysStayEqualToAFreshComputationAlongLongLines) {
    // A fixed walk down the tree, one legal move chosen per ply, checked at every step and
    // unwound again.
    for (const char* text : VariedPositions) {
        Position pos = positionOf(text);
        Snapshot start = Snapshot::take(pos);
        uint32_t choice = 12345;
        int plies = 0;
        // `plies` is declared outside the loop because the unwinding needs it: after a break at
        // mate or stalemate it holds the number of moves really made.
        for (; plies < 60; ++plies) {
            MoveList legal;
            generateLegalMoves(pos, legal);
            if (legal.count == 0) break;
            choice = choice * 1103515245u + 12345u;
            MoveStackEntry* slot = pos.stackTop;
            // The unsigned product wraps at 32 bits by definition. The upper half is used because
            // the low bits of such a generator repeat after short periods.
            slot->move = legal.moves[(choice >> 16) % static_cast<uint32_t>(legal.count)];
            makeMove(pos, slot);
            ASSERT_EQ(checkPositionConsistency(pos), "") << text << " ply " << plies;
            // Moves on to a free slot, since the one just used is needed for the take-back.
            ++pos.stackTop;
        }
        for (; plies > 0; --plies) {
            // stackTop points one past the last move made, so it steps down first.
            --pos.stackTop;
            unmakeMove(pos, pos.stackTop);
            ASSERT_EQ(checkPositionConsistency(pos), "") << text << " unwinding ply " << plies;
        }
        EXPECT_TRUE(Snapshot::take(pos) == start) << text;
    }
}

// After four knight moves the pieces stand as at the start with white to move, so both keys must
// be the starting ones, however many plies have passed.
TEST(MakeMove, ShuffledKnightsReturnToTheStartKeysWithEachSlotKeyRight) {
    const char* const lines[] = {"startpos moves g1f3", "startpos moves g1f3 g8f6",
                                 "startpos moves g1f3 g8f6 f3g1",
                                 "startpos moves g1f3 g8f6 f3g1 f6g8"};
    uint32_t keyAfter[4];
    for (int i = 0; i < 4; ++i)
        keyAfter[i] = positionOf(lines[i]).keys.checkKey; // set up from scratch, move by move
    const HashKeys start = positionOf("startpos").keys;
    const Position pos = positionOf(lines[3]);
    EXPECT_EQ(pos.keys.indexKey, start.indexKey);
    EXPECT_EQ(pos.keys.checkKey, start.checkKey);
    // The four plies of the set-up lie in slots 100 to 103, oldest first. Slot 100 must hold the
    // key after g1f3, and slot 103 the key of the start position again.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pos.moveStack[100 + i].checkKey, keyAfter[i]) << i;
}

// Passing the turn turns every bit of both keys over, so two passes in a row would give the old
// keys back. Black is to move after e2e4, hence WHITE afterwards.
TEST(MakeMove, NullMoveSwapsTheSidesComplementsTheKeysAndNothingElse) {
    Position pos = positionOf("startpos moves e2e4");
    Snapshot before = Snapshot::take(pos);
    MoveStackEntry* slot = pos.stackTop;
    slot->move = NULL_MOVE;
    makeMove(pos, slot);
    Snapshot after = Snapshot::take(pos);
    EXPECT_EQ(after.sideToMove, WHITE);
    EXPECT_EQ(after.checkKey, ~before.checkKey);
    EXPECT_EQ(after.indexKey, ~before.indexKey);
    EXPECT_EQ(slot->checkKey, ~before.checkKey);
    // With the three expected changes put back, the comparison of whole snapshots shows that no
    // other field was touched.
    after.sideToMove = before.sideToMove;
    after.checkKey = before.checkKey;
    after.indexKey = before.indexKey;
    EXPECT_TRUE(after == before);
}

// A missing move is reported without ending the test, and NO_MOVE is returned to the caller.
Move legalMove(Position& pos, const char* text) {
    const Move m = legalMoveOf(pos, text);
    if (m == NO_MOVE) ADD_FAILURE() << text << " is not legal here";
    return m;
}

// Uses the slot at stackTop and leaves stackTop alone, so only the latest move can be taken back
// with unmake; a second make overwrites the slot.
void make(Position& pos, Move m) {
    pos.stackTop->move = m;
    makeMove(pos, pos.stackTop);
}

void unmake(Position& pos) {
    unmakeMove(pos, pos.stackTop);
}

// Squares are written as rank times 16 plus file, both from 0, so d5 is 0x43 and d6 is 0x53. The
// pawn taken lowers pieceTotal by one, but nonPawnMaterial stays the same because pawns are not in
// it.
TEST(MakeMove, EnPassantTakesThePawnBesideNotTheSquareLandedOn) {
    Position pos = positionOf("startpos moves e2e4 a7a6 e4e5 d7d5");
    int total = pos.pieceTotal;
    int material = pos.nonPawnMaterial;
    make(pos, legalMove(pos, "e5d6"));
    EXPECT_EQ(pos.board[0x43].piece, NO_PIECE); // d5
    EXPECT_EQ(pos.board[0x53].piece, PAWN);     // d6
    EXPECT_EQ(pos.board[0x53].colour, WHITE);
    EXPECT_EQ(pos.pieceTotal, total - 1);
    EXPECT_EQ(pos.nonPawnMaterial, material);
    unmake(pos);
    EXPECT_EQ(pos.board[0x43].piece, PAWN);
    EXPECT_EQ(pos.board[0x43].colour, BLACK);
    EXPECT_EQ(pos.board[0x53].piece, NO_PIECE);
}

TEST(MakeMove, CapturingPromotionToAKnightAndBack) {
    Position pos = positionOf("fen 1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    int material = pos.nonPawnMaterial;
    Move m = legalMove(pos, "a7b8n");
    EXPECT_EQ(capturedPiece(m), ROOK);
    make(pos, m);
    EXPECT_EQ(pos.board[0x71].piece, KNIGHT); // b8
    EXPECT_EQ(pos.board[0x71].colour, WHITE);
    EXPECT_EQ(pos.board[0x60].piece, NO_PIECE); // a7
    EXPECT_EQ(pos.pieceCount[WHITE][PAWN], 0);
    EXPECT_EQ(pos.pieceCount[BLACK][ROOK], 0);
    // The rook's value leaves and the knight's comes in. The promoting pawn changes nothing here,
    // as it was never part of this sum.
    EXPECT_EQ(pos.nonPawnMaterial, material - PieceValue[ROOK] + PieceValue[KNIGHT]);
    unmake(pos);
    EXPECT_EQ(pos.board[0x60].piece, PAWN);
    EXPECT_EQ(pos.board[0x71].piece, ROOK);
    EXPECT_EQ(pos.board[0x71].colour, BLACK);
    EXPECT_EQ(pos.nonPawnMaterial, material);
}

// The direct set-up has a move clock of 0, while the other position has just made a reversible
// move. The keys must agree all the same, so the clock has no part in them.
TEST(MakeMove, CastlingGivesTheKeysOfTheSamePositionSetUpDirectly) {
    const Position direct = positionOf("fen r3k2r/8/8/8/8/8/8/R4RK1 b kq - 0 1");
    Position pos = positionOf("fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    make(pos, legalMove(pos, "e1g1"));
    EXPECT_EQ(pos.board[5].piece, ROOK); // f1
    EXPECT_EQ(pos.board[7].piece, NO_PIECE);
    EXPECT_EQ(pos.sideToMove, direct.sideToMove);
    EXPECT_EQ(pos.keys.indexKey, direct.keys.indexKey);
    EXPECT_EQ(pos.keys.checkKey, direct.keys.checkKey);
}

// Only the first pieceCount entries of a row are in use, so the copy stops there.
std::vector<int> row(const Position& pos, Colour c, PieceCode p) {
    return std::vector<int>(pos.pieceList[c][p], pos.pieceList[c][p] + pos.pieceCount[c][p]);
}

// A moving piece keeps its place in the row: 0x14 becomes 0x34 in the middle. When c7 (0x62) is
// captured, the later entries close up in order; filling the gap with the last entry would put
// 0x67 in third place instead.
TEST(MakeMove, RowsKeepTheirOrderAsPiecesMoveAndLeave) {
    Position pos = positionOf("startpos");
    make(pos, legalMove(pos, "e2e4"));
    EXPECT_EQ(row(pos, WHITE, PAWN),
              (std::vector<int>{0x10, 0x11, 0x12, 0x13, 0x34, 0x15, 0x16, 0x17}));
    pos = positionOf("fen 4k3/pppppppp/8/B7/8/8/8/4K3 w - - 0 1");
    make(pos, legalMove(pos, "a5c7"));
    EXPECT_EQ(row(pos, BLACK, PAWN), (std::vector<int>{0x60, 0x61, 0x63, 0x64, 0x65, 0x66, 0x67}));
}

// Making the move takes 0x61 out of the pawns and 0x70 out of the rooks, and taking it back adds
// each at the end of its row. The pawns go from 10, 61, 67 to 10, 67, 61 in hexadecimal.
TEST(MakeMove, TakingBackACaptureAppendsTheRestoredPieces) {
    // b7xa8=Q and back: the rook returns behind h8, the pawn behind the other pawns.
    Position pos = positionOf("fen r3k2r/1P5P/8/8/8/8/P7/4K3 w - - 0 1");
    ASSERT_EQ(row(pos, WHITE, PAWN), (std::vector<int>{0x10, 0x61, 0x67}));
    make(pos, legalMove(pos, "b7a8q"));
    unmake(pos);
    EXPECT_EQ(row(pos, BLACK, ROOK), (std::vector<int>{0x77, 0x70}));
    EXPECT_EQ(row(pos, WHITE, PAWN), (std::vector<int>{0x10, 0x67, 0x61}));
}

// Every row in its order, each behind a separator.
std::vector<int> allRows(const Position& pos) {
    std::vector<int> rows;
    for (Colour c = WHITE; c <= BLACK; ++c)
        for (PieceCode p = KING; p <= PAWN; ++p) {
            // As -1 is no square, a piece that slipped into a neighbouring row shows up even if
            // the squares alone would read the same.
            rows.push_back(-1);
            const std::vector<int> one = row(pos, c, p);
            rows.insert(rows.end(), one.begin(), one.end());
        }
    return rows;
}

// reorderRowsAsIfMade must leave the row order that a make and take-back would leave, without
// playing the move. Each move starts from fresh copies of `start`, because reordering adds up and
// one move's result would distort the next.
TEST(MakeMove, ReorderingRowsMatchesMakingAndTakingBackEachCaptureAndPromotion) {
    std::vector<const char*> texts(std::begin(VariedPositions), std::end(VariedPositions));
    texts.push_back("fen 1n2k3/PPP5/8/8/8/8/5ppp/4K1N1 w - - 0 1"); // promoting pawns not last
    texts.push_back("fen 1n2k3/PPP5/8/8/8/8/5ppp/4K1N1 b - - 0 1");
    for (const char* text : texts) {
        const Position start = positionOf(text);
        int checked = 0;
        for (Move m : pseudoLegalMoves(start)) {
            // Quiet moves are passed over, since a piece that moves and returns keeps its place in
            // the row.
            if ((m & MOVE_TACTICAL_BITS) == 0) continue;
            Position played = start;
            make(played, m);
            unmake(played);
            Position settled = start;
            reorderRowsAsIfMade(settled, m);
            EXPECT_EQ(allRows(settled), allRows(played)) << text << " " << moveToText(m).text;
            EXPECT_EQ(checkPositionConsistency(settled), "") << text << " " << moveToText(m).text;
            ++checked;
        }
        if (std::strcmp(text, "startpos") != 0) { // the only one without a capture
            EXPECT_GT(checked, 0) << text;
        }
    }
}

// The table is shared by the whole program, so it is wiped to prove that a second initBoardTables
// really fills it again instead of returning early. That call also leaves it usable for tests that
// run later.
TEST(KeyTable, EveryBuildHoldsTheSameBytes) {
    initBoardTables();
    std::vector<uint32_t> first(keyTable, keyTable + KEY_TABLE_BYTES / 4);
    std::fill(keyTable, keyTable + KEY_TABLE_BYTES / 4, 0u);
    initBoardTables();
    EXPECT_EQ(std::vector<uint32_t>(keyTable, keyTable + KEY_TABLE_BYTES / 4), first);
    // Bytes drawn from 0..255 fill every byte of the entries.
    uint32_t highBytes = 0;
    for (uint32_t entry : first) highBytes |= entry >> 24;
    EXPECT_NE(highBytes, 0u);
}

} // namespace
