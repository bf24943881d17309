#include "board/make_move.h"

#include <cassert>

#include "board/hash_keys.h"

// Key changes gather in a local pair and reach position.keys once per move: the board's byte
// stores would otherwise force the compiler to reload and store the keys after each one.
struct KeyDelta {
    uint32_t checkKey;
    uint32_t indexKey;
};

static inline void toggleKeys(KeyDelta& delta, Square q, Colour c, PieceCode p) {
    int index = keyIndex(q, c, p);
    delta.checkKey ^= keyTable[index];
    delta.indexKey ^= keyTable[1024 + index];
}

static inline void applyKeys(const KeyDelta& delta) {
    position.keys.checkKey ^= delta.checkKey;
    position.keys.indexKey ^= delta.indexKey;
}

// The occupancy bit of each 0x88 index, so that an update costs one load instead of the
// index arithmetic; entries of off-board indexes are never read.
struct OccupancyBits {
    uint64_t bit[128];
};

static constexpr OccupancyBits buildOccupancyBits() {
    OccupancyBits bits{};
    for (Square q = 0; q < 128; ++q)
        if (onBoard(q)) bits.bit[q] = uint64_t{1} << denseIndex(q);
    return bits;
}

static constexpr OccupancyBits OccupancyBitOf = buildOccupancyBits();

static inline uint64_t occupancyBit(Square q) {
    return OccupancyBitOf.bit[q];
}

static inline void addToList(Colour c, PieceCode p, Square q) {
    position.occupied |= occupancyBit(q);
    position.fileMask[c][p][relativeRank(q, c)] |= FileBit[fileOf(q)];
    ++position.pieceTotal;
    int n = position.pieceCount[c][p];
    assert(n < 16);
    position.pieceList[c][p][n] = q;
    position.pieceCount[c][p] = n + 1;
    if (p != PAWN) position.nonPawnMaterial += PieceValue[p];
}

static inline void removeFromList(Colour c, PieceCode p, Square q) {
    position.occupied &= ~occupancyBit(q);
    position.fileMask[c][p][relativeRank(q, c)] ^= FileBit[fileOf(q)];
    --position.pieceTotal;
    int* row = position.pieceList[c][p];
    int n = position.pieceCount[c][p];
    int i = 0;
    while (i < n && row[i] != q) ++i;
    // The later slots move up one place, so the row keeps its order.
    for (; i + 1 < n; ++i) row[i] = row[i + 1];
    position.pieceCount[c][p] = n - 1;
    if (p != PAWN) position.nonPawnMaterial -= PieceValue[p];
}

static inline void moveInList(Colour c, PieceCode p, Square origin, Square destination) {
    position.occupied ^= occupancyBit(origin) | occupancyBit(destination);
    position.fileMask[c][p][relativeRank(origin, c)] ^= FileBit[fileOf(origin)];
    position.fileMask[c][p][relativeRank(destination, c)] |= FileBit[fileOf(destination)];
    // A square stands in a row at most once, so the first slot holding it is the only one.
    int* row = position.pieceList[c][p];
    for (int i = 0, n = position.pieceCount[c][p]; i < n; ++i) {
        if (row[i] == origin) {
            row[i] = destination;
            break;
        }
    }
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

// Moves the piece p of colour c from origin to the empty destination.
static inline void shiftPiece(KeyDelta& delta, Square destination, Square origin, Colour c,
                              PieceCode p) {
    toggleKeys(delta, origin, c, p);
    toggleKeys(delta, destination, c, p);
    BoardCell emptyCell = position.board[destination];
    position.board[destination] = position.board[origin];
    position.board[origin] = emptyCell;
    moveInList(c, p, origin, destination);
}

static inline void shift(KeyDelta& delta, Square destination, Square origin, Colour c) {
    shiftPiece(delta, destination, origin, c, position.board[origin].piece);
}

void listAdd(Colour c, PieceCode p, Square q) {
    addToList(c, p, q);
}
void listRemove(Colour c, PieceCode p, Square q) {
    removeFromList(c, p, q);
}
void listMove(Colour c, PieceCode p, Square origin, Square destination) {
    moveInList(c, p, origin, destination);
}

void putPiece(Square q, PieceCode p, Colour c) {
    KeyDelta delta{0, 0};
    put(delta, q, p, c);
    applyKeys(delta);
}

void takePiece(Square q, PieceCode p, Colour c) {
    KeyDelta delta{0, 0};
    take(delta, q, p, c);
    applyKeys(delta);
}

void movePiece(Square destination, Square origin) {
    KeyDelta delta{0, 0};
    shift(delta, destination, origin, position.sideToMove);
    applyKeys(delta);
}

// The square of the pawn taken en passant: the to-square's file on the from-square's rank.
static inline Square enPassantVictim(Square from, Square to) {
    return (from & 0x70) | (to & 7);
}

// Bits of a word that make it more than a plain move onto an empty square.
static constexpr Move NOT_PLAIN = 7u << 17 | MOVE_SPECIAL_BITS | NULL_MOVE;

// A plain move, the common case, on a short path of its own: one piece between two squares.
static inline void plainMove(Move m, Square origin, Square destination) {
    KeyDelta delta{0xFFFFFFFFu, 0xFFFFFFFFu};
    shiftPiece(delta, destination, origin, position.sideToMove, movedPiece(m));
    applyKeys(delta);
}

void makeMove(MoveStackEntry* slot) {
    Move m = slot->move;
    if ((m & NOT_PLAIN) == 0) {
        plainMove(m, moveFrom(m), moveTo(m));
        slot->checkKey = position.keys.checkKey;
        return;
    }
    // The side to move changes: both keys are complemented.
    KeyDelta delta{0xFFFFFFFFu, 0xFFFFFFFFu};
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
        if (m & MOVE_SPECIAL_BITS) {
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
    }
    applyKeys(delta);
    slot->checkKey = position.keys.checkKey;
}

void unmakeMove(MoveStackEntry* slot) {
    Move m = slot->move;
    if ((m & NOT_PLAIN) == 0) {
        plainMove(m, moveTo(m), moveFrom(m));
        return;
    }
    KeyDelta delta{0xFFFFFFFFu, 0xFFFFFFFFu};
    if (m != NULL_MOVE) {
        Colour s = position.sideToMove;
        Colour o = position.otherSide;
        Square from = moveFrom(m);
        Square to = moveTo(m);
        PieceCode captured = capturedPiece(m);
        shiftPiece(delta, from, to, s, movedPiece(m));
        if (captured != NO_PIECE) put(delta, to, captured, o);
        if (m & MOVE_SPECIAL_BITS) {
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
    }
    applyKeys(delta);
}
