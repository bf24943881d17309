// Making and taking back moves, with the piece primitives that keep every table in step.
#pragma once

#include <cstddef>
#include <cstring>

#include "board/hash_keys.h"
#include "board/position.h"
#include "board/position_check.h"

// The plain move, one piece onto an empty square, is most of what the search plays; its path
// lives here so that it inlines into the callers, and every other move goes out of line.

// Key changes gather in a local word and reach pos.keys once per move: the board's byte
// stores would otherwise force the compiler to reload and store the keys after each one. The
// word holds checkKey's change in the high half and indexKey's in the low half, as keyPairs.
struct KeyDelta {
    uint64_t both;
};

static_assert(offsetof(HashKeys, indexKey) == 0 && offsetof(HashKeys, checkKey) == 4 &&
              sizeof(HashKeys) == 8);

inline void toggleKeys(KeyDelta& delta, Square q, Colour c, PieceCode p) {
    delta.both ^= keyPairs[keyIndex(q, c, p)];
}

inline void applyKeys(Position& pos, const KeyDelta& delta) {
    uint64_t keys;
    std::memcpy(&keys, &pos.keys, sizeof keys);
    keys ^= delta.both;
    std::memcpy(&pos.keys, &keys, sizeof keys);
}

// The change of both keys when the side to move changes: every bit is inverted.
inline constexpr KeyDelta SIDE_CHANGE{~uint64_t{0}};

// The occupancy bit of each 0x88 index, so that an update costs one load instead of the
// index arithmetic; entries of off-board indexes are never read.
struct OccupancyBits {
    uint64_t bit[128];
};

constexpr OccupancyBits buildOccupancyBits() {
    OccupancyBits bits{};
    for (Square q = 0; q < 128; ++q)
        if (onBoard(q)) bits.bit[q] = uint64_t{1} << denseIndex(q);
    return bits;
}

inline constexpr OccupancyBits OccupancyBitOf = buildOccupancyBits();

inline uint64_t occupancyBit(Square q) {
    return OccupancyBitOf.bit[q];
}

inline void moveInList(Position& pos, Colour c, PieceCode p, Square origin, Square destination) {
    const uint64_t bits = occupancyBit(origin) | occupancyBit(destination);
    pos.occupied ^= bits;
    pos.pieceSets[c][p] ^= bits;
    // A square stands in a row at most once, so its slot is the only one to rewrite.
    const int i = pos.listSlot[origin];
    pos.pieceList[c][p][i] = destination;
    pos.listSlot[destination] = static_cast<int8_t>(i);
}

// Moves the piece p of colour c from origin to the empty destination.
inline void shiftPiece(Position& pos, KeyDelta& delta, Square destination, Square origin, Colour c,
                       PieceCode p) {
    toggleKeys(delta, origin, c, p);
    toggleKeys(delta, destination, c, p);
    BoardCell emptyCell = pos.board[destination];
    pos.board[destination] = pos.board[origin];
    pos.board[origin] = emptyCell;
    moveInList(pos, c, p, origin, destination);
}

// Bits of a word that make it more than a plain move onto an empty square.
inline constexpr Move NOT_PLAIN = 7u << 17 | MOVE_SPECIAL_BITS | NULL_MOVE | MOVE_CASTLING_SQUARE;

// Bits of a word that make it more than a capture without a flag (or a plain move).
inline constexpr Move NOT_CAPTURE = MOVE_SPECIAL_BITS | NULL_MOVE | MOVE_CASTLING_SQUARE;

// A capture without a special flag: the most common of the other moves, on a path of its own
// without the tests and registers the rest needs. mover is the colour that plays it; the side
// to move is makeMove's and unmakeMove's to change.
void makeCapture(Position& pos, MoveStackEntry* slot, Colour mover);
void unmakeCapture(Position& pos, MoveStackEntry* slot, Colour mover);
// The moves with a special flag (castling, en passant, promotion), those that end keyed
// castling rights, and the null move.
void makeSpecialMove(Position& pos, MoveStackEntry* slot, Colour mover);
void unmakeSpecialMove(Position& pos, MoveStackEntry* slot, Colour mover);

// A plain move of colour c between two squares; the side to move changes, so both keys are
// complemented.
inline void plainMove(Position& pos, Move m, Square origin, Square destination, Colour c) {
    KeyDelta delta = SIDE_CHANGE;
    shiftPiece(pos, delta, destination, origin, c, movedPiece(m));
    applyKeys(pos, delta);
}

// The checkKey that making the plain move m gives, without making it.
inline uint32_t checkKeyAfterPlainMove(const Position& pos, Move m) {
    const Colour c = pos.sideToMove;
    const PieceCode p = movedPiece(m);
    const uint64_t pair =
        keyPairs[keyIndex(moveFrom(m), c, p)] ^ keyPairs[keyIndex(moveTo(m), c, p)];
    return pos.keys.checkKey ^ static_cast<uint32_t>((SIDE_CHANGE.both ^ pair) >> 32);
}

// The indexKey that making m gives, without making it, for a plain move or a capture without a
// flag; false for every other word (NO_MOVE too), whose key it does not work out. For a prefetch
// of a word not yet known to fit the board: whatever its fields, the lookups stay in the table.
inline bool indexKeyAfterMove(const Position& pos, Move m, uint32_t& key) {
    if ((m & (NOT_CAPTURE | NO_MOVE)) != 0) return false;
    constexpr int LAST = KEY_TABLE_BYTES / 8 - 1;
    const Colour c = pos.sideToMove;
    const PieceCode p = movedPiece(m);
    uint64_t pair =
        keyPairs[keyIndex(moveFrom(m), c, p) & LAST] ^ keyPairs[keyIndex(moveTo(m), c, p) & LAST];
    if (capturedPiece(m) != NO_PIECE)
        pair ^= keyPairs[keyIndex(moveTo(m), c ^ 1, capturedPiece(m)) & LAST];
    key = pos.keys.indexKey ^ static_cast<uint32_t>(SIDE_CHANGE.both ^ pair);
    return true;
}

// Plays the slot's move of the side to move (the null move too), stores the new checkKey in
// the slot and hands the move to the other side.
inline void makeMove(Position& pos, MoveStackEntry* slot) {
    // The colour stays in a register: the paths below need not read it back after the store.
    const Colour mover = pos.sideToMove;
    pos.sideToMove = mover ^ 1;
    Move m = slot->move;
    if ((m & NOT_PLAIN) != 0) {
        if ((m & NOT_CAPTURE) == 0)
            makeCapture(pos, slot, mover);
        else
            makeSpecialMove(pos, slot, mover);
    } else {
        plainMove(pos, m, moveFrom(m), moveTo(m), mover);
        slot->checkKey = pos.keys.checkKey;
    }
#ifdef MORVEK_SLOW_CHECKS
    if (pos.slowChecks) slowCheckAfterMake(pos, slot);
#endif
}

// Takes the slot's move back, the last one made; its mover is to move again.
inline void unmakeMove(Position& pos, MoveStackEntry* slot) {
    const Colour mover = pos.sideToMove ^ 1;
    pos.sideToMove = mover;
    Move m = slot->move;
    if ((m & NOT_PLAIN) != 0) {
        if ((m & NOT_CAPTURE) == 0)
            unmakeCapture(pos, slot, mover);
        else
            unmakeSpecialMove(pos, slot, mover);
    } else
        plainMove(pos, m, moveTo(m), moveFrom(m), mover);
#ifdef MORVEK_SLOW_CHECKS
    if (pos.slowChecks) slowCheckAfterUnmake(pos, slot);
#endif
}

// The piece rows as making and taking back the capture or promotion m would leave them:
// taking back puts the captured piece, and a promoting pawn, at the end of its row, and the
// generators' order follows the rows.
void reorderRowsAsIfMade(Position& pos, Move m);

#ifdef MORVEK_SLOW_CHECKS
// reorderRowsAsIfMade for the slot's move, after playing the move and taking it back to find the
// rows it must give (and, when passed, to confirm it leaves the mover's king safe); aborts on a
// difference.
void slowCheckedSettle(Position& pos, MoveStackEntry* slot, bool passed);
#endif

// Settles the slot's capture or promotion without making it, for a caller that knows all the
// move could change: the rows take the order playing and taking back the move would give them.
// passed says the caller counts the move legal by leavesKingSafe; builds with slow checks
// confirm that and the rows while they check positions.
inline void settleWithoutMaking(Position& pos, MoveStackEntry* slot, [[maybe_unused]] bool passed) {
#ifdef MORVEK_SLOW_CHECKS
    if (pos.slowChecks) {
        slowCheckedSettle(pos, slot, passed);
        return;
    }
#endif
    reorderRowsAsIfMade(pos, slot->move);
}

// Adds the piece on q to its row and to every set and count the position keeps for it; the
// board cell and the keys are the caller's.
void listAdd(Position& pos, Colour c, PieceCode p, Square q);
