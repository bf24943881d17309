// The chess position and the encodings every subsystem shares.
#pragma once

#include <cstdint>
#include <cstring>

// Squares are 0x88 indexes, rank * 16 + file; rank 0 is White's first rank, file 0 the a-file:
//
//   rank 7 | 112 113 114 115 116 117 118 119 | 120..127 off the board
//   ...
//   rank 1 |  16  17  18  19  20  21  22  23 |  24..31
//   rank 0 |   0   1   2   3   4   5   6   7 |   8..15
//             a   b   c   d   e   f   g   h
//
// A number n is on the board exactly when (n & ~0x77) == 0, which also rejects negatives.
using Square = int;
using Colour = int;    // white 0, black 1; the other colour is c ^ 1
using PieceCode = int; // 0 none, 1 king, 2 queen, 3 rook, 4 bishop, 5 knight, 6 pawn
using Move = uint32_t;

constexpr Colour WHITE = 0;
constexpr Colour BLACK = 1;

constexpr PieceCode NO_PIECE = 0;
constexpr PieceCode KING = 1;
constexpr PieceCode QUEEN = 2;
constexpr PieceCode ROOK = 3;
constexpr PieceCode BISHOP = 4;
constexpr PieceCode KNIGHT = 5;
constexpr PieceCode PAWN = 6;

constexpr bool onBoard(int n) {
    return (n & ~0x77) == 0;
}
constexpr int fileOf(Square s) {
    return s & 7;
}
constexpr int rankOf(Square s) {
    return s >> 4;
}
// Squares numbered 0..63 (rank * 8 + file), the bit numbering of Position::occupied. Both
// numberings ascend together, so a positive step always leads to a higher dense index.
constexpr int denseIndex(Square s) {
    return (s + (s & 7)) >> 1;
}
constexpr Square squareOfDense(int i) {
    return i + (i & 56);
}
// The rank as seen from the colour's own side: 0 is its back rank, 6 its seventh.
constexpr int relativeRank(Square s, Colour c) {
    return (s >> 4) ^ (7 * c);
}

// One cell of the board. The colour byte of an empty cell is stale and means nothing.
struct BoardCell {
    int8_t colour;
    int8_t piece;
};

// The Move word, a 32-bit unsigned value:
//
//   bits  0-6   to-square
//   bits  7-13  from-square
//   bits 14-16  moving piece code (for a promotion: the piece promoted to)
//   bits 17-19  captured piece code (0 for none and for en passant)
//   bit  20     MOVE_EN_PASSANT     the captured pawn stands on to's file and from's rank
//   bit  21     MOVE_PROMOTION
//   bit  22     MOVE_CASTLE_SHORT   the king to the g-file, the rook to the f-file
//   bit  23     MOVE_CASTLE_LONG    the king to the c-file, the rook to the d-file
//   bit  24     set only in NULL_MOVE
//   bit  25     set only in NO_MOVE
//   bits 26-28  castling only: the rook's file XOR its corner's file (h for short, a for
//               long), so 0 in standard castling, whose rook comes from to+1 or to-2
//   bit  29     MOVE_CASTLING_SQUARE   the move leaves, or captures on, a square whose piece
//               the keys of a Chess960 position carry castling rights for; never in castling
//
// A two-square pawn push carries no flag: piece 6 and |to - from| == 32. The king may already
// stand on its castling square, so a castling word can have from == to.
constexpr Move MOVE_EN_PASSANT = 0x100000;
constexpr Move MOVE_PROMOTION = 0x200000;
constexpr Move MOVE_CASTLE_SHORT = 0x400000;
constexpr Move MOVE_CASTLE_LONG = 0x800000;
constexpr Move NULL_MOVE = 0x1000000;
constexpr Move NO_MOVE = 0x2000000;
constexpr Move CASTLE_ROOK_FILE_BITS = 7u << 26;
constexpr Move MOVE_CASTLING_SQUARE = 1u << 29;
constexpr Move MOVE_CASTLE_BITS = MOVE_CASTLE_SHORT | MOVE_CASTLE_LONG;
constexpr Move MOVE_SPECIAL_BITS = 0xF00000;  // bits 20..23: any special flag
constexpr Move MOVE_TACTICAL_BITS = 0x3E0000; // bits 17..21: capture, en passant or promotion

constexpr Square moveTo(Move m) {
    return static_cast<Square>(m & 0x7F);
}
constexpr Square moveFrom(Move m) {
    return static_cast<Square>((m >> 7) & 0x7F);
}
constexpr PieceCode movedPiece(Move m) {
    return static_cast<PieceCode>((m >> 14) & 7);
}
constexpr PieceCode capturedPiece(Move m) {
    return static_cast<PieceCode>((m >> 17) & 7);
}
// A move after which no earlier position can recur and the fifty-move count starts again: a
// capture, a promotion or a pawn move.
constexpr bool isZeroingMove(Move m) {
    return (m & MOVE_TACTICAL_BITS) != 0 || movedPiece(m) == PAWN;
}
// A pawn's two-square push; false for NULL_MOVE and NO_MOVE, whose piece code is 0.
constexpr bool isDoublePush(Move m) {
    return movedPiece(m) == PAWN &&
           (moveFrom(m) - moveTo(m) == 32 || moveTo(m) - moveFrom(m) == 32);
}
// The square a double push passed over, where an en passant capture lands.
constexpr Square doublePushPassedSquare(Move m) {
    return (moveFrom(m) + moveTo(m)) / 2;
}
// The castling rook's home square and destination, for a castling word.
constexpr Square castlingRookFrom(Move m) {
    const Square corner = (m & MOVE_CASTLE_SHORT) ? moveTo(m) + 1 : moveTo(m) - 2;
    return corner ^ static_cast<Square>((m >> 26) & 7);
}
constexpr Square castlingRookTo(Move m) {
    return (m & MOVE_CASTLE_SHORT) ? moveTo(m) - 1 : moveTo(m) + 1;
}

// The two 32-bit position keys: indexKey picks the transposition-table slot, checkKey confirms
// a hit and marks positions in the move stack for the repetition test.
struct HashKeys {
    uint32_t indexKey;
    uint32_t checkKey;
};

// One move-stack slot: a move and the checkKey of the position reached after it.
struct MoveStackEntry {
    Move move;
    uint32_t checkKey;
};

// moveStack layout:
//   slots 0..103    game history, newest in slot 103; the first NO_MOVE going down ends it
//   slot  104       ROOT_SLOT, the move being tried at the root
//   slots 105..168  the moves of the deeper plies of the search path
constexpr int MOVE_STACK_SLOTS = 169;
constexpr int HISTORY_TOP = 103;
constexpr int ROOT_SLOT = 104;

// Castling rights granted by the set-up ("position"); bit per colour and side. A right is
// usable only while granted and while king and rook have not moved in the remembered history.
constexpr int CASTLE_WHITE_SHORT = 1;
constexpr int CASTLE_WHITE_LONG = 2;
constexpr int CASTLE_BLACK_SHORT = 4;
constexpr int CASTLE_BLACK_LONG = 8;
constexpr int CASTLE_ALL = 15;

// The right of bit 1 << i belongs to colour i >> 1; odd i are the long side.
constexpr Colour colourOfRight(int i) {
    return i >> 1;
}

// What castling by one right needs, fixed by the set-up: its word, the rook's home square, the
// squares that must be empty (as bits of Position::occupied; the king and that rook may stand on
// them) and the squares the king passes between its home and its destination, which must not be
// attacked. The destination itself is left to the legality test after the move.
struct CastlingPath {
    Move move;
    Square rook;
    uint64_t empty;
    uint64_t passed;
};

struct Position {
    BoardCell board[256];    // indexed by Square; off-board cells stay empty
    int sideToMove;          // the side whose move it is
    int pieceList[2][8][16]; // [colour][piece] squares; the first pieceCount entries are valid
    int pieceCount[2][8];    // valid slots per pieceList row
    int pieceTotal;          // all pieces of both colours, kings and pawns included
    int nonPawnMaterial;     // PieceValue summed over both colours' non-pawn pieces
    HashKeys keys;
    MoveStackEntry moveStack[MOVE_STACK_SLOTS];
    MoveStackEntry* stackTop; // slot receiving the move made at the current ply
    int castleGranted;        // CASTLE_* bits the set-up granted and history has not revoked
    // Bit denseIndex(q) set for every occupied square q; kept by the list primitives in step
    // with the rows, so that sliders find their first blocker with one bit scan.
    uint64_t occupied;
    // pieceSets[c][p]: the same bits for the squares of colour c and code p only, so that an
    // attack test rejects a whole row with one AND. Kept by the list primitives as well.
    uint64_t pieceSets[2][8];
    // listSlot[q]: the pieceList slot that holds the occupied square q, so that removing or
    // moving a piece finds its slot without searching the row. Meaningless for empty squares.
    int8_t listSlot[128];
    // The capture generator's scratch, which changes nothing the position means: bit j of
    // captureAttackers[i] is set while attacker j reaches the enemy piece on dense square i.
    // All zero between calls, so that a call clears only the entries it has set.
    mutable uint64_t captureAttackers[64];
    // The castling fields come after the ones every node reads, so that those keep their
    // places in the cache lines.
    // By right (bit number of CASTLE_*): valid for the granted rights. The king's home square
    // is castlingKing, by colour.
    CastlingPath castlingPaths[4];
    Square castlingKing[2];
    // Some granted right has its king or rook off the standard squares. Only such a position
    // carries its castling rights in the keys: a standard one keys exactly as it always has.
    bool chess960Castling;
    // The rights the keys carry (0 unless chess960Castling): those still held, kept by making
    // and taking back moves. Each right's key is the entry of piece code 7 on its rook's home
    // square, so two rights tell apart by the rook they belong to.
    int keyedRights;
    // castlingSquares[q], in a chess960Castling position: the keyed rights a move leaving q or
    // capturing on q ends (bits 0..3), with bit 7 set when there are any; all 0 otherwise. The
    // generators mark such moves MOVE_CASTLING_SQUARE, so that the plain paths never look.
    uint8_t castlingSquares[128];
    // keyedRights before the move of each moveStack slot was made, for taking it back; written
    // only by the moves that can change them.
    uint8_t rightsBefore[MOVE_STACK_SLOTS];
#ifdef MORVEK_SLOW_CHECKS
    // Set by a test: every make and unmake on this position is then followed by the whole
    // consistency check, which aborts at the first move that breaks the position.
    bool slowChecks;
#endif

    // An empty board and an empty history (its bottom is slot 103), stackTop at the root slot.
    Position() {
        clear();
    }
    // A copy's stackTop points into its own move stack, at the same slot.
    Position(const Position& other) {
        copyFrom(other);
    }
    Position& operator=(const Position& other) {
        if (this != &other) copyFrom(other);
        return *this;
    }

    // The side not to move, kept as no field of its own: making a move then changes one word.
    Colour otherSide() const {
        return sideToMove ^ 1;
    }

    void clear() {
        std::memset(static_cast<void*>(this), 0, sizeof *this);
        moveStack[HISTORY_TOP].move = NO_MOVE;
        stackTop = &moveStack[ROOT_SLOT];
    }

  private:
    void copyFrom(const Position& other) {
        std::memcpy(static_cast<void*>(this), &other, sizeof *this);
        stackTop = moveStack + (other.stackTop - other.moveStack);
    }
};

// The square of the colour's king; every position the set-up accepts has exactly one.
inline Square kingSquare(const Position& pos, Colour c) {
    return pos.pieceList[c][KING][0];
}

// The files on which a piece of colour c and code p stands at relative rank r, as bit
// 1 << file, read off pieceSets instead of being kept beside them, so that making a move has
// one table fewer to update.
inline uint32_t rankFiles(const Position& pos, Colour c, PieceCode p, int r) {
    return static_cast<uint32_t>(pos.pieceSets[c][p] >> (8 * (r ^ (7 * c)))) & 0xFF;
}

// The MOVE_CASTLING_SQUARE bit of a move leaving (or capturing on) q.
inline Move castlingSquareFlag(const Position& pos, Square q) {
    return static_cast<Move>(pos.castlingSquares[q] & 0x80) << 22;
}

// Scores are in 1/256 pawn.
inline constexpr int PieceValue[8] = {0, 0, 2304, 1216, 768, 768, 256, 0};
// 0..3 are the rook's directions, 4..7 the bishop's, all eight the king's and queen's.
inline constexpr int StepDirections[8] = {1, -1, 16, -16, 17, -17, 15, -15};
inline constexpr int KnightJumps[8] = {14, -14, 18, -18, 31, -31, 33, -33};
inline constexpr int PawnPush[2] = {16, -16};
inline constexpr int PromotionOrder[4] = {QUEEN, KNIGHT, ROOK, BISHOP};
