#include "board/move_generation.h"

#include <bit>
#include <initializer_list>
#include <utility>

#include "board/attacks.h"
#include "board/make_move.h"
#include "support/thread_state.h"

// The generators write through a local end pointer and store the count once: a store into the
// list could otherwise alias its count and force a reload after every move.

static inline Move moveWord(Square from, Square to, PieceCode piece) {
    return static_cast<Move>(from << 7 | piece << 14 | to);
}

static inline bool holds(Square q, PieceCode p, Colour c) {
    const BoardCell& cell = position.board[q];
    return cell.piece == p && cell.colour == c;
}

void generatePromotions(MoveList& list) {
    Colour s = position.sideToMove;
    Colour o = position.otherSide;
    if (position.fileMask[s][PAWN][6] == 0) return;
    Move* out = list.moves + list.count;
    Square rankStart = s == WHITE ? 6 * 16 : 1 * 16;
    for (Square f = rankStart; f < rankStart + 8; ++f) {
        if (!holds(f, PAWN, s)) continue;
        Square t = f + PawnPush[s];
        for (Square x : {t - 1, t + 1}) {
            if (!onBoard(x)) continue;
            const BoardCell& cell = position.board[x];
            // A king is never a victim, even where a set-up leaves it en prise.
            if (cell.piece == NO_PIECE || cell.piece == KING || cell.colour != o) continue;
            Move capture = MOVE_PROMOTION | static_cast<Move>(cell.piece) << 17;
            for (PieceCode code : PromotionOrder) *out++ = moveWord(f, x, code) | capture;
        }
        if (position.board[t].piece == NO_PIECE) {
            for (PieceCode code : PromotionOrder) *out++ = moveWord(f, t, code) | MOVE_PROMOTION;
        }
    }
    list.count = static_cast<int>(out - list.moves);
}

// For the capture generator: bit j of attackersOf[i] is set when attacker j reaches the enemy
// piece on dense square i. Attackers are numbered in the order their captures of one victim
// are listed (knights, bishops, rooks, queens, king, each row in list order), so the bits read
// from low to high give that order. Only entries of victim squares are set, and they are
// cleared again before the generator returns.
static constinit SEARCH_THREAD_LOCAL uint64_t attackersOf[64]{};

// Marks the first piece on the ray from dense square i in StepDirections[K] when it is one of
// the victims: bit `mark` of its attackersOf entry, and its bit in hit, the set of victims
// with an entry. A ray holding no victim needs no scan.
template <int K> static inline void markRay(int i, uint64_t mark, uint64_t victims, uint64_t& hit) {
    const uint64_t ray = SliderRays.mask[K][i];
    if ((ray & victims) == 0) return;
    const uint64_t blockers = ray & position.occupied; // holds the victim, so is not empty
    const int y =
        StepDirections[K] > 0 ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
    if ((victims >> y) & 1) {
        attackersOf[y] |= mark;
        hit |= uint64_t{1} << y;
    }
}

// The slider numbered bit on dense square i, with the directions StepDirections[First..Last].
template <int First, int Last>
static inline void markSlider(int i, int bit, uint64_t victims, uint64_t& hit) {
    const uint64_t mark = uint64_t{1} << bit;
    [&]<int... K>(std::integer_sequence<int, K...>) {
        (markRay<First + K>(i, mark, victims, hit), ...);
    }
    (std::make_integer_sequence<int, Last - First + 1>{});
}

// The leaper numbered bit on dense square i; targets is its row of LeaperTargets.
static inline void markLeaper(int i, int bit, const uint64_t (&targets)[64], uint64_t victims,
                              uint64_t& hit) {
    const uint64_t mark = uint64_t{1} << bit;
    const uint64_t met = targets[i] & victims;
    hit |= met;
    for (uint64_t left = met; left != 0; left &= left - 1)
        attackersOf[std::countr_zero(left)] |= mark;
}

// Marks the victims of every piece in the side's row of code A and numbers those attackers.
template <PieceCode A>
static inline int markRow(Colour s, uint64_t victims, uint64_t& hit, int attackers,
                          Square* attackerSquare, PieceCode* attackerCode) {
    const int* row = position.pieceList[s][A];
    for (int j = 0, n = position.pieceCount[s][A]; j < n; ++j) {
        const Square x = row[j];
        const int i = denseIndex(x);
        if constexpr (A == KNIGHT)
            markLeaper(i, attackers, LeaperTargets.mask[1], victims, hit);
        else if constexpr (A == BISHOP)
            markSlider<4, 7>(i, attackers, victims, hit);
        else if constexpr (A == ROOK)
            markSlider<0, 3>(i, attackers, victims, hit);
        else if constexpr (A == QUEEN)
            markSlider<0, 7>(i, attackers, victims, hit);
        else
            markLeaper(i, attackers, LeaperTargets.mask[0], victims, hit);
        attackerSquare[attackers] = x;
        attackerCode[attackers] = A;
        ++attackers;
    }
    return attackers;
}

void generateCaptures(MoveList& list) {
    Colour s = position.sideToMove;
    Colour o = position.otherSide;
    const uint64_t(&enemy)[8] = position.pieceSets[o];
    // A king is never a victim, even where a set-up leaves it en prise.
    const uint64_t victims =
        enemy[QUEEN] | enemy[ROOK] | enemy[BISHOP] | enemy[KNIGHT] | enemy[PAWN];

    // Which of the side's pieces reaches which enemy piece: the same answers as walking from
    // every attacker to every victim square by square, found by one walk along each attacker's
    // lines. There are
    // at most 63 attackers: the board holds no more beside the enemy king.
    Square attackerSquare[64];
    PieceCode attackerCode[64];
    uint64_t hit = 0;
    int attackers = markRow<KNIGHT>(s, victims, hit, 0, attackerSquare, attackerCode);
    attackers = markRow<BISHOP>(s, victims, hit, attackers, attackerSquare, attackerCode);
    attackers = markRow<ROOK>(s, victims, hit, attackers, attackerSquare, attackerCode);
    attackers = markRow<QUEEN>(s, victims, hit, attackers, attackerSquare, attackerCode);
    markRow<KING>(s, victims, hit, attackers, attackerSquare, attackerCode);

    // The victims the side's pawns take: one step diagonally forward on the dense numbering
    // (a-file pawns only to the right, h-file pawns only to the left). Captures onto the last
    // rank are promotions, listed by generatePromotions, so that rank is left out.
    const uint64_t pawns = position.pieceSets[s][PAWN];
    constexpr uint64_t FILE_A = 0x0101010101010101;
    constexpr uint64_t FILE_H = FILE_A << 7;
    const uint64_t pawnHits =
        s == WHITE ? ((pawns & ~FILE_A) << 7 | (pawns & ~FILE_H) << 9) & ~(uint64_t{0xFF} << 56)
                   : ((pawns & ~FILE_A) >> 9 | (pawns & ~FILE_H) >> 7) & ~uint64_t{0xFF};
    hit |= pawnHits & victims;

    Move* out = list.moves + list.count;
    const uint64_t(&pawnFrom)[64] = AttackerMasks.pawnFrom[s];
    for (PieceCode v = QUEEN; v <= PAWN; ++v) {
        // Rows and victims nothing reaches are passed over without a look.
        const uint64_t rowHits = enemy[v] & hit;
        if (rowHits == 0) continue;
        const int* row = position.pieceList[o][v];
        Move victimBits = static_cast<Move>(v) << 17;
        for (int k = 0, n = position.pieceCount[o][v]; k < n; ++k) {
            const Square t = row[k];
            const int i = denseIndex(t);
            if (((rowHits >> i) & 1) == 0) continue;
            // The lower bit is the pawn on the left, the one listed first.
            if ((pawnHits >> i) & 1)
                for (uint64_t met = pawnFrom[i] & pawns; met != 0; met &= met - 1)
                    *out++ = moveWord(squareOfDense(std::countr_zero(met)), t, PAWN) | victimBits;
            for (uint64_t bits = attackersOf[i]; bits != 0; bits &= bits - 1) {
                int j = std::countr_zero(bits);
                *out++ = moveWord(attackerSquare[j], t, attackerCode[j]) | victimBits;
            }
            attackersOf[i] = 0;
        }
    }
    list.count = static_cast<int>(out - list.moves);
    generateEnPassant(list);
}

void generateEnPassant(MoveList& list) {
    Move m = (position.stackTop - 1)->move;
    if (movedPiece(m) != PAWN) return;
    Square from = moveFrom(m);
    Square to = moveTo(m);
    if (from - to != 32 && to - from != 32) return;
    Colour s = position.sideToMove;
    for (Square x : {to - 1, to + 1})
        if (onBoard(x) && holds(x, PAWN, s))
            appendMove(moveWord(x, (from + to) / 2, PAWN) | MOVE_EN_PASSANT, list);
}

static inline Move* slide(Move* out, Square x, PieceCode p, int firstDirection, int lastDirection) {
    for (int k = firstDirection; k <= lastDirection; ++k) {
        int d = StepDirections[k];
        for (Square y = x + d; onBoard(y) && position.board[y].piece == NO_PIECE; y += d)
            *out++ = moveWord(x, y, p);
    }
    return out;
}

void generateQuietMoves(MoveList& list) {
    generateCastling(list);
    Colour s = position.sideToMove;
    Move* out = list.moves + list.count;
    const int* row = position.pieceList[s][QUEEN];
    for (int i = 0, n = position.pieceCount[s][QUEEN]; i < n; ++i)
        out = slide(out, row[i], QUEEN, 0, 7);
    row = position.pieceList[s][ROOK];
    for (int i = 0, n = position.pieceCount[s][ROOK]; i < n; ++i)
        out = slide(out, row[i], ROOK, 0, 3);
    row = position.pieceList[s][BISHOP];
    for (int i = 0, n = position.pieceCount[s][BISHOP]; i < n; ++i)
        out = slide(out, row[i], BISHOP, 4, 7);
    row = position.pieceList[s][KNIGHT];
    for (int i = 0, n = position.pieceCount[s][KNIGHT]; i < n; ++i) {
        Square x = row[i];
        for (int j : KnightJumps) {
            Square y = x + j;
            if (onBoard(y) && position.board[y].piece == NO_PIECE) *out++ = moveWord(x, y, KNIGHT);
        }
    }
    row = position.pieceList[s][PAWN];
    int push = PawnPush[s];
    for (int i = 0, n = position.pieceCount[s][PAWN]; i < n; ++i) {
        Square x = row[i];
        int r = relativeRank(x, s);
        if (r > 5) continue; // seventh-rank pushes are promotions
        Square y = x + push;
        if (position.board[y].piece != NO_PIECE) continue;
        *out++ = moveWord(x, y, PAWN);
        if (r == 1 && position.board[y + push].piece == NO_PIECE)
            *out++ = moveWord(x, y + push, PAWN);
    }
    Square k = kingSquare(s);
    for (int d : StepDirections) {
        Square y = k + d;
        if (onBoard(y) && position.board[y].piece == NO_PIECE) *out++ = moveWord(k, y, KING);
    }
    list.count = static_cast<int>(out - list.moves);
}

void generateCastling(MoveList& list) {
    Colour s = position.sideToMove;
    Colour o = position.otherSide;
    int shortRight = s == WHITE ? CASTLE_WHITE_SHORT : CASTLE_BLACK_SHORT;
    int longRight = s == WHITE ? CASTLE_WHITE_LONG : CASTLE_BLACK_LONG;
    Square h = s == WHITE ? 4 : 116;
    const BoardCell* board = position.board;
    // The cheap tests first; the outcome is the same in any order.
    bool shortFree = (position.castleGranted & shortRight) && board[h + 1].piece == NO_PIECE &&
                     board[h + 2].piece == NO_PIECE;
    bool longFree = (position.castleGranted & longRight) && board[h - 1].piece == NO_PIECE &&
                    board[h - 2].piece == NO_PIECE && board[h - 3].piece == NO_PIECE;
    if (!shortFree && !longFree) return;
    if (!hasNeverMoved(h, KING, s) || isSquareAttacked(o, h)) return;
    if (shortFree && hasNeverMoved(h + 3, ROOK, s) && !isSquareAttacked(o, h + 1))
        appendMove(moveWord(h, h + 2, KING) | MOVE_CASTLE_SHORT, list);
    if (longFree && hasNeverMoved(h - 4, ROOK, s) && !isSquareAttacked(o, h - 1))
        appendMove(moveWord(h, h - 2, KING) | MOVE_CASTLE_LONG, list);
}

int hasNeverMoved(Square q, PieceCode piece, Colour colour) {
    if (!holds(q, piece, colour)) return 0;
    for (const MoveStackEntry* slot = position.stackTop - 1; !(slot->move & NO_MOVE); --slot) {
        Move m = slot->move;
        if (m == NULL_MOVE) continue;
        // A move that landed on q counts too: the piece standing there now may have walked in.
        if (moveFrom(m) == q || moveTo(m) == q) return 0;
    }
    return 1;
}

void generatePseudoLegalMoves(MoveList& list) {
    list.count = 0;
    generatePromotions(list);
    generateCaptures(list);
    generateQuietMoves(list);
}

void generateLegalMoves(MoveList& list) {
    MoveList pseudo;
    generatePseudoLegalMoves(pseudo);
    list.count = 0;
    MoveStackEntry* slot = position.stackTop;
    MoveStackEntry kept = *slot; // the slot is only borrowed for the test
    forEachLegalMove(pseudo, slot, [&list](Move move) { appendMove(move, list); });
    *slot = kept;
}
