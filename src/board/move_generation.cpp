#include "board/move_generation.h"

#include "board/castling_rights.h"

#include <bit>
#include <initializer_list>
#include <utility>

#include "board/attacks.h"
#include "board/legal_targets.h"
#include "board/make_move.h"
#include "board/slider_attacks.h"

#ifdef MORVEK_SLOW_CHECKS
#include <cstdio>
#include <cstdlib>
#endif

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

// What a generator hands on: every pseudo-legal move as its word (the search's lists), only the
// legal ones, or only how many legal ones there are. The legal listings read LegalTargets, so
// that of their moves only the king's, en passant and castling need a test of their own; a
// count moves its list's end on as the legal listing would, without writing a word.
enum class Listing { PseudoLegal, Legal, Counted };

// The squares the piece on dense square i may move to, as far as pins and checks decide it.
template <Listing L> static inline uint64_t allowedFrom(const LegalTargets& legal, int i) {
    if constexpr (L == Listing::PseudoLegal)
        return ~uint64_t{0};
    else
        return legal.allowedFrom(i);
}

// Of the king's destinations, those a listing keeps: the legal ones keep the safe ones only.
template <Listing L> static inline uint64_t kingTargets(const Position& pos, uint64_t targets) {
    if constexpr (L == Listing::PseudoLegal)
        return targets;
    else
        return safeKingTargets(pos, kingSquare(pos, pos.sideToMove), targets);
}

// Writes the word at the list's end, unless counting, and keeps it when keep says so.
template <Listing L> static inline Move* emitIf(Move* out, Move word, bool keep) {
    if constexpr (L != Listing::Counted) *out = word;
    return out + static_cast<int>(keep);
}

template <bool Keyed, Listing L>
static Move* promotions(const Position& pos, const LegalTargets& legal, Move* out) {
    Colour s = pos.sideToMove;
    Colour o = pos.otherSide();
    if (rankFiles(pos, s, PAWN, 6) == 0) return out;
    Square rankStart = s == WHITE ? 6 * 16 : 1 * 16;
    for (Square f = rankStart; f < rankStart + 8; ++f) {
        if (!holds(pos, f, PAWN, s)) continue;
        const uint64_t allowed = allowedFrom<L>(legal, denseIndex(f));
        Square t = f + PawnPush[s];
        for (Square x : {t - 1, t + 1}) {
            if (!onBoard(x) || ((allowed >> denseIndex(x)) & 1) == 0) continue;
            const BoardCell& cell = pos.board[x];
            // A king is never a victim, even where a set-up leaves it en prise.
            if (cell.piece == NO_PIECE || cell.piece == KING || cell.colour != o) continue;
            Move capture =
                MOVE_PROMOTION | static_cast<Move>(cell.piece) << 17 | flagOf<Keyed>(pos, x);
            for (PieceCode code : PromotionOrder)
                out = emitIf<L>(out, moveWord(f, x, code) | capture, true);
        }
        if (pos.board[t].piece == NO_PIECE && ((allowed >> denseIndex(t)) & 1)) {
            for (PieceCode code : PromotionOrder)
                out = emitIf<L>(out, moveWord(f, t, code) | MOVE_PROMOTION, true);
        }
    }
    return out;
}

template <Listing L> static Move* enPassant(const Position& pos, Move* out) {
    const Move m = (pos.stackTop - 1)->move;
    if (!isDoublePush(m)) return out;
    const Square to = moveTo(m);
    const Colour s = pos.sideToMove;
    for (Square x : {to - 1, to + 1}) {
        if (!onBoard(x) || !holds(pos, x, PAWN, s)) continue;
        const Move word = moveWord(x, doublePushPassedSquare(m), PAWN) | MOVE_EN_PASSANT;
        out = emitIf<L>(out, word, L == Listing::PseudoLegal || enPassantIsSafe(pos, word));
    }
    return out;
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
// a victim have their word written, and only those words are read. A count only counts them.
template <bool Keyed, Listing L, PieceCode A>
static inline void markRow(const Position& pos, const LegalTargets& legal,
                           AttackerSets& attackersOf, Colour s, uint64_t victims, uint64_t& hit,
                           Move* attackerWord, Move*& out) {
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
        if constexpr (L == Listing::Counted) {
            // A count takes the piece's quiet moves here too, off the same attack set.
            out += std::popcount(reached & (victims | ~occupied) & allowedFrom<L>(legal, i));
        } else {
            // Most pieces reach no victim.
            const uint64_t met = reached & victims & allowedFrom<L>(legal, i);
            if (met == 0) continue;
            markVictims(attackersOf, met, FIRST + j, hit);
            attackerWord[FIRST + j] = moveWord(x, 0, A) | flagOf<Keyed>(pos, x);
        }
    }
}

// The squares the side's pawns take on, one step diagonally forward on the dense numbering
// toward the a-file (Left) or the h-file, the last rank left out: captures onto it are
// promotions, listed by generatePromotions.
template <bool Left> static inline uint64_t pawnCaptureSquares(Colour s, uint64_t pawns) {
    constexpr uint64_t FILE_A = 0x0101010101010101;
    constexpr uint64_t FILE_H = FILE_A << 7;
    if (s == WHITE)
        return (Left ? (pawns & ~FILE_A) << 7 : (pawns & ~FILE_H) << 9) & ~(uint64_t{0xFF} << 56);
    return (Left ? (pawns & ~FILE_A) >> 9 : (pawns & ~FILE_H) >> 7) & ~uint64_t{0xFF};
}

template <bool Keyed, Listing L>
static Move* captures(const Position& pos, const LegalTargets& legal, Move* out) {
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
    markRow<Keyed, L, KNIGHT>(pos, legal, attackersOf, s, victims, hit, attackerWord, out);
    markRow<Keyed, L, BISHOP>(pos, legal, attackersOf, s, victims, hit, attackerWord, out);
    markRow<Keyed, L, ROOK>(pos, legal, attackersOf, s, victims, hit, attackerWord, out);
    markRow<Keyed, L, QUEEN>(pos, legal, attackersOf, s, victims, hit, attackerWord, out);
    // Every position the set-up accepts has exactly one king.
    const Square k = kingSquare(pos, s);
    const uint64_t kingReach = LeaperTargets.mask[0][denseIndex(k)] & victims;
    const uint64_t kingHits = kingReach != 0 ? kingTargets<L>(pos, kingReach) : 0;
    const Move kingWord = moveWord(k, 0, KING) | flagOf<Keyed>(pos, k);
    hit |= kingHits;

    // The victims the side's pawns take. For the legal listings the pawns off every pin line
    // take on target's squares, each pinned one only on its line.
    const uint64_t pawns = pos.pieceSets[s][PAWN];
    uint64_t pawnHits;
    if constexpr (L == Listing::PseudoLegal) {
        pawnHits =
            (pawnCaptureSquares<true>(s, pawns) | pawnCaptureSquares<false>(s, pawns)) & victims;
    } else {
        const uint64_t unpinned = pawns & ~legal.pinned;
        const uint64_t left = pawnCaptureSquares<true>(s, unpinned) & victims & legal.target;
        const uint64_t right = pawnCaptureSquares<false>(s, unpinned) & victims & legal.target;
        uint64_t pinnedHits = 0;
        for (uint64_t p = pawns & legal.pinned; p != 0; p &= p - 1) {
            const uint64_t one = p & (0 - p);
            const uint64_t met =
                (pawnCaptureSquares<true>(s, one) | pawnCaptureSquares<false>(s, one)) & victims &
                legal.allowedFrom(std::countr_zero(p));
            pinnedHits |= met;
            if constexpr (L == Listing::Counted) out += std::popcount(met);
        }
        if constexpr (L == Listing::Counted) {
            out += std::popcount(left) + std::popcount(right) + std::popcount(kingHits);
            return enPassant<L>(pos, out);
        }
        pawnHits = left | right | pinnedHits;
    }
    hit |= pawnHits;

    // With no victim in reach only en passant is left to look for.
    if (hit == 0) return enPassant<L>(pos, out);
    const uint64_t(&pawnFrom)[64] = AttackerMasks.pawnFrom[s];
    // The captures of the victim on t, dense square i, with victimBits its code's bits.
    const auto takeVictim = [&](Square t, int i, Move victimCode) {
        const Move victimBits = victimCode | flagOf<Keyed>(pos, t);
        // The lower bit is the pawn on the left, the one listed first.
        if ((pawnHits >> i) & 1)
            for (uint64_t met = pawnFrom[i] & pawns; met != 0; met &= met - 1) {
                const int from = std::countr_zero(met);
                out = emitIf<L>(out, moveWord(squareOfDense(from), t, PAWN) | victimBits,
                                (allowedFrom<L>(legal, from) >> i) & 1);
            }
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
    return enPassant<L>(pos, out);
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

// The same for a slider that a pin or a check allows only some of those squares: the walk's
// squares one by one, each kept when allowed.
template <int K>
static inline Move* slideRayAllowed(Move* out, int i, uint64_t reachable, uint64_t allowed,
                                    Move base) {
    const uint8_t(&targets)[8] = RayTargets.square[K][i];
    const int n = std::popcount(reachable & SliderRays.mask[K][i]);
    for (int j = 0; j < n; ++j)
        out =
            emitIf<Listing::Legal>(out, base | targets[j], (allowed >> denseIndex(targets[j])) & 1);
    return out;
}

// The slider's attack set comes from the table once for all its rays.
template <bool Keyed, Listing L, int First, int Last>
static inline Move* slide(const Position& pos, const LegalTargets& legal, Move* out, Square x,
                          PieceCode p) {
    const int i = denseIndex(x);
    uint64_t attacks = 0;
    if constexpr (First == 0) attacks |= rookAttackSet(i, pos.occupied);
    if constexpr (Last == 7) attacks |= bishopAttackSet(i, pos.occupied);
    const uint64_t reachable = attacks & ~pos.occupied;
    const uint64_t allowed = allowedFrom<L>(legal, i);
    const Move base = static_cast<Move>(x << 7 | p << 14) | flagOf<Keyed>(pos, x);
    if (L == Listing::PseudoLegal || allowed == ~uint64_t{0}) {
        [&]<int... K>(std::integer_sequence<int, K...>) {
            ((out = slideRay<First + K>(out, i, reachable, base)), ...);
        }
        (std::make_integer_sequence<int, Last - First + 1>{});
    } else {
        [&]<int... K>(std::integer_sequence<int, K...>) {
            ((out = slideRayAllowed<First + K>(out, i, reachable, allowed, base)), ...);
        }
        (std::make_integer_sequence<int, Last - First + 1>{});
    }
    return out;
}

// An index any off-board step from a square lands on stays within the board's 256 cells, whose
// off-board ones are empty; onBoard decides such steps anyway.
static inline bool emptyTarget(const Position& pos, Square y) {
    return onBoard(y) & (pos.board[y & 0xFF].piece == NO_PIECE);
}

// The steps of a leaper on x, in the table's order, onto empty squares; for the legal listings
// onto those of kept, the empty destinations they allow.
template <bool Keyed, Listing L>
static inline Move* leap(const Position& pos, Move* out, Square x, PieceCode p,
                         const int (&steps)[8], uint64_t kept) {
    if constexpr (L == Listing::Counted) {
        return out + std::popcount(kept);
    } else {
        const Move flag = flagOf<Keyed>(pos, x);
        for (int d : steps) {
            const Square y = x + d;
            if constexpr (L == Listing::PseudoLegal)
                out = emitIf<L>(out, moveWord(x, y & 0x7F, p) | flag, emptyTarget(pos, y));
            else
                out = emitIf<L>(out, moveWord(x, y & 0x7F, p) | flag,
                                onBoard(y) & ((kept >> denseIndex(y & 0x77)) & 1));
        }
        return out;
    }
}

template <Listing L> static Move* castling(const Position& pos, Move* out);

template <bool Keyed, Listing L>
static Move* quietMoves(const Position& pos, const LegalTargets& legal, Move* out) {
    static_assert(MAX_MOVES >= 16 * (27 + 14 + 13 + 8) + 10 + 8);
    out = castling<L>(pos, out);
    Colour s = pos.sideToMove;
    const uint64_t empty = ~pos.occupied;
    const int* row = pos.pieceList[s][QUEEN];
    // A count has taken the quiet moves of these pieces with their captures.
    if constexpr (L != Listing::Counted) {
        for (int i = 0, n = pos.pieceCount[s][QUEEN]; i < n; ++i)
            out = slide<Keyed, L, 0, 7>(pos, legal, out, row[i], QUEEN);
        row = pos.pieceList[s][ROOK];
        for (int i = 0, n = pos.pieceCount[s][ROOK]; i < n; ++i)
            out = slide<Keyed, L, 0, 3>(pos, legal, out, row[i], ROOK);
        row = pos.pieceList[s][BISHOP];
        for (int i = 0, n = pos.pieceCount[s][BISHOP]; i < n; ++i)
            out = slide<Keyed, L, 4, 7>(pos, legal, out, row[i], BISHOP);
        row = pos.pieceList[s][KNIGHT];
        for (int i = 0, n = pos.pieceCount[s][KNIGHT]; i < n; ++i) {
            const int d = denseIndex(row[i]);
            const uint64_t kept = L == Listing::PseudoLegal
                                      ? 0
                                      : LeaperTargets.mask[1][d] & empty & allowedFrom<L>(legal, d);
            out = leap<Keyed, L>(pos, out, row[i], KNIGHT, KnightJumps, kept);
        }
    }
    // The pawns that can push one square and two, as sets of their own squares, found for all
    // of them at once from the occupancy: the row's walk then reads no board cell. Seventh-rank
    // pushes are promotions, so pushes onto the last rank are left out.
    row = pos.pieceList[s][PAWN];
    const int push = PawnPush[s];
    const uint64_t pawns = pos.pieceSets[s][PAWN];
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
    if constexpr (L != Listing::PseudoLegal) {
        // The pushes that land on target, from pawns off every pin line; a pinned pawn pushes
        // only along its line.
        const uint64_t target = legal.target;
        const uint64_t pinnedPawns = pawns & legal.pinned;
        uint64_t singleAllowed = (s == WHITE ? target >> 8 : target << 8) & ~pinnedPawns;
        uint64_t doubleAllowed = (s == WHITE ? target >> 16 : target << 16) & ~pinnedPawns;
        for (uint64_t p = pinnedPawns; p != 0; p &= p - 1) {
            const int d = std::countr_zero(p);
            const uint64_t line = legal.allowedFrom(d);
            const uint64_t one = uint64_t{1} << d;
            if ((s == WHITE ? one << 8 : one >> 8) & line) singleAllowed |= one;
            if ((s == WHITE ? one << 16 : one >> 16) & line) doubleAllowed |= one;
        }
        singleFrom &= singleAllowed;
        doubleFrom &= doubleAllowed;
    }
    if constexpr (L == Listing::Counted) {
        out += std::popcount(singleFrom) + std::popcount(doubleFrom);
    } else {
        for (int i = 0, n = pos.pieceCount[s][PAWN]; i < n; ++i) {
            const Square x = row[i];
            const int d = denseIndex(x);
            *out = moveWord(x, (x + push) & 0x7F, PAWN);
            out += (singleFrom >> d) & 1;
            *out = moveWord(x, (x + 2 * push) & 0x7F, PAWN);
            out += (doubleFrom >> d) & 1;
        }
    }
    const Square k = kingSquare(pos, s);
    uint64_t kingKept = 0;
    if constexpr (L != Listing::PseudoLegal)
        kingKept = kingTargets<L>(pos, LeaperTargets.mask[0][denseIndex(k)] & empty);
    return leap<Keyed, L>(pos, out, k, KING, StepDirections, kingKept);
}

// Each listing takes its moves from one of the two builds, Keyed or not; a count needs no flags.
template <Listing L> static inline bool keyedBuild(const Position& pos) {
    return L != Listing::Counted && pos.chess960Castling;
}

template <Listing L>
static Move* promotionsOf(const Position& pos, const LegalTargets& legal, Move* out) {
    return keyedBuild<L>(pos) ? promotions<true, L>(pos, legal, out)
                              : promotions<false, L>(pos, legal, out);
}

template <Listing L>
static Move* capturesOf(const Position& pos, const LegalTargets& legal, Move* out) {
    return keyedBuild<L>(pos) ? captures<true, L>(pos, legal, out)
                              : captures<false, L>(pos, legal, out);
}

template <Listing L>
static Move* quietMovesOf(const Position& pos, const LegalTargets& legal, Move* out) {
    return keyedBuild<L>(pos) ? quietMoves<true, L>(pos, legal, out)
                              : quietMoves<false, L>(pos, legal, out);
}

// The pseudo-legal listing reads no legal targets.
static const LegalTargets NO_LEGAL_TARGETS{};

void generatePromotions(const Position& pos, MoveList& list) {
    list.count = static_cast<int>(
        promotionsOf<Listing::PseudoLegal>(pos, NO_LEGAL_TARGETS, list.moves + list.count) -
        list.moves);
}

void generateCaptures(const Position& pos, MoveList& list) {
    list.count = static_cast<int>(
        capturesOf<Listing::PseudoLegal>(pos, NO_LEGAL_TARGETS, list.moves + list.count) -
        list.moves);
}

void generateEnPassant(const Position& pos, MoveList& list) {
    list.count = static_cast<int>(enPassant<Listing::PseudoLegal>(pos, list.moves + list.count) -
                                  list.moves);
}

void generateQuietMoves(const Position& pos, MoveList& list) {
    list.count = static_cast<int>(
        quietMovesOf<Listing::PseudoLegal>(pos, NO_LEGAL_TARGETS, list.moves + list.count) -
        list.moves);
}

// Whether colour by attacks any of the squares (bits of Position::occupied).
static inline bool attacksAny(const Position& pos, Colour by, uint64_t squares) {
    for (; squares != 0; squares &= squares - 1)
        if (isSquareAttacked(pos, by, squareOfDense(std::countr_zero(squares)))) return true;
    return false;
}

// The legal listings also test the king's destination, which the pseudo-legal listing leaves to
// the test after the move.
template <Listing L> static Move* castling(const Position& pos, Move* out) {
    Colour s = pos.sideToMove;
    Colour o = pos.otherSide();
    const CastlingPath& shortPath = pos.castlingPaths[2 * s];
    const CastlingPath& longPath = pos.castlingPaths[2 * s + 1];
    const int granted = pos.castleGranted >> (2 * s);
    // The cheap tests first; the outcome is the same in any order.
    bool shortFree = (granted & 1) && (pos.occupied & shortPath.empty) == 0;
    bool longFree = (granted & 2) && (pos.occupied & longPath.empty) == 0;
    if (!shortFree && !longFree) return out;
    const Square h = pos.castlingKing[s];
    if (!hasNeverMoved(pos, h, KING, s) || isSquareAttacked(pos, o, h)) return out;
    for (const CastlingPath* path : {&shortPath, &longPath}) {
        if (!(path == &shortPath ? shortFree : longFree)) continue;
        if (hasNeverMoved(pos, path->rook, ROOK, s) && !attacksAny(pos, o, path->passed) &&
            (L == Listing::PseudoLegal || castlingIsSafe(pos, path->move)))
            out = emitIf<L>(out, path->move, true);
    }
    return out;
}

void generateCastling(const Position& pos, MoveList& list) {
    list.count =
        static_cast<int>(castling<Listing::PseudoLegal>(pos, list.moves + list.count) - list.moves);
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

// The three generators of the listing in their order; a count writes nothing to the list.
template <Listing L> static int listAll(const Position& pos, MoveList& list) {
    LegalTargets legal;
    findLegalTargets(pos, legal);
    Move* out = promotionsOf<L>(pos, legal, list.moves);
    out = capturesOf<L>(pos, legal, out);
    out = quietMovesOf<L>(pos, legal, out);
    return static_cast<int>(out - list.moves);
}

#ifdef MORVEK_SLOW_CHECKS
// The legal moves as playing every pseudo-legal move and looking at the king finds them, on a
// copy, since making and taking back captures reorders the rows; aborts unless the listing
// (count >= 0: only its number) is the same.
static void slowCheckLegalListing(const Position& pos, const MoveList* legal, int count) {
    Position walk = pos;
    MoveList pseudo;
    generatePseudoLegalMoves(walk, pseudo);
    MoveList expected;
    expected.count = 0;
    MoveStackEntry* slot = walk.stackTop;
    for (int i = 0; i < pseudo.count; ++i) {
        slot->move = pseudo.moves[i];
        makeMove(walk, slot);
        if (moverKingIsSafe(walk)) appendMove(pseudo.moves[i], expected);
        unmakeMove(walk, slot);
    }
    bool same = (legal != nullptr ? legal->count : count) == expected.count;
    for (int i = 0; same && legal != nullptr && i < expected.count; ++i)
        same = legal->moves[i] == expected.moves[i];
    if (same) return;
    std::fprintf(stderr, "legal listing differs from playing the pseudo-legal moves\n");
    std::abort();
}
#endif

void listLegalMoves(const Position& pos, MoveList& list) {
    list.count = listAll<Listing::Legal>(pos, list);
#ifdef MORVEK_SLOW_CHECKS
    if (pos.slowChecks) slowCheckLegalListing(pos, &list, -1);
#endif
}

int countLegalMoves(const Position& pos) {
    MoveList unwritten;
    const int count = listAll<Listing::Counted>(pos, unwritten);
#ifdef MORVEK_SLOW_CHECKS
    if (pos.slowChecks) slowCheckLegalListing(pos, nullptr, count);
#endif
    return count;
}

// Each capture, en passant capture and promotion that leavesKingSafe does not pass, king moves
// aside, settled in list order as playing and taking it back would leave the rows.
static void settleDoubtfulTacticalMoves(Position& pos) {
    MoveList tactical;
    tactical.count = 0;
    generatePromotions(pos, tactical);
    generateCaptures(pos, tactical);
    if (tactical.count == 0) return;
    const uint64_t exposing =
        exposingSquares(pos, pos.otherSide(), kingSquare(pos, pos.sideToMove));
    for (int i = 0; i < tactical.count; ++i) {
        const Move m = tactical.moves[i];
        if (movedPiece(m) != KING && !leavesKingSafe(m, exposing)) reorderRowsAsIfMade(pos, m);
    }
}

void generateLegalMoves(Position& pos, MoveList& list) {
    listLegalMoves(pos, list);
    settleDoubtfulTacticalMoves(pos);
}
