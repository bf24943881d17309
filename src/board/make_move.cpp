#include "board/make_move.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <string>

static inline void addToList(Position& pos, Colour c, PieceCode p, Square q) {
    const uint64_t bit = occupancyBit(q);
    pos.occupied |= bit;
    pos.pieceSets[c][p] |= bit;
    ++pos.pieceTotal;
    int n = pos.pieceCount[c][p];
    assert(n < 16);
    pos.pieceList[c][p][n] = q;
    pos.listSlot[q] = static_cast<int8_t>(n);
    pos.pieceCount[c][p] = n + 1;
    if (p != PAWN) pos.nonPawnMaterial += PieceValue[p];
}

static inline void removeFromList(Position& pos, Colour c, PieceCode p, Square q) {
    const uint64_t bit = occupancyBit(q);
    pos.occupied &= ~bit;
    pos.pieceSets[c][p] &= ~bit;
    --pos.pieceTotal;
    int* row = pos.pieceList[c][p];
    int n = pos.pieceCount[c][p];
    // The later slots move up one place, so the row keeps its order; each moved square's
    // slot number follows it.
    for (int i = pos.listSlot[q]; i + 1 < n; ++i) {
        const Square later = row[i + 1];
        row[i] = later;
        pos.listSlot[later] = static_cast<int8_t>(i);
    }
    pos.pieceCount[c][p] = n - 1;
    if (p != PAWN) pos.nonPawnMaterial -= PieceValue[p];
}

static inline void put(Position& pos, KeyDelta& delta, Square q, PieceCode p, Colour c) {
    toggleKeys(delta, q, c, p);
    pos.board[q] = BoardCell{static_cast<int8_t>(c), static_cast<int8_t>(p)};
    addToList(pos, c, p, q);
}

static inline void take(Position& pos, KeyDelta& delta, Square q, PieceCode p, Colour c) {
    toggleKeys(delta, q, c, p);
    pos.board[q].piece = NO_PIECE; // the colour byte stays, stale
    removeFromList(pos, c, p, q);
}

void listAdd(Position& pos, Colour c, PieceCode p, Square q) {
    addToList(pos, c, p, q);
}
// The square of the pawn taken en passant: the to-square's file on the from-square's rank.
static inline Square enPassantVictim(Square from, Square to) {
    return (from & 0x70) | (to & 7);
}

// The piece on q to the end of its row, the later ones one place up, as removing it from the
// row and adding it again does.
static void moveToRowEnd(Position& pos, Colour c, PieceCode p, Square q) {
    int* row = pos.pieceList[c][p];
    const int n = pos.pieceCount[c][p];
    for (int i = pos.listSlot[q]; i + 1 < n; ++i) {
        const Square later = row[i + 1];
        row[i] = later;
        pos.listSlot[later] = static_cast<int8_t>(i);
    }
    row[n - 1] = q;
    pos.listSlot[q] = static_cast<int8_t>(n - 1);
}

void reorderRowsAsIfMade(Position& pos, Move m) {
    const Square from = moveFrom(m);
    const Square to = moveTo(m);
    const PieceCode captured = capturedPiece(m);
    if (captured != NO_PIECE) moveToRowEnd(pos, pos.otherSide(), captured, to);
    if (m & MOVE_EN_PASSANT)
        moveToRowEnd(pos, pos.otherSide(), PAWN, enPassantVictim(from, to));
    else if (m & MOVE_PROMOTION)
        moveToRowEnd(pos, pos.sideToMove, PAWN, from);
}

#ifdef MORVEK_SLOW_CHECKS
[[noreturn]] static void settledMoveBroken(Move m, const char* what) {
    std::fprintf(stderr, "capture settled without making it (word %06x): %s\n", m, what);
    std::abort();
}

void slowCheckedSettle(Position& pos, MoveStackEntry* slot, bool passed) {
    const Move m = slot->move;
    // The rows making and taking back the move give, played on the real position (both calls
    // checked themselves), which is then put back as it was.
    const Position before = pos;
    makeMove(pos, slot);
    if (passed) slowCheckPassedMove(pos);
    unmakeMove(pos, slot);
    int rows[2][8][16];
    std::memcpy(rows, pos.pieceList, sizeof rows);
    pos = before;

    reorderRowsAsIfMade(pos, m);
    const std::string difference = checkPositionConsistency(pos);
    if (!difference.empty()) settledMoveBroken(m, difference.c_str());
    for (Colour c = WHITE; c <= BLACK; ++c)
        for (PieceCode p = KING; p <= PAWN; ++p)
            for (int i = 0; i < pos.pieceCount[c][p]; ++i)
                if (pos.pieceList[c][p][i] != rows[c][p][i])
                    settledMoveBroken(m, "a row differs from making and taking back the move");
}
#endif

void makeCapture(Position& pos, MoveStackEntry* slot, Colour mover) {
    const Move m = slot->move;
    const Square to = moveTo(m);
    KeyDelta delta = SIDE_CHANGE;
    take(pos, delta, to, capturedPiece(m), mover ^ 1);
    shiftPiece(pos, delta, to, moveFrom(m), mover, movedPiece(m));
    applyKeys(pos, delta);
    slot->checkKey = pos.keys.checkKey;
}

void unmakeCapture(Position& pos, MoveStackEntry* slot, Colour mover) {
    const Move m = slot->move;
    const Square to = moveTo(m);
    KeyDelta delta = SIDE_CHANGE;
    shiftPiece(pos, delta, moveFrom(m), to, mover, movedPiece(m));
    put(pos, delta, to, capturedPiece(m), mover ^ 1);
    applyKeys(pos, delta);
}

// Moves the castling king and rook of colour c to their squares. Either may already stand on
// its own, or on the other's, so the order keeps every destination empty when it is reached;
// when the two exchange squares, they are exchanged in place. Standard castling moves the king
// first, as any move does.
static void relocateCastlers(Position& pos, KeyDelta& delta, Square kingFrom, Square kingTo,
                             Square rookFrom, Square rookTo, Colour c) {
    if (kingTo != rookFrom) {
        if (kingTo != kingFrom) shiftPiece(pos, delta, kingTo, kingFrom, c, KING);
        if (rookTo != rookFrom) shiftPiece(pos, delta, rookTo, rookFrom, c, ROOK);
    } else if (rookTo != kingFrom) {
        shiftPiece(pos, delta, rookTo, rookFrom, c, ROOK);
        shiftPiece(pos, delta, kingTo, kingFrom, c, KING);
    } else {
        toggleKeys(delta, kingFrom, c, KING);
        toggleKeys(delta, kingTo, c, KING);
        toggleKeys(delta, rookFrom, c, ROOK);
        toggleKeys(delta, rookTo, c, ROOK);
        const BoardCell kingCell = pos.board[kingFrom];
        pos.board[kingFrom] = pos.board[kingTo];
        pos.board[kingTo] = kingCell;
        const uint64_t bits = occupancyBit(kingFrom) | occupancyBit(kingTo);
        pos.pieceSets[c][KING] ^= bits;
        pos.pieceSets[c][ROOK] ^= bits;
        const int8_t kingSlot = pos.listSlot[kingFrom];
        const int8_t rookSlot = pos.listSlot[kingTo];
        pos.pieceList[c][KING][kingSlot] = kingTo;
        pos.pieceList[c][ROOK][rookSlot] = kingFrom;
        pos.listSlot[kingTo] = kingSlot;
        pos.listSlot[kingFrom] = rookSlot;
    }
}

// The keyed rights the move ends: both of the mover's when castling, else those of the squares
// it leaves and captures on.
static inline int rightsEndedBy(const Position& pos, Move m, Colour mover) {
    if (m & MOVE_CASTLE_BITS) return pos.keyedRights & (3 << (2 * mover));
    return pos.keyedRights & (pos.castlingSquares[moveFrom(m)] | pos.castlingSquares[moveTo(m)]) &
           CASTLE_ALL;
}

void makeSpecialMove(Position& pos, MoveStackEntry* slot, Colour mover) {
    Move m = slot->move;
    // The side to move changes: both keys are complemented.
    KeyDelta delta = SIDE_CHANGE;
    if (m != NULL_MOVE) {
        Colour s = mover;
        Colour o = mover ^ 1;
        Square from = moveFrom(m);
        Square to = moveTo(m);
        if (m & MOVE_CASTLE_BITS) {
            relocateCastlers(pos, delta, from, to, castlingRookFrom(m), castlingRookTo(m), s);
        } else {
            PieceCode captured = capturedPiece(m);
            if (captured != NO_PIECE) take(pos, delta, to, captured, o);
            // The word names the piece on from (a pawn, for a promotion), so the key lookups
            // need not wait for the board.
            shiftPiece(pos, delta, to, from, s, m & MOVE_PROMOTION ? PAWN : movedPiece(m));
            if (m & MOVE_EN_PASSANT) {
                take(pos, delta, enPassantVictim(from, to), PAWN, o);
            } else if (m & MOVE_PROMOTION) {
                take(pos, delta, to, PAWN, s);
                put(pos, delta, to, movedPiece(m), s);
            }
        }
        if (m & (MOVE_CASTLE_BITS | MOVE_CASTLING_SQUARE)) {
            pos.rightsBefore[slot - pos.moveStack] = static_cast<uint8_t>(pos.keyedRights);
            const int ended = rightsEndedBy(pos, m, s);
            pos.keyedRights ^= ended;
            delta.both ^= castlingKeyPairs(pos, ended);
        }
    }
    applyKeys(pos, delta);
    slot->checkKey = pos.keys.checkKey;
}

void unmakeSpecialMove(Position& pos, MoveStackEntry* slot, Colour mover) {
    Move m = slot->move;
    KeyDelta delta = SIDE_CHANGE;
    if (m != NULL_MOVE) {
        Colour s = mover;
        Colour o = mover ^ 1;
        Square from = moveFrom(m);
        Square to = moveTo(m);
        if (m & MOVE_CASTLE_BITS) {
            relocateCastlers(pos, delta, to, from, castlingRookTo(m), castlingRookFrom(m), s);
        } else {
            PieceCode captured = capturedPiece(m);
            shiftPiece(pos, delta, from, to, s, movedPiece(m));
            if (captured != NO_PIECE) put(pos, delta, to, captured, o);
            if (m & MOVE_EN_PASSANT) {
                put(pos, delta, enPassantVictim(from, to), PAWN, o);
            } else if (m & MOVE_PROMOTION) {
                take(pos, delta, from, movedPiece(m), s);
                put(pos, delta, from, PAWN, s);
            }
        }
        if (m & (MOVE_CASTLE_BITS | MOVE_CASTLING_SQUARE)) {
            const int before = pos.rightsBefore[slot - pos.moveStack];
            delta.both ^= castlingKeyPairs(pos, before ^ pos.keyedRights);
            pos.keyedRights = before;
        }
    }
    applyKeys(pos, delta);
}
