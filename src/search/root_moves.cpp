#include "search/root_moves.h"

#include <algorithm>

#include "board/make_move.h"
#include "search/search_limits.h"
#include "support/thread_state.h"

constinit SEARCH_THREAD_LOCAL RootMove rootMoves[MAX_MOVES]{};
constinit SEARCH_THREAD_LOCAL int rootMoveCount{};
constinit SEARCH_THREAD_LOCAL RootMove* reportedRoot{};
constinit SEARCH_THREAD_LOCAL int iterationDepth{};
constinit SEARCH_THREAD_LOCAL int easyMove{};
std::atomic<uint64_t> publishedBestMove{NO_MOVE | (static_cast<uint64_t>(NO_MOVE) << 32)};

static void clearLine(Move* line) {
    std::fill(line, line + LINE_LENGTH, NO_MOVE);
}

// "searchmoves": only the named moves stay at the root, in generation order; when none of them
// is among the legal moves, all stay.
static void keepOnlySearchMoves() {
    const SearchLimits& limits = searchState.limits;
    if (limits.searchMoveCount == 0) return;
    const Move* named = limits.searchMoves;
    const Move* namedEnd = named + limits.searchMoveCount;
    int kept = 0;
    for (int i = 0; i < rootMoveCount; ++i)
        if (std::find(named, namedEnd, rootMoves[i].move) != namedEnd)
            rootMoves[kept++] = rootMoves[i];
    if (kept > 0) rootMoveCount = kept;
}

int materialBalance() {
    const int us = position.sideToMove;
    const int them = position.otherSide;
    int balance = 0;
    for (PieceCode piece = QUEEN; piece <= PAWN; ++piece)
        balance +=
            PieceValue[piece] * (position.pieceCount[us][piece] - position.pieceCount[them][piece]);
    return balance;
}

void generateRootMoves() {
    MoveList& list = searchFrames[0].moveList;
    generatePseudoLegalMoves(list);
    rootMoveCount = 0;
    forEachLegalMove(list, position.stackTop, [](Move move) {
        RootMove& entry = rootMoves[rootMoveCount++];
        entry.score = 0;
        entry.move = move;
        clearLine(entry.line);
    });
    keepOnlySearchMoves();
    if (rootMoveCount == 0) {
        rootMoves[0].score = 0;
        clearLine(rootMoves[0].line);
    }
}

void sortRootMoves(int first, int last) {
    int bound = last;
    while (bound > first) {
        int lastExchange = -1;
        for (int k = first; k < bound; ++k) {
            if (rootMoves[k + 1].score > rootMoves[k].score) {
                std::swap(rootMoves[k], rootMoves[k + 1]);
                lastExchange = k;
            }
        }
        if (lastExchange <= first) break;
        bound = lastExchange;
    }
}

void answerMoves(Move& best, Move& ponder) {
    best = NO_MOVE;
    ponder = NO_MOVE;
    if (reportedRoot == nullptr) return;
    if ((reportedRoot->line[0] & NO_MOVE) == 0) {
        best = reportedRoot->line[0];
        ponder = reportedRoot->line[1];
    } else if (rootMoveCount > 0) {
        // no line recorded yet: the first root move rather than no move at all
        best = rootMoves[0].move;
    }
}

void publishBestMove() {
    if (isHelperThread) return; // the answer is the main thread's
    Move best;
    Move ponder;
    answerMoves(best, ponder);
    publishedBestMove.store(best | (static_cast<uint64_t>(ponder) << 32),
                            std::memory_order_release);
}
