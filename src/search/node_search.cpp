#include "search/node_search.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/history_draw.h"
#include "board/make_move.h"
#include "board/move_fit.h"
#include "eval/endgame_draws.h"
#include "eval/endgame_scores.h"
#include "eval/evaluation.h"
#include "search/busy_moves.h"
#include "search/killers.h"
#include "search/search_limits.h"
#include "search/trans_table.h"
#include "support/thread_state.h"

constinit SEARCH_THREAD_LOCAL SearchFrame searchFrames[SEARCH_FRAMES]{};
constinit SEARCH_THREAD_LOCAL int ply{};
constinit SEARCH_THREAD_LOCAL int selDepth{};

namespace {

// Futility margin: one pawn.
constexpr int FUTILITY_MARGIN = 256;

// Both keep the arrays' bounds even for a line that fills every index.
inline void copyOfferedLine(const Move* from, Move* to, int first) {
    for (int i = first; i < LINE_LENGTH; ++i) {
        to[i] = from[i];
        if (from[i] == NO_MOVE) break;
    }
}

inline void copyFoundLine(const Move* from, Move* to, int first) {
    int i = first;
    for (; i < LINE_LENGTH && from[i] != NO_MOVE; ++i) to[i] = from[i];
    if (i < LINE_LENGTH) to[i] = NO_MOVE;
}

// Exit paths of tryMove and tryNullMove: take the move back, hand the result on.
inline int takeBack(MoveStackEntry* slot, int result) {
    unmakeMove(slot);
    return result;
}

// The node's stages, as tryMove sees them in the frame.
constexpr int16_t STAGE_NULL = 0;
constexpr int16_t STAGE_PRINCIPAL = 1;
constexpr int16_t STAGE_HASH = 2;
constexpr int16_t STAGE_CAPTURE = 3;
constexpr int16_t STAGE_KILLER = 4;
constexpr int16_t STAGE_REST = 5;

inline int tryMoveInline(SearchFrame& frame);

// One of moveExtension's reasons, which a plain move can have too.
inline bool pushesPawnToSeventh(Move move) {
    return movedPiece(move) == PAWN && relativeRank(moveTo(move), position.sideToMove) == 6;
}

inline int tryAt(SearchFrame& frame, Move move, int16_t stage) {
    position.stackTop->move = move;
    frame.stage = stage;
    return tryMoveInline(frame);
}

// Tries a list entry and marks it tried.
inline int tryEntry(SearchFrame& frame, int index, int16_t stage) {
    const int result = tryAt(frame, frame.moveList.moves[index], stage);
    frame.moveList.moves[index] = NO_MOVE;
    return result;
}

// Called before the move is made: whether leavesKingSafe passes it. The root's moves are tried
// without searchNode and always take the full test.
inline bool passesWithoutTest(SearchFrame& frame, Move move) {
    if (ply == 0) return false;
    if (!frame.exposingKnown) {
        frame.exposing = exposingSquares(position.otherSide, kingSquare(position.sideToMove));
        frame.exposingKnown = true;
    }
    return leavesKingSafe(move, frame.exposing);
}

// The first index from `first` on that holds move, or list.count when none does. The entries
// are compared eight at a time without a branch each; the eight may reach past the count (the
// list has room for it), and a match there counts as none.
inline int findMove(const MoveList& list, int first, Move move) {
    static_assert(MAX_MOVES % 8 == 0);
    for (int index = first; index < list.count; index += 8) {
#if defined(__GNUC__) || defined(__clang__)
        // Spelled as one vector compare: with the profile, gcc no longer finds it in the loop.
        using Lanes = Move __attribute__((vector_size(8 * sizeof(Move))));
        Lanes lanes;
        std::memcpy(&lanes, &list.moves[index], sizeof lanes);
        const Lanes bits =
            reinterpret_cast<Lanes>(lanes == move) & Lanes{1, 2, 4, 8, 16, 32, 64, 128};
        // The lanes' bits gathered by halves.
        const auto four = __builtin_shufflevector(bits, bits, 0, 1, 2, 3) |
                          __builtin_shufflevector(bits, bits, 4, 5, 6, 7);
        const auto two =
            __builtin_shufflevector(four, four, 0, 1) | __builtin_shufflevector(four, four, 2, 3);
        const uint32_t hits = two[0] | two[1];
#else
        uint32_t hits = 0;
        for (int k = 0; k < 8; ++k) hits |= uint32_t{list.moves[index + k] == move} << k;
#endif
        if (hits != 0) return std::min(index + std::countr_zero(hits), list.count);
    }
    return list.count;
}

// The last stage while helpers search: a move another thread is searching waits for a second
// pass, once one move of the node has scored.
int tryRestDeferringBusy(SearchFrame& frame, int first) {
    MoveList& list = frame.moveList;
    bool deferred = false;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = first; i < list.count; ++i) {
            const Move move = list.moves[i];
            if (move == NO_MOVE) continue;
            if (pass == 0 && frame.best > -MATE_BOUND && moveIsBusy(move)) {
                deferred = true;
                continue;
            }
            markBusy(move);
            const int result = tryEntry(frame, i, STAGE_REST);
            clearBusy(move);
            if (result) return 1;
        }
        if (!deferred) break;
    }
    return 0;
}

// Called before the plain move is made at a node of depth 1 to 3: whether, made, it would
// neither check nor push a pawn to the seventh (no extension), nor repeat or end fifty plies. A
// recognised ending needs four pieces or fewer, and a plain move keeps the count.
inline bool plainMoveIsUneventful(SearchFrame& frame, Move move) {
    if (pushesPawnToSeventh(move) || position.pieceTotal <= 4) return false;
    if (!frame.checkSquaresKnown) {
        findCheckSquares(frame.checkSquares, position.sideToMove, kingSquare(position.otherSide));
        frame.checkSquaresKnown = true;
    }
    if (mayGiveCheck(move, frame.checkSquares)) return false;
    return !isDrawByHistoryWith(checkKeyAfterPlainMove(move));
}

#ifdef MORVEK_SLOW_CHECKS
// Makes the move settled without making it and confirms what plainMoveIsUneventful said of it,
// and when the settling relied on it, that leavesKingSafe was right to pass it.
void slowCheckUneventfulMove(SearchFrame& frame, MoveStackEntry* slot, bool legalityUsed) {
    makeMove(slot);
    if (legalityUsed) slowCheckPassedMove();
    const bool extended = moveExtension(frame) != 0;
    const bool draw = isDrawByHistory() || isRecognizedDraw();
    unmakeMove(slot);
    if (!extended && !draw) return;
    std::fprintf(stderr, "plain move %06x settled without making it: %s\n", slot->move,
                 extended ? "it is extended" : "it draws");
    std::abort();
}
#endif

inline void strikeOut(MoveList& list, Move move) {
    for (int i = 0; i < list.count; ++i)
        if (list.moves[i] == move) list.moves[i] = NO_MOVE;
}

} // namespace

// The starting score of a node at the horizon. Called before searchNode swaps the sides, so the
// scorers still see the side that has just moved in sideToMove: their values are negated for
// the side to move at the node.
int standPat(int alpha, int beta, int balance) {
    int endingScore = 0;
    if (scoreKnownEnding(endingScore)) return -endingScore;

    const int material = -balance;
    if (material - LAZY_MARGIN >= beta) return beta;
    if (material + LAZY_MARGIN <= alpha) return alpha;
    return clampStaticScore(material - evaluatePosition());
}

int searchMoves(SearchFrame& frame) {
    MoveList& list = frame.moveList;

    // null move
    if (position.pieceTotal > 3 && frame.depth > 1 && frame.beta <= MATE_SCORE) {
        position.stackTop->move = NULL_MOVE;
        frame.stage = STAGE_NULL;
        if (tryNullMove(frame)) return 1;
    }

    list.count = 0;
    bool tacticalGenerated = false;
    bool quietGenerated = false;
    // The tactical moves are generated first, so they fill list.moves[0 .. quietStart). Killers
    // are never tactical, so they are looked for behind it.
    int quietStart = 0;

    // principal-variation move, from the previous iteration's line through this position
    const Move principal = frame.parentLine[ply];
    if (principal != NO_MOVE) {
        if (tryAt(frame, principal, STAGE_PRINCIPAL)) return 1;
        generatePromotions(list);
        generateCaptures(list);
        tacticalGenerated = true;
        quietStart = list.count;
        if ((principal & MOVE_TACTICAL_BITS) == 0) {
            generateQuietMoves(list);
            quietGenerated = true;
        }
        strikeOut(list, principal);
    }

    // hash move; not compared with the principal-variation move
    if (frame.depth > 0) {
        const Move hashMove = transTableMove();
        if (hashMove != NULL_MOVE && hashMove != NO_MOVE &&
            (position.board[moveFrom(hashMove)].piece == movedPiece(hashMove) ||
             (hashMove & MOVE_PROMOTION)) &&
            fitsBoard(hashMove)) {
            if (tryAt(frame, hashMove, STAGE_HASH)) return 1;
            if (!tacticalGenerated) {
                generatePromotions(list);
                generateCaptures(list);
                tacticalGenerated = true;
                quietStart = list.count;
            }
            if (!quietGenerated && (hashMove & MOVE_TACTICAL_BITS) == 0) {
                generateQuietMoves(list);
                quietGenerated = true;
            }
            strikeOut(list, hashMove);
        }
    }

    // captures and promotions, recaptures first
    if (!tacticalGenerated) {
        generatePromotions(list);
        generateCaptures(list);
        quietStart = list.count;
    }
    const Move previous = (position.stackTop - 1)->move;
    if (previous & MOVE_TACTICAL_BITS) {
        const Square target = moveTo(previous);
        for (int i = 0; i < quietStart; ++i) {
            const Move move = list.moves[i];
            if ((move & MOVE_TACTICAL_BITS) && moveTo(move) == target &&
                tryEntry(frame, i, STAGE_CAPTURE))
                return 1;
        }
    }
    for (int i = 0; i < quietStart; ++i)
        if ((list.moves[i] & MOVE_TACTICAL_BITS) && tryEntry(frame, i, STAGE_CAPTURE)) return 1;

    if (frame.depth <= 0) return 0;

    // killer moves; a deeper node may push into this ply's list while one is searched
    if (!quietGenerated) generateQuietMoves(list);
    const Move* killers = killerLists[ply];
    for (int k = 0; k < KILLER_SLOTS;) {
        const Move killer = killers[k];
        // pushes fill the lists from the front, so the first empty slot ends the used part
        if (killer == NO_MOVE) break;
        if (position.board[moveFrom(killer)].piece != movedPiece(killer)) {
            ++k;
            continue;
        }
        const int index = findMove(list, quietStart, killer);
        if (index == list.count) {
            ++k;
            continue;
        }
        if (tryEntry(frame, index, STAGE_KILLER)) return 1;
        k = killers[k] == killer ? k + 1 : 0;
    }

    // everything left, in generation order; the tactical moves have all been tried
    if (deferBusyMoves && frame.depth >= DEFER_DEPTH)
        return tryRestDeferringBusy(frame, quietStart);
    for (int i = quietStart; i < list.count; ++i)
        if (list.moves[i] != NO_MOVE && tryEntry(frame, i, STAGE_REST)) return 1;
    return 0;
}

int materialGain(Move move) {
    if ((move & MOVE_TACTICAL_BITS) == 0) return 0;
    int gain = PieceValue[capturedPiece(move)];
    if (move & MOVE_EN_PASSANT) gain += PieceValue[PAWN];
    if (move & MOVE_PROMOTION) gain += PieceValue[movedPiece(move)] - PieceValue[PAWN];
    return gain;
}

namespace {

// moveExtension's test, forced inline into tryMove, which asks it for every move it makes.
[[gnu::always_inline]] inline int extensionOf(SearchFrame& frame) {
    if (frame.depth <= 0) return 0;
    const Move move = position.stackTop->move;
    const Move previous = (position.stackTop - 1)->move;

    // recapture on the square of the previous capture or promotion
    if (moveTo(move) == moveTo(previous) && (previous & MOVE_TACTICAL_BITS) != 0) return 1;
    if (pushesPawnToSeventh(move)) return 1;
    if ((move & MOVE_PROMOTION) && movedPiece(move) == QUEEN) return 1;
    return isSquareAttacked(position.sideToMove, kingSquare(position.otherSide)) ? 1 : 0;
}

} // namespace

int moveExtension(SearchFrame& frame) {
    return extensionOf(frame);
}

int searchNode(int alpha, int beta, int depth, int balance, Move* parentLine) {
    SearchFrame& frame = searchFrames[ply];

    if (depth <= 0) {
        frame.best = static_cast<int16_t>(standPat(alpha, beta, balance));
        if (frame.best >= beta) return beta;
        if (frame.best > alpha) alpha = frame.best;
    } else {
        if (probeTransTable(alpha, beta, depth, frame.best)) return frame.best;
        frame.best = static_cast<int16_t>(-MATE_SCORE + ply);
    }

    frame.alpha = static_cast<int16_t>(alpha);
    frame.beta = static_cast<int16_t>(beta);
    frame.depth = static_cast<int16_t>(depth);
    // Kept in 16 bits like the scores: material no game reaches is held to the static bound.
    frame.balance = static_cast<int16_t>(clampStaticScore(balance));
    frame.parentLine = parentLine;

    swapSides();
    frame.exposingKnown = false;
    frame.checkSquaresKnown = false;
    searchMoves(frame);

    if (!stopIsRequested()) {
        // no move scored: mate when in check, else stalemate
        if (frame.best == -MATE_SCORE + ply &&
            !isSquareAttacked(position.otherSide, kingSquare(position.sideToMove)))
            frame.best = 0;
        if (depth > 0) {
            const Move bestMove = parentLine[ply];
            storeTransTable(alpha, beta, depth, frame.best, bestMove);
            pushKiller(bestMove, ply);
            pushKiller(bestMove, ply - 2);
            pushKiller(bestMove, ply + 2);
        }
    }
    swapSides();

    if (frame.best >= beta) return beta;
    if (frame.best <= alpha) return alpha;
    return frame.best;
}

namespace {

// tryMove once neither shortcut applies: makes the move and searches it.
[[gnu::noinline]] int searchMadeMove(SearchFrame& frame, bool passed);

// The shortcuts settle most moves; they are inlined into the move loop, so that those moves cost
// no call of the search proper.
inline int tryMoveInline(SearchFrame& frame) {
    MoveStackEntry* slot = position.stackTop;
    const Move move = slot->move;

    // Both shortcuts need to know the move legal only when it would raise best, so the test
    // comes last; leavesKingSafe's squares are then found at most once per node.

    // A capture or promotion in quiescence that the futility test below will prune: with more
    // than five pieces no draw test can stop it first, so all it can do is raise best to the
    // material balance, and only when legal. That needs no move on the board when best is
    // already as high, or when the move is known to be legal.
    if (frame.depth <= 0 && (move & MOVE_TACTICAL_BITS) && position.pieceTotal > 5) {
        const int balanceAfter = materialGain(move) - frame.balance;
        if (balanceAfter + FUTILITY_MARGIN < frame.alpha &&
            (frame.best >= balanceAfter || passesWithoutTest(frame, move))) {
            const bool legalityUsed = frame.best < balanceAfter;
            if (legalityUsed) frame.best = static_cast<int16_t>(balanceAfter);
            settleWithoutMaking(slot, legalityUsed);
            return 0;
        }
    }

    // A plain move that the futility test after making it would prune, at a node of depth 1 to
    // 3 (its child's depth is then 2 or less). Unless it is extended or scores a draw, all it
    // can do is raise best to the balance, and only when legal; so it is settled unmade when it
    // is known to be neither, and best is as high already or the move known to be legal.
    if (frame.depth > 0 && frame.depth <= 3 && (move & NOT_PLAIN) == 0) {
        const int balanceAfter = -frame.balance;
        if (balanceAfter + FUTILITY_MARGIN < frame.alpha && plainMoveIsUneventful(frame, move) &&
            (frame.best >= balanceAfter || passesWithoutTest(frame, move))) {
            const bool legalityUsed = frame.best < balanceAfter;
#ifdef MORVEK_SLOW_CHECKS
            if (slowChecksEnabled) slowCheckUneventfulMove(frame, slot, legalityUsed);
#endif
            if (legalityUsed) frame.best = static_cast<int16_t>(balanceAfter);
            return 0;
        }
    }
    return searchMadeMove(frame, passesWithoutTest(frame, move));
}

int searchMadeMove(SearchFrame& frame, bool passed) {
    MoveStackEntry* slot = position.stackTop;
    const Move move = slot->move;
    makeMove(slot);
    // Only a child of positive depth probes the table. At depth 2 and more every child does, and
    // the tests below hide the load; at depth 1 only an extended move's child does.
    if (frame.depth > 1) prefetchEntry();
    if (!moverKingIsSafe(passed)) return takeBack(slot, 0);

    // draw by history or by a recognised ending: scores 0 without a search
    if (isDrawByHistory() || isRecognizedDraw()) {
        if (pollSearchLimits()) return takeBack(slot, 1);
        if (frame.best < 0) frame.best = 0;
        if (frame.alpha < 0) {
            frame.parentLine[ply] = move;
            frame.parentLine[ply + 1] = NO_MOVE;
            if (frame.beta <= 0) return takeBack(slot, 1);
            frame.alpha = 0;
        }
        return takeBack(slot, 0);
    }

    const int balanceAfter = materialGain(move) - frame.balance;
    const int extension = frame.depth > 0 ? extensionOf(frame) : 0; // none in quiescence
    const int childDepth = frame.depth + extension - 1;
    if (frame.depth == 1 && childDepth > 0) prefetchEntry();

    // futility: the material balance stands in for the score
    if (childDepth <= 2 && extension == 0 && balanceAfter + FUTILITY_MARGIN < frame.alpha) {
        if (frame.best < balanceAfter) frame.best = static_cast<int16_t>(balanceAfter);
        return takeBack(slot, 0);
    }

    if (ply > MAX_PLY - 1) return takeBack(slot, 0);

    // zero-window scout once a move has scored at a node with an open window
    if (frame.best > -MATE_BOUND && frame.beta - frame.alpha != 1) {
        ++ply;
        ++position.stackTop;
        frame.line[ply] = NO_MOVE;
        if (childDepth > 4)
            searchNode(-frame.alpha - 1, -frame.alpha, childDepth / 2, balanceAfter, frame.line);
        const int score =
            -searchNode(-frame.alpha - 1, -frame.alpha, childDepth, balanceAfter, frame.line);
        --ply;
        --position.stackTop;
        if (score <= frame.alpha) return takeBack(slot, 0);
    }

    // full window
    ++ply;
    ++position.stackTop;
    if (ply > selDepth) selDepth = ply;
    if (frame.stage == 1) {
        // offer the child the rest of the old principal variation
        copyOfferedLine(frame.parentLine, frame.line, ply);
    } else {
        frame.line[ply] = NO_MOVE;
        if (childDepth > 4)
            searchNode(-frame.beta, -frame.alpha, childDepth / 2, balanceAfter, frame.line);
    }
    const int score = -searchNode(-frame.beta, -frame.alpha, childDepth, balanceAfter, frame.line);
    --ply;
    --position.stackTop;

    if (pollSearchLimits()) return takeBack(slot, 1);
    if (frame.best < score) frame.best = static_cast<int16_t>(score);
    if (frame.stage == 1 || frame.alpha < frame.best) {
        copyFoundLine(frame.line, frame.parentLine, ply + 1);
        frame.parentLine[ply] = move;
    }
    if (frame.best >= frame.beta) return takeBack(slot, 1);
    if (frame.best > frame.alpha) frame.alpha = frame.best;
    return takeBack(slot, 0);
}

} // namespace

int tryMove(SearchFrame& frame) {
    return tryMoveInline(frame);
}

int tryNullMove(SearchFrame& frame) {
    MoveStackEntry* slot = position.stackTop;

    makeMove(slot);
    if (frame.depth > 3) prefetchEntry(); // the child searches at depth - 3
    if (!moverKingIsSafe()) return takeBack(slot, 0);
    if (ply > MAX_PLY - 1) return takeBack(slot, 0);

    ++ply;
    ++position.stackTop;
    frame.line[ply] = NO_MOVE;
    const int score =
        -searchNode(-frame.beta, -frame.beta + 1, frame.depth - 3, -frame.balance, frame.line);
    --ply;
    --position.stackTop;

    if (score >= frame.beta) {
        frame.best = frame.beta;
        return takeBack(slot, 1);
    }
    return takeBack(slot, 0);
}
