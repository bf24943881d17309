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

std::vector<Move> pseudoLegalMoves() {
    MoveList list;
    list.count = 0;
    generatePromotions(list);
    generateCaptures(list);
    generateQuietMoves(list);
    return std::vector<Move>(list.moves, list.moves + list.count);
}

TEST(MakeMove, EveryGeneratedMoveIsTakenBackExactly) {
    for (const char* text : VariedPositions) {
        setUp(text);
        ASSERT_STREQ(checkPositionConsistency(), "") << text;
        std::vector<Move> moves = pseudoLegalMoves();
        moves.push_back(NULL_MOVE);
        for (Move m : moves) {
            Snapshot before = Snapshot::take();
            const bool plain = (m & NOT_PLAIN) == 0;
            const uint32_t foreseen = plain ? checkKeyAfterPlainMove(m) : 0;
            MoveStackEntry* slot = position.stackTop;
            slot->move = m;
            makeMove(slot);
            EXPECT_EQ(slot->checkKey, position.keys.checkKey);
            if (plain) {
                EXPECT_EQ(foreseen, position.keys.checkKey) << text << " " << moveToText(m);
            }
            // The keys already name the other side to move.
            swapSides();
            EXPECT_STREQ(checkPositionConsistency(), "") << text << " after " << moveToText(m);
            swapSides();
            unmakeMove(slot);
            EXPECT_STREQ(checkPositionConsistency(), "") << text << " back from " << moveToText(m);
            EXPECT_TRUE(Snapshot::take() == before) << text << " back from " << moveToText(m);
        }
    }
}

TEST(MakeMove, KeysStayEqualToAFreshComputationAlongLongLines) {
    // A fixed walk down the tree, one legal move chosen per ply, checked at every step and
    // unwound again.
    for (const char* text : VariedPositions) {
        setUp(text);
        Snapshot start = Snapshot::take();
        uint32_t choice = 12345;
        int plies = 0;
        for (; plies < 60; ++plies) {
            MoveList legal;
            generateLegalMoves(legal);
            if (legal.count == 0) break;
            choice = choice * 1103515245u + 12345u;
            MoveStackEntry* slot = position.stackTop;
            slot->move = legal.moves[(choice >> 16) % static_cast<uint32_t>(legal.count)];
            makeMove(slot);
            swapSides();
            ASSERT_STREQ(checkPositionConsistency(), "") << text << " ply " << plies;
            ++position.stackTop;
        }
        for (; plies > 0; --plies) {
            --position.stackTop;
            swapSides();
            unmakeMove(position.stackTop);
            ASSERT_STREQ(checkPositionConsistency(), "") << text << " unwinding ply " << plies;
        }
        EXPECT_TRUE(Snapshot::take() == start) << text;
    }
}

TEST(MakeMove, ShuffledKnightsReturnToTheStartKeysWithEachSlotKeyRight) {
    const char* const lines[] = {"startpos moves g1f3", "startpos moves g1f3 g8f6",
                                 "startpos moves g1f3 g8f6 f3g1",
                                 "startpos moves g1f3 g8f6 f3g1 f6g8"};
    uint32_t keyAfter[4];
    for (int i = 0; i < 4; ++i) {
        setUp(lines[i]);
        keyAfter[i] = position.keys.checkKey; // set up from scratch, move by move
    }
    setUp("startpos");
    HashKeys start = position.keys;
    setUp(lines[3]);
    EXPECT_EQ(position.keys.indexKey, start.indexKey);
    EXPECT_EQ(position.keys.checkKey, start.checkKey);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(position.moveStack[100 + i].checkKey, keyAfter[i]) << i;
}

TEST(MakeMove, NullMoveComplementsTheKeysAndNothingElse) {
    setUp("startpos moves e2e4");
    Snapshot before = Snapshot::take();
    MoveStackEntry* slot = position.stackTop;
    slot->move = NULL_MOVE;
    makeMove(slot);
    Snapshot after = Snapshot::take();
    EXPECT_EQ(after.checkKey, ~before.checkKey);
    EXPECT_EQ(after.indexKey, ~before.indexKey);
    EXPECT_EQ(slot->checkKey, ~before.checkKey);
    after.checkKey = before.checkKey;
    after.indexKey = before.indexKey;
    EXPECT_TRUE(after == before);
}

Move legalMove(const char* text) {
    MoveList legal;
    generateLegalMoves(legal);
    for (int i = 0; i < legal.count; ++i)
        if (std::strcmp(moveToText(legal.moves[i]), text) == 0) return legal.moves[i];
    ADD_FAILURE() << text << " is not legal here";
    return NO_MOVE;
}

void make(Move m) {
    position.stackTop->move = m;
    makeMove(position.stackTop);
}

void unmake() {
    unmakeMove(position.stackTop);
}

TEST(MakeMove, EnPassantTakesThePawnBesideNotTheSquareLandedOn) {
    setUp("startpos moves e2e4 a7a6 e4e5 d7d5");
    int total = position.pieceTotal;
    int material = position.nonPawnMaterial;
    make(legalMove("e5d6"));
    EXPECT_EQ(position.board[0x43].piece, NO_PIECE); // d5
    EXPECT_EQ(position.board[0x53].piece, PAWN);     // d6
    EXPECT_EQ(position.board[0x53].colour, WHITE);
    EXPECT_EQ(position.pieceTotal, total - 1);
    EXPECT_EQ(position.nonPawnMaterial, material);
    unmake();
    EXPECT_EQ(position.board[0x43].piece, PAWN);
    EXPECT_EQ(position.board[0x43].colour, BLACK);
    EXPECT_EQ(position.board[0x53].piece, NO_PIECE);
}

TEST(MakeMove, CapturingPromotionToAKnightAndBack) {
    setUp("fen 1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    int material = position.nonPawnMaterial;
    Move m = legalMove("a7b8n");
    EXPECT_EQ(capturedPiece(m), ROOK);
    make(m);
    EXPECT_EQ(position.board[0x71].piece, KNIGHT); // b8
    EXPECT_EQ(position.board[0x71].colour, WHITE);
    EXPECT_EQ(position.board[0x60].piece, NO_PIECE); // a7
    EXPECT_EQ(position.pieceCount[WHITE][PAWN], 0);
    EXPECT_EQ(position.pieceCount[BLACK][ROOK], 0);
    EXPECT_EQ(position.nonPawnMaterial, material - PieceValue[ROOK] + PieceValue[KNIGHT]);
    unmake();
    EXPECT_EQ(position.board[0x60].piece, PAWN);
    EXPECT_EQ(position.board[0x71].piece, ROOK);
    EXPECT_EQ(position.board[0x71].colour, BLACK);
    EXPECT_EQ(position.nonPawnMaterial, material);
}

TEST(MakeMove, CastlingGivesTheKeysOfTheSamePositionSetUpDirectly) {
    setUp("fen r3k2r/8/8/8/8/8/8/R4RK1 b kq - 0 1");
    HashKeys direct = position.keys;
    setUp("fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    make(legalMove("e1g1"));
    EXPECT_EQ(position.board[5].piece, ROOK); // f1
    EXPECT_EQ(position.board[7].piece, NO_PIECE);
    EXPECT_EQ(position.keys.indexKey, direct.indexKey);
    EXPECT_EQ(position.keys.checkKey, direct.checkKey);
}

std::vector<int> row(Colour c, PieceCode p) {
    return std::vector<int>(position.pieceList[c][p],
                            position.pieceList[c][p] + position.pieceCount[c][p]);
}

TEST(MakeMove, RowsKeepTheirOrderAsPiecesMoveAndLeave) {
    setUp("startpos");
    make(legalMove("e2e4"));
    EXPECT_EQ(row(WHITE, PAWN), (std::vector<int>{0x10, 0x11, 0x12, 0x13, 0x34, 0x15, 0x16, 0x17}));
    setUp("fen 4k3/pppppppp/8/B7/8/8/8/4K3 w - - 0 1");
    make(legalMove("a5c7"));
    EXPECT_EQ(row(BLACK, PAWN), (std::vector<int>{0x60, 0x61, 0x63, 0x64, 0x65, 0x66, 0x67}));
}

TEST(MakeMove, TakingBackACaptureAppendsTheRestoredPieces) {
    // b7xa8=Q and back: the rook returns behind h8, the pawn behind the other pawns.
    setUp("fen r3k2r/1P5P/8/8/8/8/P7/4K3 w - - 0 1");
    ASSERT_EQ(row(WHITE, PAWN), (std::vector<int>{0x10, 0x61, 0x67}));
    make(legalMove("b7a8q"));
    unmake();
    EXPECT_EQ(row(BLACK, ROOK), (std::vector<int>{0x77, 0x70}));
    EXPECT_EQ(row(WHITE, PAWN), (std::vector<int>{0x10, 0x67, 0x61}));
}

// Every row in its order, each behind a separator.
std::vector<int> allRows() {
    std::vector<int> rows;
    for (Colour c = WHITE; c <= BLACK; ++c)
        for (PieceCode p = KING; p <= PAWN; ++p) {
            rows.push_back(-1);
            const std::vector<int> one = row(c, p);
            rows.insert(rows.end(), one.begin(), one.end());
        }
    return rows;
}

TEST(MakeMove, ReorderingRowsMatchesMakingAndTakingBackEachCaptureAndPromotion) {
    std::vector<const char*> texts(std::begin(VariedPositions), std::end(VariedPositions));
    texts.push_back("fen 1n2k3/PPP5/8/8/8/8/5ppp/4K1N1 w - - 0 1"); // promoting pawns not last
    texts.push_back("fen 1n2k3/PPP5/8/8/8/8/5ppp/4K1N1 b - - 0 1");
    for (const char* text : texts) {
        setUp(text);
        int checked = 0;
        for (Move m : pseudoLegalMoves()) {
            if ((m & MOVE_TACTICAL_BITS) == 0) continue;
            setUp(text);
            make(m);
            unmake();
            const std::vector<int> played = allRows();
            setUp(text);
            reorderRowsAsIfMade(m);
            EXPECT_EQ(allRows(), played) << text << " " << moveToText(m);
            EXPECT_STREQ(checkPositionConsistency(), "") << text << " " << moveToText(m);
            ++checked;
        }
        if (std::strcmp(text, "startpos") != 0) { // the only one without a capture
            EXPECT_GT(checked, 0) << text;
        }
    }
}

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
