#include "search/node_search.h"

#include "board/attacks.h"
#include "board/make_move.h"
#include "eval/endgame_draws.h"
#include "frontend/frontend_state.h"
#include "frontend/time_control.h"
#include "search/move_ordering.h"
#include "search/quiescence.h"
#include "search/trans_table.h"

SearchFrame searchFrames[SEARCH_FRAMES];
int ply;
int selDepth;

namespace {

// Scores beyond this mark a move that has already scored at the node (mates excluded).
constexpr int SCORED = -31000;
// Futility margin: one pawn.
constexpr int FUTILITY_MARGIN = 256;

inline Square kingSquare(Colour colour) {
    return position.pieceList[colour][KING][0];
}

inline int stopIsRequested() {
    return searchLimits.stopRequested.load(std::memory_order_acquire);
}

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

} // namespace

int materialGain(Move move) {
    if ((move & MOVE_TACTICAL_BITS) == 0) return 0;
    int gain = PieceValue[capturedPiece(move)];
    if (move & MOVE_EN_PASSANT) gain += PieceValue[PAWN];
    if (move & MOVE_PROMOTION) gain += PieceValue[movedPiece(move)] - PieceValue[PAWN];
    return gain;
}

int moveExtension(SearchFrame& frame) {
    if (frame.depth <= 0) return 0;
    const Move move = position.stackTop->move;
    const Move previous = (position.stackTop - 1)->move;

    // recapture on the square of the previous capture or promotion
    if (moveTo(move) == moveTo(previous) && (previous & MOVE_TACTICAL_BITS) != 0) return 1;
    if (movedPiece(move) == PAWN && relativeRank(moveTo(move), position.sideToMove) == 6) return 1;
    if ((move & MOVE_PROMOTION) && movedPiece(move) == QUEEN) return 1;
    return isSquareAttacked(position.sideToMove, kingSquare(position.otherSide)) ? 1 : 0;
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
    frame.balance = static_cast<int16_t>(balance);
    frame.parentLine = parentLine;

    swapSides();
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

int tryMove(SearchFrame& frame) {
    MoveStackEntry* slot = position.stackTop;
    const Move move = slot->move;

    makeMove(slot);
    // Only a child of positive depth probes the table. At depth 2 and more every child does, and
    // the tests below hide the load; at depth 1 only an extended move's child does.
    if (frame.depth > 1) prefetchEntry();
    if (isSquareAttacked(position.otherSide, kingSquare(position.sideToMove)))
        return takeBack(slot, 0);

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
    const int extension = frame.depth > 0 ? moveExtension(frame) : 0; // none in quiescence
    const int childDepth = frame.depth + extension - 1;
    if (frame.depth == 1 && childDepth > 0) prefetchEntry();

    // futility: the material balance stands in for the score
    if (childDepth <= 2 && extension == 0 && balanceAfter + FUTILITY_MARGIN < frame.alpha) {
        if (frame.best < balanceAfter) frame.best = static_cast<int16_t>(balanceAfter);
        return takeBack(slot, 0);
    }

    if (ply > MAX_PLY - 1) return takeBack(slot, 0);

    // zero-window scout once a move has scored at a node with an open window
    if (frame.best > SCORED && frame.beta - frame.alpha != 1) {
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

int tryNullMove(SearchFrame& frame) {
    MoveStackEntry* slot = position.stackTop;

    makeMove(slot);
    if (frame.depth > 3) prefetchEntry(); // the child searches at depth - 3
    if (isSquareAttacked(position.otherSide, kingSquare(position.sideToMove)))
        return takeBack(slot, 0);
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
