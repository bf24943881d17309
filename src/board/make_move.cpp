#include "board/make_move.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

static inline void addToList(Colour c, PieceCode p, Square q) {
    const uint64_t bit = occupancyBit(q);
    position.occupied |= bit;
    position.pieceSets[c][p] |= bit;
    ++position.pieceTotal;
    int n = position.pieceCount[c][p];
    assert(n < 16);
    position.pieceList[c][p][n] = q;
    position.listSlot[q] = static_cast<int8_t>(n);
    position.pieceCount[c][p] = n + 1;
    if (p != PAWN) position.nonPawnMaterial += PieceValue[p];
}

static inline void removeFromList(Colour c, PieceCode p, Square q) {
    const uint64_t bit = occupancyBit(q);
    position.occupied &= ~bit;
    position.pieceSets[c][p] &= ~bit;
    --position.pieceTotal;
    int* row = position.pieceList[c][p];
    int n = position.pieceCount[c][p];
    // The later slots move up one place, so the row keeps its order; each moved square's
    // slot number follows it.
    for (int i = position.listSlot[q]; i + 1 < n; ++i) {
        const Square later = row[i + 1];
        row[i] = later;
        position.listSlot[later] = static_cast<int8_t>(i);
    }
    position.pieceCount[c][p] = n - 1;
    if (p != PAWN) position.nonPawnMaterial -= PieceValue[p];
}

static inline void put(KeyDelta& delta, Square q, PieceCode p, Colour c) {
    toggleKeys(delta, q, c, p);
    position.board[q] = BoardCell{static_cast<int8_t>(c), static_cast<int8_t>(p)};
    addToList(c, p, q);
}

static inline void take(KeyDelta& delta, Square q, PieceCode p, Colour c) {
    toggleKeys(delta, q, c, p);
    position.board[q].piece = NO_PIECE; // the colour byte stays, stale
    removeFromList(c, p, q);
}

static inline void shift(KeyDelta& delta, Square destination, Square origin, Colour c) {
    shiftPiece(delta, destination, origin, c, position.board[origin].piece);
}

void listAdd(Colour c, PieceCode p, Square q) {
    addToList(c, p, q);
}
// The square of the pawn taken en passant: the to-square's file on the from-square's rank.
static inline Square enPassantVictim(Square from, Square to) {
    return (from & 0x70) | (to & 7);
}

// The piece on q to the end of its row, the later ones one place up, as removing it from the
// row and adding it again does.
static void moveToRowEnd(Colour c, PieceCode p, Square q) {
    int* row = position.pieceList[c][p];
    const int n = position.pieceCount[c][p];
    for (int i = position.listSlot[q]; i + 1 < n; ++i) {
        const Square later = row[i + 1];
        row[i] = later;
        position.listSlot[later] = static_cast<int8_t>(i);
    }
    row[n - 1] = q;
    position.listSlot[q] = static_cast<int8_t>(n - 1);
}

void reorderRowsAsIfMade(Move m) {
    const Square from = moveFrom(m);
    const Square to = moveTo(m);
    const PieceCode captured = capturedPiece(m);
    if (captured != NO_PIECE) moveToRowEnd(position.otherSide, captured, to);
    if (m & MOVE_EN_PASSANT)
        moveToRowEnd(position.otherSide, PAWN, enPassantVictim(from, to));
    else if (m & MOVE_PROMOTION)
        moveToRowEnd(position.sideToMove, PAWN, from);
}

#ifdef MORVEK_SLOW_CHECKS
[[noreturn]] static void settledMoveBroken(Move m, const char* what) {
    std::fprintf(stderr, "capture settled without making it (word %06x): %s\n", m, what);
    std::abort();
}

void slowCheckedSettle(MoveStackEntry* slot, bool passed) {
    const Move m = slot->move;
    // The rows making and taking back the move give, played on the real position (both calls
    // checked themselves), which is then put back as it was.
    const Position before = position;
    makeMove(slot);
    if (passed) slowCheckPassedMove();
    unmakeMove(slot);
    int rows[2][8][16];
    std::memcpy(rows, position.pieceList, sizeof rows);
    position = before;

    reorderRowsAsIfMade(m);
    const char* difference = checkPositionConsistency();
    if (difference[0] != 0) settledMoveBroken(m, difference);
    for (Colour c = WHITE; c <= BLACK; ++c)
        for (PieceCode p = KING; p <= PAWN; ++p)
            for (int i = 0; i < position.pieceCount[c][p]; ++i)
                if (position.pieceList[c][p][i] != rows[c][p][i])
                    settledMoveBroken(m, "a row differs from making and taking back the move");
}
#endif

void makeCapture(MoveStackEntry* slot) {
    const Move m = slot->move;
    const Square to = moveTo(m);
    KeyDelta delta = SIDE_CHANGE;
    take(delta, to, capturedPiece(m), position.otherSide);
    shiftPiece(delta, to, moveFrom(m), position.sideToMove, movedPiece(m));
    applyKeys(delta);
    slot->checkKey = position.keys.checkKey;
}

void unmakeCapture(MoveStackEntry* slot) {
    const Move m = slot->move;
    const Square to = moveTo(m);
    KeyDelta delta = SIDE_CHANGE;
    shiftPiece(delta, moveFrom(m), to, position.sideToMove, movedPiece(m));
    put(delta, to, capturedPiece(m), position.otherSide);
    applyKeys(delta);
}

void makeSpecialMove(MoveStackEntry* slot) {
    Move m = slot->move;
    // The side to move changes: both keys are complemented.
    KeyDelta delta = SIDE_CHANGE;
    if (m != NULL_MOVE) {
        Colour s = position.sideToMove;
        Colour o = position.otherSide;
        Square from = moveFrom(m);
        Square to = moveTo(m);
        PieceCode captured = capturedPiece(m);
        if (captured != NO_PIECE) take(delta, to, captured, o);
        // The word names the piece on from (a pawn, for a promotion), so the key lookups need
        // not wait for the board.
        shiftPiece(delta, to, from, s, m & MOVE_PROMOTION ? PAWN : movedPiece(m));
        if (m & MOVE_CASTLE_SHORT) {
            shift(delta, to - 1, to + 1, s);
        } else if (m & MOVE_CASTLE_LONG) {
            shift(delta, to + 1, to - 2, s);
        } else if (m & MOVE_EN_PASSANT) {
            take(delta, enPassantVictim(from, to), PAWN, o);
        } else {
            take(delta, to, PAWN, s);
            put(delta, to, movedPiece(m), s);
        }
    }
    applyKeys(delta);
    slot->checkKey = position.keys.checkKey;
}

void unmakeSpecialMove(MoveStackEntry* slot) {
    Move m = slot->move;
    KeyDelta delta = SIDE_CHANGE;
    if (m != NULL_MOVE) {
        Colour s = position.sideToMove;
        Colour o = position.otherSide;
        Square from = moveFrom(m);
        Square to = moveTo(m);
        PieceCode captured = capturedPiece(m);
        shiftPiece(delta, from, to, s, movedPiece(m));
        if (captured != NO_PIECE) put(delta, to, captured, o);
        if (m & MOVE_CASTLE_SHORT) {
            shift(delta, to + 1, to - 1, s);
        } else if (m & MOVE_CASTLE_LONG) {
            shift(delta, to - 2, to + 1, s);
        } else if (m & MOVE_EN_PASSANT) {
            put(delta, enPassantVictim(from, to), PAWN, o);
        } else {
            take(delta, from, movedPiece(m), s);
            put(delta, from, PAWN, s);
        }
    }
    applyKeys(delta);
}
