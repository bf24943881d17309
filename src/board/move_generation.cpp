#include "board/move_generation.h"

#include "board/castling_rights.h"

#include <bit>
#include <initializer_list>
#include <utility>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/slider_attacks.h"

// The generators write through a local end pointer and store the count once: a store into the
// list could otherwise alias its count and force a reload after every move.

static inline Move moveWord(Square from, Square to, PieceCode piece) {
    return static_cast<Move>(from << 7 | piece << 14 | to);
}

static inline bool holds(const Position& pos, Square q, PieceCode p, Colour c) {
    const BoardCell& cell = pos.board[q];
    return cell.piece == p && cell.colour == c;
}

// The MOVE_CASTLING_SQUARE bit of a move leaving, or capturing on, q. The generators come in
// two builds: one for positions that key castling rights, and one, for all others, that never
// looks and is the plain generator.
template <bool Keyed> static inline Move flagOf(const Position& pos, Square q) {
    if constexpr (Keyed)
        return castlingSquareFlag(pos, q);
    else
        return 0;
}

template <bool Keyed> static void promotions(const Position& pos, MoveList& list) {
    Colour s = pos.sideToMove;
    Colour o = pos.otherSide();
    if (rankFiles(pos, s, PAWN, 6) == 0) return;
    Move* out = list.moves + list.count;
    Square rankStart = s == WHITE ? 6 * 16 : 1 * 16;
    for (Square f = rankStart; f < rankStart + 8; ++f) {
        if (!holds(pos, f, PAWN, s)) continue;
        Square t = f + PawnPush[s];
        for (Square x : {t - 1, t + 1}) {
            if (!onBoard(x)) continue;
            const BoardCell& cell = pos.board[x];
            // A king is never a victim, even where a set-up leaves it en prise.
            if (cell.piece == NO_PIECE || cell.piece == KING || cell.colour != o) continue;
            Move capture =
                MOVE_PROMOTION | static_cast<Move>(cell.piece) << 17 | flagOf<Keyed>(pos, x);
            for (PieceCode code : PromotionOrder) *out++ = moveWord(f, x, code) | capture;
        }
        if (pos.board[t].piece == NO_PIECE) {
            for (PieceCode code : PromotionOrder) *out++ = moveWord(f, t, code) | MOVE_PROMOTION;
        }
    }
    list.count = static_cast<int>(out - list.moves);
}

// For the capture generator: bit j of attackersOf[i] is set when attacker j reaches the enemy
// piece on dense square i. An attacker's number is its list slot plus 16 (a row's slots) for
// each row listed before its own among knights, bishops, rooks and queens, the order in which
// the captures of one victim are listed, so the bits read from low to high give that order;
// the king, listed last, is looked up apart. Only entries of victim squares are set, and they
// are cleared again before the generator returns. The array is the position's scratch.
using AttackerSets = uint64_t[64];

// Marks the victims in met, those a piece numbered bit attacks: bit `bit` of their
// attackersOf entries, and their bits in hit, the set of victims with an entry.
static inline void markVictims(AttackerSets& attackersOf, uint64_t met, int bit, uint64_t& hit) {
    const uint64_t mark = uint64_t{1} << bit;
    hit |= met;
    for (uint64_t left = met; left != 0; left &= left - 1)
        attackersOf[std::countr_zero(left)] |= mark;
}

// Marks the victims of every piece in the side's row of code A, keeping the from-square and
// piece bits of each one's moves in attackerWord under its number. Only the pieces that reach
// a victim have their word written, and only those words are read.
template <bool Keyed, PieceCode A>
static inline void markRow(const Position& pos, AttackerSets& attackersOf, Colour s,
                           uint64_t victims, uint64_t& hit, Move* attackerWord) {
    constexpr int FIRST = 16 * (KNIGHT - A);
    const int* row = pos.pieceList[s][A];
    for (int j = 0, n = pos.pieceCount[s][A]; j < n; ++j) {
        const Square x = row[j];
        const int i = denseIndex(x);
        const uint64_t occupied = pos.occupied;
        uint64_t reached;
        if constexpr (A == KNIGHT)
            reached = LeaperTargets.mask[1][i];
        else if constexpr (A == BISHOP)
            reached = bishopAttackSet(i, occupied);
        else if constexpr (A == ROOK)
            reached = rookAttackSet(i, occupied);
        else
            reached = rookAttackSet(i, occupied) | bishopAttackSet(i, occupied);
        // Most pieces reach no victim.
        const uint64_t met = reached & victims;
        if (met == 0) continue;
        markVictims(attackersOf, met, FIRST + j, hit);
        attackerWord[FIRST + j] = moveWord(x, 0, A) | flagOf<Keyed>(pos, x);
    }
}

template <bool Keyed> static void captures(const Position& pos, MoveList& list) {
    Colour s = pos.sideToMove;
    Colour o = pos.otherSide();
    const uint64_t(&enemy)[8] = pos.pieceSets[o];
    // A king is never a victim, even where a set-up leaves it en prise.
    const uint64_t victims =
        enemy[QUEEN] | enemy[ROOK] | enemy[BISHOP] | enemy[KNIGHT] | enemy[PAWN];

    // Which of the side's pieces reaches which enemy piece: the same answers as walking from
    // every attacker to every victim square by square, read off each attacker's attack set.
    Move attackerWord[64];
    AttackerSets& attackersOf = pos.captureAttackers;
    uint64_t hit = 0;
    markRow<Keyed, KNIGHT>(pos, attackersOf, s, victims, hit, attackerWord);
    markRow<Keyed, BISHOP>(pos, attackersOf, s, victims, hit, attackerWord);
    markRow<Keyed, ROOK>(pos, attackersOf, s, victims, hit, attackerWord);
    markRow<Keyed, QUEEN>(pos, attackersOf, s, victims, hit, attackerWord);
    // Every position the set-up accepts has exactly one king.
    const Square k = kingSquare(pos, s);
    const uint64_t kingHits = LeaperTargets.mask[0][denseIndex(k)] & victims;
    const Move kingWord = moveWord(k, 0, KING) | flagOf<Keyed>(pos, k);
    hit |= kingHits;

    // The victims the side's pawns take: one step diagonally forward on the dense numbering
    // (a-file pawns only to the right, h-file pawns only to the left). Captures onto the last
    // rank are promotions, listed by generatePromotions, so that rank is left out.
    const uint64_t pawns = pos.pieceSets[s][PAWN];
    constexpr uint64_t FILE_A = 0x0101010101010101;
    constexpr uint64_t FILE_H = FILE_A << 7;
    const uint64_t pawnHits =
        s == WHITE ? ((pawns & ~FILE_A) << 7 | (pawns & ~FILE_H) << 9) & ~(uint64_t{0xFF} << 56)
                   : ((pawns & ~FILE_A) >> 9 | (pawns & ~FILE_H) >> 7) & ~uint64_t{0xFF};
    hit |= pawnHits & victims;

    // With no victim in reach only en passant is left to look for.
    if (hit == 0) {
        generateEnPassant(pos, list);
        return;
    }
    Move* out = list.moves + list.count;
    const uint64_t(&pawnFrom)[64] = AttackerMasks.pawnFrom[s];
    // The captures of the victim on t, dense square i, with victimBits its code's bits.
    const auto takeVictim = [&](Square t, int i, Move victimCode) {
        const Move victimBits = victimCode | flagOf<Keyed>(pos, t);
        // The lower bit is the pawn on the left, the one listed first.
        if ((pawnHits >> i) & 1)
            for (uint64_t met = pawnFrom[i] & pawns; met != 0; met &= met - 1)
                *out++ = moveWord(squareOfDense(std::countr_zero(met)), t, PAWN) | victimBits;
        const Move victimTo = victimBits | static_cast<Move>(t);
        for (uint64_t bits = attackersOf[i]; bits != 0; bits &= bits - 1)
            *out++ = attackerWord[std::countr_zero(bits)] | victimTo;
        attackersOf[i] = 0;
        // Written in any case and kept only when the king reaches the victim: a test here
        // would be guessed badly. The list has room for the word past its last move.
        *out = kingWord | victimTo;
        out += (kingHits >> i) & 1;
    };
    for (PieceCode v = QUEEN; v <= PAWN; ++v) {
        // Rows and victims nothing reaches are passed over without a look.
        const uint64_t rowHits = enemy[v] & hit;
        if (rowHits == 0) continue;
        const Move victimBits = static_cast<Move>(v) << 17;
        // A row's only victim reached needs no ordering by slot.
        if ((rowHits & (rowHits - 1)) == 0) {
            const int i = std::countr_zero(rowHits);
            takeVictim(squareOfDense(i), i, victimBits);
            continue;
        }
        // The victims in row order: their slots as a set, read from the lowest up, so that the
        // victims nothing reaches cost no look.
        const int* row = pos.pieceList[o][v];
        uint32_t slots = 0;
        for (uint64_t left = rowHits; left != 0; left &= left - 1)
            slots |= 1u << pos.listSlot[squareOfDense(std::countr_zero(left))];
        for (; slots != 0; slots &= slots - 1) {
            const Square t = row[std::countr_zero(slots)];
            takeVictim(t, denseIndex(t), victimBits);
        }
    }
    list.count = static_cast<int>(out - list.moves);
    generateEnPassant(pos, list);
}

void generateEnPassant(const Position& pos, MoveList& list) {
    const Move m = (pos.stackTop - 1)->move;
    if (!isDoublePush(m)) return;
    const Square to = moveTo(m);
    const Colour s = pos.sideToMove;
    for (Square x : {to - 1, to + 1})
        if (onBoard(x) && holds(pos, x, PAWN, s))
            appendMove(moveWord(x, doublePushPassedSquare(m), PAWN) | MOVE_EN_PASSANT, list);
}

// RayTargets.square[k][i]: the squares a slider on dense square i passes going
// StepDirections[k], nearest first, as 0x88 indexes; the entries past the edge are 0 and never
// counted. Fixed at compile time.
struct RaySquareTable {
    uint8_t square[8][64][8];
};

constexpr RaySquareTable buildRaySquares() {
    RaySquareTable table{};
    for (int k = 0; k < 8; ++k)
        for (Square x = 0; x < 128; ++x) {
            if (!onBoard(x)) continue;
            int n = 0;
            for (Square y = x + StepDirections[k]; onBoard(y); y += StepDirections[k])
                table.square[k][denseIndex(x)][n++] = static_cast<uint8_t>(y);
        }
    return table;
}

inline constexpr RaySquareTable RayTargets = buildRaySquares();

// The quiet generator decides where a move goes before it knows whether the move exists: it
// writes each candidate at the end of the list and moves the end on only for a real one, so
// the emptiness tests cost no branches that the board makes unpredictable. The list's spare
// room (MAX_MOVES is above the most moves a side can have by more than a ray's eight words)
// takes the writes past the last move.

// The moves of the slider on x along StepDirections[K], nearest first, up to the first occupied
// square: the ray's squares up to its first blocker are the walk's squares, and all of them
// are written while only the empty ones, those before the blocker, are counted. reachable is
// the slider's attack set without the occupied squares, so its part on the ray is those.
template <int K> static inline Move* slideRay(Move* out, int i, uint64_t reachable, Move base) {
    const uint8_t(&targets)[8] = RayTargets.square[K][i];
    for (int j = 0; j < 8; ++j) out[j] = base | targets[j];
    return out + std::popcount(reachable & SliderRays.mask[K][i]);
}

// The slider's attack set comes from the table once for all its rays.
template <bool Keyed, int First, int Last>
static inline Move* slide(const Position& pos, Move* out, Square x, PieceCode p) {
    const Move base = static_cast<Move>(x << 7 | p << 14) | flagOf<Keyed>(pos, x);
    const int i = denseIndex(x);
    uint64_t attacks = 0;
    if constexpr (First == 0) attacks |= rookAttackSet(i, pos.occupied);
    if constexpr (Last == 7) attacks |= bishopAttackSet(i, pos.occupied);
    const uint64_t reachable = attacks & ~pos.occupied;
    [&]<int... K>(std::integer_sequence<int, K...>) {
        ((out = slideRay<First + K>(out, i, reachable, base)), ...);
    }
    (std::make_integer_sequence<int, Last - First + 1>{});
    return out;
}

// An index any off-board step from a square lands on stays within the board's 256 cells, whose
// off-board ones are empty; onBoard decides such steps anyway.
static inline bool emptyTarget(const Position& pos, Square y) {
    return onBoard(y) & (pos.board[y & 0xFF].piece == NO_PIECE);
}

// The steps of a leaper on x, in the table's order, onto empty squares.
template <bool Keyed>
static inline Move* leap(const Position& pos, Move* out, Square x, PieceCode p,
                         const int (&steps)[8]) {
    const Move flag = flagOf<Keyed>(pos, x);
    for (int d : steps) {
        const Square y = x + d;
        *out = moveWord(x, y & 0x7F, p) | flag;
        out += emptyTarget(pos, y);
    }
    return out;
}

template <bool Keyed> static void quietMoves(const Position& pos, MoveList& list) {
    static_assert(MAX_MOVES >= 16 * (27 + 14 + 13 + 8) + 10 + 8);
    generateCastling(pos, list);
    Colour s = pos.sideToMove;
    Move* out = list.moves + list.count;
    const int* row = pos.pieceList[s][QUEEN];
    for (int i = 0, n = pos.pieceCount[s][QUEEN]; i < n; ++i)
        out = slide<Keyed, 0, 7>(pos, out, row[i], QUEEN);
    row = pos.pieceList[s][ROOK];
    for (int i = 0, n = pos.pieceCount[s][ROOK]; i < n; ++i)
        out = slide<Keyed, 0, 3>(pos, out, row[i], ROOK);
    row = pos.pieceList[s][BISHOP];
    for (int i = 0, n = pos.pieceCount[s][BISHOP]; i < n; ++i)
        out = slide<Keyed, 4, 7>(pos, out, row[i], BISHOP);
    row = pos.pieceList[s][KNIGHT];
    for (int i = 0, n = pos.pieceCount[s][KNIGHT]; i < n; ++i)
        out = leap<Keyed>(pos, out, row[i], KNIGHT, KnightJumps);
    // The pawns that can push one square and two, as sets of their own squares, found for all
    // of them at once from the occupancy: the row's walk then reads no board cell. Seventh-rank
    // pushes are promotions, so pushes onto the last rank are left out.
    row = pos.pieceList[s][PAWN];
    const int push = PawnPush[s];
    const uint64_t pawns = pos.pieceSets[s][PAWN];
    const uint64_t empty = ~pos.occupied;
    constexpr uint64_t RANK_0 = 0xFF;
    uint64_t singleFrom, doubleFrom;
    if (s == WHITE) {
        const uint64_t singleTo = (pawns << 8) & empty & ~(RANK_0 << 56);
        singleFrom = singleTo >> 8;
        doubleFrom = (((singleTo & RANK_0 << 16) << 8) & empty) >> 16;
    } else {
        const uint64_t singleTo = (pawns >> 8) & empty & ~RANK_0;
        singleFrom = singleTo << 8;
        doubleFrom = (((singleTo & RANK_0 << 40) >> 8) & empty) << 16;
    }
    for (int i = 0, n = pos.pieceCount[s][PAWN]; i < n; ++i) {
        const Square x = row[i];
        const int d = denseIndex(x);
        *out = moveWord(x, (x + push) & 0x7F, PAWN);
        out += (singleFrom >> d) & 1;
        *out = moveWord(x, (x + 2 * push) & 0x7F, PAWN);
        out += (doubleFrom >> d) & 1;
    }
    out = leap<Keyed>(pos, out, kingSquare(pos, s), KING, StepDirections);
    list.count = static_cast<int>(out - list.moves);
}

void generatePromotions(const Position& pos, MoveList& list) {
    if (pos.chess960Castling)
        promotions<true>(pos, list);
    else
        promotions<false>(pos, list);
}

void generateCaptures(const Position& pos, MoveList& list) {
    if (pos.chess960Castling)
        captures<true>(pos, list);
    else
        captures<false>(pos, list);
}

void generateQuietMoves(const Position& pos, MoveList& list) {
    if (pos.chess960Castling)
        quietMoves<true>(pos, list);
    else
        quietMoves<false>(pos, list);
}

// Whether colour by attacks any of the squares (bits of Position::occupied).
static inline bool attacksAny(const Position& pos, Colour by, uint64_t squares) {
    for (; squares != 0; squares &= squares - 1)
        if (isSquareAttacked(pos, by, squareOfDense(std::countr_zero(squares)))) return true;
    return false;
}

void generateCastling(const Position& pos, MoveList& list) {
    Colour s = pos.sideToMove;
    Colour o = pos.otherSide();
    const CastlingPath& shortPath = pos.castlingPaths[2 * s];
    const CastlingPath& longPath = pos.castlingPaths[2 * s + 1];
    const int granted = pos.castleGranted >> (2 * s);
    // The cheap tests first; the outcome is the same in any order.
    bool shortFree = (granted & 1) && (pos.occupied & shortPath.empty) == 0;
    bool longFree = (granted & 2) && (pos.occupied & longPath.empty) == 0;
    if (!shortFree && !longFree) return;
    const Square h = pos.castlingKing[s];
    if (!hasNeverMoved(pos, h, KING, s) || isSquareAttacked(pos, o, h)) return;
    if (shortFree && hasNeverMoved(pos, shortPath.rook, ROOK, s) &&
        !attacksAny(pos, o, shortPath.passed))
        appendMove(shortPath.move, list);
    if (longFree && hasNeverMoved(pos, longPath.rook, ROOK, s) &&
        !attacksAny(pos, o, longPath.passed))
        appendMove(longPath.move, list);
}

bool hasNeverMoved(const Position& pos, Square q, PieceCode piece, Colour colour) {
    return standsUntouched(pos, q, piece, colour, pos.stackTop - 1);
}

void generatePseudoLegalMoves(const Position& pos, MoveList& list) {
    list.count = 0;
    generatePromotions(pos, list);
    generateCaptures(pos, list);
    generateQuietMoves(pos, list);
}

void generateLegalMoves(Position& pos, MoveList& list) {
    MoveList pseudo;
    generatePseudoLegalMoves(pos, pseudo);
    list.count = 0;
    MoveStackEntry* slot = pos.stackTop;
    MoveStackEntry kept = *slot; // the slot is only borrowed for the test
    forEachLegalMove<LegalVisit::Unmade>(pos, pseudo, slot,
                                         [&list](Move move) { appendMove(move, list); });
    *slot = kept;
}
