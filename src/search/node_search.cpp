#include "search/node_search.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "board/attacks.h"
#include "board/castling_rights.h"
#include "board/history_draw.h"
#include "board/make_move.h"
#include "board/move_fit.h"
#include "eval/endgame_draws.h"
#include "eval/endgame_scores.h"
#include "eval/evaluation.h"
#include "search/busy_moves.h"
#include "search/killers.h"
#include "search/move_lookup.h"
#include "search/tablebases.h"
#include "search/trans_table.h"

// The file reads from the node down: searchNode, its staged move loop (searchMoves), the
// shortcuts that settle a move unmade (tryMoveInline), the search of a made move
// (searchMadeMove) and the null move; then the tests they ask.

namespace {

// Futility margin: one pawn.
constexpr int FUTILITY_MARGIN = 256;
// A child of at most this depth whose material balance stays that far below alpha is not
// searched: the balance stands in for its score.
constexpr int FUTILITY_DEPTH = 2;

// The null move is tried at nodes of at least this depth, and searched this much shallower.
constexpr int NULL_MOVE_MIN_DEPTH = 2;
constexpr int NULL_MOVE_REDUCTION = 3;
// With fewer pieces on the board (kings included) zugzwang is too common for the null move.
constexpr int NULL_MOVE_MIN_PIECES = 4;

// A child of more than this depth is searched at half its depth first, with the same window:
// that search leaves its best line in the line the full search is offered, so the full search
// tries that move first, and its table entries order the moves below.
constexpr int HALF_DEPTH_FIRST_ABOVE = 4;

// Exit paths of tryMove and tryNullMove: take the move back, hand the result on.
inline MoveLoop takeBack(Position& pos, MoveStackEntry* slot, MoveLoop result) {
    unmakeMove(pos, slot);
    return result;
}

// The child's search one ply down, on the next move-stack slot, and back up after it; body
// runs down there and returns the child's score as the child's side sees it.
template <typename Body> [[gnu::always_inline]] inline int oneDeeper(Search& s, Body body) {
    ++s.ply;
    ++s.pos.stackTop;
    const int score = body();
    --s.ply;
    --s.pos.stackTop;
    return score;
}

template <typename Polls> inline MoveLoop tryMoveInline(Search& s, SearchFrame& frame);
[[gnu::noinline]] bool probeTablebases(Search& s, int depth, int& score);

} // namespace

template <typename Polls>
int searchNode(Search& s, int alpha, int beta, int depth, int balance, Move* parentLine) {
    Position& pos = s.pos;
    SearchFrame& frame = s.frames[s.ply];

    if (depth <= 0) {
        frame.best = static_cast<int16_t>(standPat(pos, alpha, beta, balance));
        if (frame.best >= beta) return beta;
        if (frame.best > alpha) alpha = frame.best;
    } else {
        if (s.table.probe(pos.keys, alpha, beta, depth, frame.best)) return frame.best;
        int tableScore;
        if (pos.pieceTotal <= s.shared.limits.tablebasePieces &&
            probeTablebases(s, depth, tableScore)) {
            s.table.store(pos.keys, alpha, beta, depth, tableScore, NO_MOVE);
            parentLine[s.ply] = NO_MOVE;
            return std::clamp(tableScore, alpha, beta);
        }
        frame.best = static_cast<int16_t>(-MATE_SCORE + s.ply);
    }

    frame.alpha = static_cast<int16_t>(alpha);
    frame.beta = static_cast<int16_t>(beta);
    frame.depth = static_cast<int16_t>(depth);
    // Kept in 16 bits like the scores: material no game reaches is held to the static bound.
    frame.balance = static_cast<int16_t>(clampStaticScore(balance));
    frame.parentLine = parentLine;

    frame.exposingKnown = false;
    frame.checkSquaresKnown = false;
    searchMoves<Polls>(s, frame);

    if (!s.stopIsRequested()) {
        // no move scored: mate when in check, else stalemate
        if (frame.best == -MATE_SCORE + s.ply &&
            !isSquareAttacked(pos, pos.otherSide(), kingSquare(pos, pos.sideToMove)))
            frame.best = 0;
        if (depth > 0) {
            const Move bestMove = parentLine[s.ply];
            s.table.store(pos.keys, alpha, beta, depth, frame.best, bestMove);
            s.killers.push(bestMove, s.ply);
            s.killers.push(bestMove, s.ply - 2);
            s.killers.push(bestMove, s.ply + 2);
        }
    }

    if (frame.best >= beta) return beta;
    if (frame.best <= alpha) return alpha;
    return frame.best;
}

namespace {

template <typename Polls>
inline MoveLoop tryAt(Search& s, SearchFrame& frame, Move move, MoveStage stage) {
    s.pos.stackTop->move = move;
    frame.stage = stage;
    return tryMoveInline<Polls>(s, frame);
}

// Starts loading the table slot of the child of the list entry after index, at a node whose
// children probe the table: the entries are mostly tried in list order, so the load then runs
// while the subtree of the entry at index is searched instead of when the child is entered.
inline void prefetchNextChild(const Search& s, const SearchFrame& frame, int index) {
    const MoveList& list = frame.moveList;
    uint32_t key;
    if (frame.depth > 1 && index + 1 < list.count &&
        indexKeyAfterMove(s.pos, list.moves[index + 1], key))
        s.table.prefetch(key);
}

// Tries a list entry and marks it tried.
template <typename Polls>
inline MoveLoop tryEntry(Search& s, SearchFrame& frame, int index, MoveStage stage) {
    prefetchNextChild(s, frame, index);
    const MoveLoop result = tryAt<Polls>(s, frame, frame.moveList.moves[index], stage);
    frame.moveList.moves[index] = NO_MOVE;
    return result;
}

// The node's moves are generated as the stages come to need them: the tactical ones first, so
// that they fill list.moves[0 .. quietStart), then the quiet ones behind them.
struct LazyMoves {
    bool tacticalGenerated = false;
    bool quietGenerated = false;
    int quietStart = 0;
};

inline void generateUpTo(const Position& pos, MoveList& list, LazyMoves& lazy, bool quietToo) {
    if (!lazy.tacticalGenerated) {
        generatePromotions(pos, list);
        generateCaptures(pos, list);
        lazy.tacticalGenerated = true;
        lazy.quietStart = list.count;
    }
    if (quietToo && !lazy.quietGenerated) {
        generateQuietMoves(pos, list);
        lazy.quietGenerated = true;
    }
}

inline void strikeOut(MoveList& list, Move move) {
    for (int i = 0; i < list.count; ++i)
        if (list.moves[i] == move) list.moves[i] = NO_MOVE;
}

template <typename Polls> MoveLoop tryRestDeferringBusy(Search& s, SearchFrame& frame, int first);

} // namespace

template <typename Polls> MoveLoop searchMoves(Search& s, SearchFrame& frame) {
    Position& pos = s.pos;
    MoveList& list = frame.moveList;

    if (pos.pieceTotal >= NULL_MOVE_MIN_PIECES && frame.depth >= NULL_MOVE_MIN_DEPTH &&
        frame.beta <= MATE_SCORE) {
        // The table's move is most often tried next, after the null move's subtree: its child's
        // slot loads meanwhile. Only read here; the move tried is read again below.
        uint32_t key;
        if (frame.depth > 1 && indexKeyAfterMove(pos, s.table.bestMove(pos.keys), key))
            s.table.prefetch(key);
        pos.stackTop->move = NULL_MOVE;
        frame.stage = MoveStage::Null;
        if (tryNullMove<Polls>(s, frame) == MoveLoop::Cutoff) return MoveLoop::Cutoff;
    }

    list.count = 0;
    LazyMoves lazy;

    // The offered line and the table's move come from outside the generators: each is tried
    // only when the position has it.
    const Move principal = frame.parentLine[s.ply];
    if (principal != NO_MOVE && fitsPosition(pos, principal)) {
        if (tryAt<Polls>(s, frame, principal, MoveStage::Principal) == MoveLoop::Cutoff)
            return MoveLoop::Cutoff;
        generateUpTo(pos, list, lazy, (principal & MOVE_TACTICAL_BITS) == 0);
        strikeOut(list, principal);
    }

    // not compared with the principal-variation move
    if (frame.depth > 0) {
        const Move hashMove = s.table.bestMove(pos.keys);
        if (hashMove != NULL_MOVE && hashMove != NO_MOVE &&
            (pos.board[moveFrom(hashMove)].piece == movedPiece(hashMove) ||
             (hashMove & MOVE_PROMOTION)) &&
            fitsPosition(pos, hashMove)) {
            if (tryAt<Polls>(s, frame, hashMove, MoveStage::Hash) == MoveLoop::Cutoff)
                return MoveLoop::Cutoff;
            generateUpTo(pos, list, lazy, (hashMove & MOVE_TACTICAL_BITS) == 0);
            strikeOut(list, hashMove);
        }
    }

    generateUpTo(pos, list, lazy, false);
    const int quietStart = lazy.quietStart;
    const Move previous = (pos.stackTop - 1)->move;
    if (previous & MOVE_TACTICAL_BITS) {
        const Square target = moveTo(previous);
        for (int i = 0; i < quietStart; ++i) {
            const Move move = list.moves[i];
            if ((move & MOVE_TACTICAL_BITS) && moveTo(move) == target &&
                tryEntry<Polls>(s, frame, i, MoveStage::Capture) == MoveLoop::Cutoff)
                return MoveLoop::Cutoff;
        }
    }
    for (int i = 0; i < quietStart; ++i)
        if ((list.moves[i] & MOVE_TACTICAL_BITS) &&
            tryEntry<Polls>(s, frame, i, MoveStage::Capture) == MoveLoop::Cutoff)
            return MoveLoop::Cutoff;

    if (frame.depth <= 0) return MoveLoop::Continue;

    // Killers are never tactical, so they are looked for behind the tactical moves. A deeper
    // node may push into this ply's list while one is searched.
    generateUpTo(pos, list, lazy, true);
    const Move* killers = s.killers.slots[s.ply];
    for (int k = 0; k < KILLER_SLOTS;) {
        const Move killer = killers[k];
        // pushes fill the lists from the front, so the first empty slot ends the used part
        if (killer == NO_MOVE) break;
        if (pos.board[moveFrom(killer)].piece != movedPiece(killer)) {
            ++k;
            continue;
        }
        const int index = findMove(list, quietStart, killer);
        if (index == list.count) {
            ++k;
            continue;
        }
        if (tryEntry<Polls>(s, frame, index, MoveStage::Killer) == MoveLoop::Cutoff)
            return MoveLoop::Cutoff;
        k = killers[k] == killer ? k + 1 : 0;
    }

    // the tactical moves have all been tried
    if (s.shared.deferBusyMoves && frame.depth >= DEFER_DEPTH)
        return tryRestDeferringBusy<Polls>(s, frame, quietStart);
    for (int i = quietStart; i < list.count; ++i)
        if (list.moves[i] != NO_MOVE &&
            tryEntry<Polls>(s, frame, i, MoveStage::Rest) == MoveLoop::Cutoff)
            return MoveLoop::Cutoff;
    return MoveLoop::Continue;
}

namespace {

// The last stage while helpers search: a move another thread is searching waits for a second
// pass, once one move of the node has scored.
template <typename Polls> MoveLoop tryRestDeferringBusy(Search& s, SearchFrame& frame, int first) {
    MoveList& list = frame.moveList;
    BusyMoves& busy = s.shared.busyMoves;
    bool deferred = false;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = first; i < list.count; ++i) {
            const Move move = list.moves[i];
            if (move == NO_MOVE) continue;
            if (pass == 0 && frame.best > -MATE_BOUND && moveIsBusy(busy, s.pos, move)) {
                deferred = true;
                continue;
            }
            markBusy(busy, s.pos, move);
            const MoveLoop result = tryEntry<Polls>(s, frame, i, MoveStage::Rest);
            clearBusy(busy, s.pos, move);
            if (result == MoveLoop::Cutoff) return MoveLoop::Cutoff;
        }
        if (!deferred) break;
    }
    return MoveLoop::Continue;
}

inline bool passesWithoutTest(Search& s, SearchFrame& frame, Move move);
inline bool plainMoveIsUneventful(const Position& pos, SearchFrame& frame, Move move);
#ifdef MORVEK_SLOW_CHECKS
void slowCheckUneventfulMove(Search& s, SearchFrame& frame, MoveStackEntry* slot,
                             bool legalityUsed);
#endif

// tryMove once neither shortcut applies: makes the move and searches it.
template <typename Polls>
[[gnu::noinline]] MoveLoop searchMadeMove(Search& s, SearchFrame& frame, bool passed);

// The shortcuts settle most moves; they are inlined into the move loop, so that those moves cost
// no call of the search proper.
template <typename Polls> inline MoveLoop tryMoveInline(Search& s, SearchFrame& frame) {
    Position& pos = s.pos;
    MoveStackEntry* slot = pos.stackTop;
    const Move move = slot->move;

    // Both shortcuts need to know the move legal only when it would raise best, so the test
    // comes last; leavesKingSafe's squares are then found at most once per node.

    // A capture or promotion in quiescence that the futility test below will prune: with more
    // pieces than a recognised draw has, plus the one captured, no draw test can stop it first,
    // so all it can do is raise best to the material balance, and only when legal. That needs
    // no move on the board when best is already as high, or when the move is known to be legal.
    if (frame.depth <= 0 && (move & MOVE_TACTICAL_BITS) &&
        pos.pieceTotal > RECOGNISED_DRAW_PIECES + 1) {
        const int balanceAfter = materialGain(move) - frame.balance;
        if (balanceAfter + FUTILITY_MARGIN < frame.alpha &&
            (frame.best >= balanceAfter || passesWithoutTest(s, frame, move))) {
            const bool legalityUsed = frame.best < balanceAfter;
            if (legalityUsed) frame.best = static_cast<int16_t>(balanceAfter);
            settleWithoutMaking(pos, slot, legalityUsed);
            return MoveLoop::Continue;
        }
    }

    // A plain move that the futility test after making it would prune, at a node of positive
    // depth whose children are within FUTILITY_DEPTH. Unless it is extended or scores a draw,
    // all it can do is raise best to the balance, and only when legal; so it is settled unmade
    // when it is known to be neither, and best is as high already or the move known to be legal.
    if (frame.depth > 0 && frame.depth <= FUTILITY_DEPTH + 1 && (move & NOT_PLAIN) == 0) {
        const int balanceAfter = -frame.balance;
        if (balanceAfter + FUTILITY_MARGIN < frame.alpha &&
            plainMoveIsUneventful(pos, frame, move) &&
            (frame.best >= balanceAfter || passesWithoutTest(s, frame, move))) {
            const bool legalityUsed = frame.best < balanceAfter;
#ifdef MORVEK_SLOW_CHECKS
            if (pos.slowChecks) slowCheckUneventfulMove(s, frame, slot, legalityUsed);
#endif
            if (legalityUsed) frame.best = static_cast<int16_t>(balanceAfter);
            return MoveLoop::Continue;
        }
    }
    return searchMadeMove<Polls>(s, frame, passesWithoutTest(s, frame, move));
}

[[gnu::always_inline]] inline int extensionOf(const Search& s, const SearchFrame& frame);
inline void copyOfferedLine(const Move* from, Move* to, int first);
inline void copyFoundLine(const Move* from, Move* to, int first);

// The child searched with the window, from one ply down; at the horizon with the polls of the
// quiescence search (the same as above it, unless the clock may suspend).
template <typename Polls>
inline int searchChild(Search& s, SearchFrame& frame, int alpha, int beta, int childDepth,
                       int balanceAfter) {
    if constexpr (!std::is_same_v<HorizonPolls<Polls>, Polls>) {
        if (childDepth <= 0)
            return -searchNode<HorizonPolls<Polls>>(s, alpha, beta, childDepth, balanceAfter,
                                                    frame.line);
    }
    return -searchNode<Polls>(s, alpha, beta, childDepth, balanceAfter, frame.line);
}

template <typename Polls>
inline void searchHalfDepthFirst(Search& s, SearchFrame& frame, int alpha, int beta, int childDepth,
                                 int balanceAfter) {
    if (childDepth > HALF_DEPTH_FIRST_ABOVE)
        searchNode<Polls>(s, alpha, beta, childDepth / 2, balanceAfter, frame.line);
}

template <typename Polls> MoveLoop searchMadeMove(Search& s, SearchFrame& frame, bool passed) {
    Position& pos = s.pos;
    MoveStackEntry* slot = pos.stackTop;
    const Move move = slot->move;
    makeMove(pos, slot);
    // Only a child of positive depth probes the table. At depth 2 and more every child does, and
    // the tests below hide the load; at depth 1 only an extended move's child does.
    if (frame.depth > 1) s.table.prefetch(pos.keys.indexKey);
    if (!moverKingIsSafe(pos, passed)) return takeBack(pos, slot, MoveLoop::Continue);

    // draw by history or by a recognised ending: scores 0 without a search
    if (isDrawByHistory(pos) || isRecognizedDraw(pos)) {
        if (pollSearchLimits<Polls>(s)) return takeBack(pos, slot, MoveLoop::Cutoff);
        if (frame.best < 0) frame.best = 0;
        if (frame.alpha < 0) {
            frame.parentLine[s.ply] = move;
            frame.parentLine[s.ply + 1] = NO_MOVE;
            if (frame.beta <= 0) return takeBack(pos, slot, MoveLoop::Cutoff);
            frame.alpha = 0;
        }
        return takeBack(pos, slot, MoveLoop::Continue);
    }

    const int balanceAfter = materialGain(move) - frame.balance;
    const int extension = frame.depth > 0 ? extensionOf(s, frame) : 0; // none in quiescence
    const int childDepth = frame.depth + extension - 1;
    if (frame.depth == 1 && childDepth > 0) s.table.prefetch(pos.keys.indexKey);

    // futility: the material balance stands in for the score
    if (childDepth <= FUTILITY_DEPTH && extension == 0 &&
        balanceAfter + FUTILITY_MARGIN < frame.alpha) {
        if (frame.best < balanceAfter) frame.best = static_cast<int16_t>(balanceAfter);
        return takeBack(pos, slot, MoveLoop::Continue);
    }

    if (s.ply > MAX_PLY - 1) return takeBack(pos, slot, MoveLoop::Continue);

    // zero-window scout once a move has scored at a node with an open window
    if (frame.best > -MATE_BOUND && frame.beta - frame.alpha != 1) {
        const int score = oneDeeper(s, [&] {
            frame.line[s.ply] = NO_MOVE;
            searchHalfDepthFirst<Polls>(s, frame, -frame.alpha - 1, -frame.alpha, childDepth,
                                        balanceAfter);
            return searchChild<Polls>(s, frame, -frame.alpha - 1, -frame.alpha, childDepth,
                                      balanceAfter);
        });
        if (score <= frame.alpha) return takeBack(pos, slot, MoveLoop::Continue);
    }

    // full window
    const int score = oneDeeper(s, [&] {
        if (s.ply > s.selDepth) s.selDepth = s.ply;
        if (frame.stage == MoveStage::Principal) {
            // offer the child the rest of the old principal variation
            copyOfferedLine(frame.parentLine, frame.line, s.ply);
        } else {
            frame.line[s.ply] = NO_MOVE;
            searchHalfDepthFirst<Polls>(s, frame, -frame.beta, -frame.alpha, childDepth,
                                        balanceAfter);
        }
        return searchChild<Polls>(s, frame, -frame.beta, -frame.alpha, childDepth, balanceAfter);
    });

    if (pollSearchLimits<Polls>(s)) return takeBack(pos, slot, MoveLoop::Cutoff);
    if (frame.best < score) frame.best = static_cast<int16_t>(score);
    if (frame.stage == MoveStage::Principal || frame.alpha < frame.best) {
        copyFoundLine(frame.line, frame.parentLine, s.ply + 1);
        frame.parentLine[s.ply] = move;
    }
    if (frame.best >= frame.beta) return takeBack(pos, slot, MoveLoop::Cutoff);
    if (frame.best > frame.alpha) frame.alpha = frame.best;
    return takeBack(pos, slot, MoveLoop::Continue);
}

} // namespace

MoveLoop tryMove(Search& s, SearchFrame& frame) {
    return tryMoveInline<TimedPolls>(s, frame);
}

template <typename Polls> MoveLoop tryNullMove(Search& s, SearchFrame& frame) {
    Position& pos = s.pos;
    MoveStackEntry* slot = pos.stackTop;

    makeMove(pos, slot);
    // the child searches at depth - NULL_MOVE_REDUCTION
    if (frame.depth > NULL_MOVE_REDUCTION) s.table.prefetch(pos.keys.indexKey);
    if (!moverKingIsSafe(pos)) return takeBack(pos, slot, MoveLoop::Continue);
    if (s.ply > MAX_PLY - 1) return takeBack(pos, slot, MoveLoop::Continue);

    const int score = oneDeeper(s, [&] {
        frame.line[s.ply] = NO_MOVE;
        return searchChild<Polls>(s, frame, -frame.beta, -frame.beta + 1,
                                  frame.depth - NULL_MOVE_REDUCTION, -frame.balance);
    });

    if (score >= frame.beta) {
        frame.best = frame.beta;
        return takeBack(pos, slot, MoveLoop::Cutoff);
    }
    return takeBack(pos, slot, MoveLoop::Continue);
}

// ---------------------------------------------------------------------------------------------
// The tests the search asks of a node and of a move.

int standPat(const Position& pos, int alpha, int beta, int balance) {
    int endingScore = 0;
    if (scoreKnownEnding(pos, endingScore)) return endingScore;

    const int material = -balance;
    if (material - LAZY_MARGIN >= beta) return beta;
    if (material + LAZY_MARGIN <= alpha) return alpha;
    return clampStaticScore(material + evaluatePosition(pos));
}

int materialGain(Move move) {
    if ((move & MOVE_TACTICAL_BITS) == 0) return 0;
    int gain = PieceValue[capturedPiece(move)];
    if (move & MOVE_EN_PASSANT) gain += PieceValue[PAWN];
    if (move & MOVE_PROMOTION) gain += PieceValue[movedPiece(move)] - PieceValue[PAWN];
    return gain;
}

namespace {

// The tables' value of a node that a capture or pawn move has just reached (so that its
// fifty-move count is zero), when they show it won or lost; a draw goes on to be searched.
bool probeTablebases(Search& s, int depth, int& score) {
    const Position& pos = s.pos;
    const SearchShared& shared = s.shared;
    const SearchLimits& limits = shared.limits;
    if (!isZeroingMove((pos.stackTop - 1)->move)) return false;
    if (pos.pieceTotal == limits.tablebasePieces && depth < limits.tablebaseProbeDepth)
        return false;
    if (shared.tablebases == nullptr || keepsCastlingRight(pos)) return false;
    const WdlResult wdl = shared.tablebases->probeWdl(pos, limits.tablebaseRule50 != 0);
    if (wdl == WdlResult::Failed) return false;
    s.shared.tablebaseHits.fetch_add(1, std::memory_order_relaxed);
    if (wdl == WdlResult::Draw) return false;
    score = wdl == WdlResult::Win ? TABLEBASE_WIN - s.ply : s.ply - TABLEBASE_WIN;
    return true;
}

// One of moveExtension's reasons, which a plain move can have too.
inline bool pushesPawnToSeventh(Move move, Colour mover) {
    return movedPiece(move) == PAWN && relativeRank(moveTo(move), mover) == 6;
}

// moveExtension's test, forced inline into tryMove, which asks it for every move it makes. The
// move is on the board: its mover is otherSide.
[[gnu::always_inline]] inline int extensionOf(const Search& s, const SearchFrame& frame) {
    if (frame.depth <= 0) return 0;
    const Position& pos = s.pos;
    const Move move = pos.stackTop->move;
    const Move previous = (pos.stackTop - 1)->move;

    // recapture on the square of the previous capture or promotion
    if (moveTo(move) == moveTo(previous) && (previous & MOVE_TACTICAL_BITS) != 0) return 1;
    if (pushesPawnToSeventh(move, pos.otherSide())) return 1;
    if ((move & MOVE_PROMOTION) && movedPiece(move) == QUEEN) return 1;
    return isSquareAttacked(pos, pos.otherSide(), kingSquare(pos, pos.sideToMove)) ? 1 : 0;
}

// Called before the move is made: whether leavesKingSafe passes it. The root's moves are tried
// without searchNode and always take the full test.
inline bool passesWithoutTest(Search& s, SearchFrame& frame, Move move) {
    if (s.ply == 0) return false;
    if (!frame.exposingKnown) {
        const Position& pos = s.pos;
        frame.exposing = exposingSquares(pos, pos.otherSide(), kingSquare(pos, pos.sideToMove));
        frame.exposingKnown = true;
    }
    return leavesKingSafe(move, frame.exposing);
}

// Called before the plain move is made at a node of depth 1 to FUTILITY_DEPTH + 1: whether, made,
// it would neither check nor push a pawn to the seventh (no extension), nor repeat or end the
// reversible plies. A plain move keeps the pieces, and so a recognised draw, as they were.
inline bool plainMoveIsUneventful(const Position& pos, SearchFrame& frame, Move move) {
    if (pushesPawnToSeventh(move, pos.sideToMove) || pos.pieceTotal <= RECOGNISED_DRAW_PIECES)
        return false;
    if (!frame.checkSquaresKnown) {
        findCheckSquares(pos, frame.checkSquares, pos.sideToMove, kingSquare(pos, pos.otherSide()));
        frame.checkSquaresKnown = true;
    }
    if (mayGiveCheck(move, frame.checkSquares)) return false;
    return !isDrawByHistoryWith(pos, checkKeyAfterPlainMove(pos, move));
}

#ifdef MORVEK_SLOW_CHECKS
// Makes the move settled without making it and confirms what plainMoveIsUneventful said of it,
// and when the settling relied on it, that leavesKingSafe was right to pass it.
void slowCheckUneventfulMove(Search& s, SearchFrame& frame, MoveStackEntry* slot,
                             bool legalityUsed) {
    Position& pos = s.pos;
    makeMove(pos, slot);
    if (legalityUsed) slowCheckPassedMove(pos);
    const bool extended = moveExtension(s, frame) != 0;
    const bool draw = isDrawByHistory(pos) || isRecognizedDraw(pos);
    unmakeMove(pos, slot);
    if (!extended && !draw) return;
    std::fprintf(stderr, "plain move %06x settled without making it: %s\n", slot->move,
                 extended ? "it is extended" : "it draws");
    std::abort();
}
#endif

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

} // namespace

int moveExtension(const Search& s, const SearchFrame& frame) {
    return extensionOf(s, frame);
}

// The engine's one instantiation; the quiescence search's, where there is one, is made above.
template int searchNode<TimedPolls>(Search& s, int alpha, int beta, int depth, int balance,
                                    Move* parentLine);
template MoveLoop searchMoves<TimedPolls>(Search& s, SearchFrame& frame);
template MoveLoop tryNullMove<TimedPolls>(Search& s, SearchFrame& frame);
