#include "search/search_driver.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "frontend/frontend_state.h"
#include "frontend/gui_output.h"
#include "support/platform.h"
#include "frontend/time_control.h"
#include "search/move_ordering.h"
#include "search/search_report.h"

RootMove rootMoves[MAX_MOVES];
int rootMoveCount;
RootMove* reportedRoot;
int iterationDepth;
int easyMove;
std::atomic<uint64_t> publishedBestMove{NO_MOVE | (static_cast<uint64_t>(NO_MOVE) << 32)};

namespace {

constexpr int ASPIRATION = 128;
// A lead of at least this much after an early iteration makes the best move an easy one.
constexpr int EASY_LEAD = 383;
// Root scores below this mark a move that loses by force.
constexpr int LOST = -31000;
constexpr int MATE_BOUND = 30999;

SearchFrame& rootFrame = searchFrames[0];

inline int stopIsRequested() {
    return searchLimits.stopRequested.load(std::memory_order_acquire);
}

void clearLine(Move* line) {
    std::fill(line, line + LINE_LENGTH, NO_MOVE);
}

// Searches the move in the root slot with the window; 0 once a stop was requested, and the
// interrupted result is then not to be used.
int searchRootMove(int alpha, int beta) {
    rootFrame.best = -MATE_SCORE;
    rootFrame.alpha = static_cast<int16_t>(alpha);
    rootFrame.beta = static_cast<int16_t>(beta);
    tryMove(rootFrame);
    return stopIsRequested() ? 0 : 1;
}

// Moves entry index to the front, the entries before it one place back in their order.
void rotateToFront(int index) {
    const RootMove entry = rootMoves[index];
    std::copy_backward(rootMoves, rootMoves + index, rootMoves + index + 1);
    rootMoves[0] = entry;
}

void showReportedRoot(RootMove* entry) {
    reportedRoot = entry;
    publishBestMove();
}

// One iteration over the root list; 0 when a stop ended it.
int searchIteration() {
    rootFrame.depth = static_cast<int16_t>(iterationDepth);
    int alpha = rootMoves[0].score - ASPIRATION;
    int beta = rootMoves[0].score + ASPIRATION;
    reportInfo(0);

    for (int i = 0; i < rootMoveCount; ++i) {
        RootMove& entry = rootMoves[i];
        if (entry.score < LOST) continue;

        position.stackTop->move = entry.move;
        rootFrame.parentLine = entry.line;
        if (reportsEnabled)
            sendToGui("info currmove %s currmovenumber %d", moveToText(entry.move), i + 1);
        if (iterationDepth <= 3) {
            alpha = -INFINITE_SCORE;
            beta = INFINITE_SCORE;
        }

        if (i == 0) {
            for (;;) {
                if (!searchRootMove(alpha, beta)) return 0;
                entry.score = rootFrame.best;
                if (entry.score <= alpha) {
                    reportInfo(-1);
                    easyMove = 0;
                    alpha = -INFINITE_SCORE;
                } else if (entry.score >= beta) {
                    reportInfo(1);
                    beta = INFINITE_SCORE;
                } else {
                    reportInfo(0);
                    alpha = entry.score;
                    beta = std::min(beta, entry.score + ASPIRATION);
                    break;
                }
            }
            continue;
        }

        if (!searchRootMove(alpha, beta)) return 0;
        entry.score = rootFrame.best;
        if (entry.score >= beta) {
            // a later move fails high: show it while its re-search runs
            showReportedRoot(&entry);
            reportInfo(1);
            easyMove = 0;
            if (!searchRootMove(alpha, INFINITE_SCORE)) return 0;
            entry.score = rootFrame.best;
            showReportedRoot(&rootMoves[0]);
            if (entry.score <= alpha) reportInfo(0);
        }
        if (entry.score > rootMoves[0].score) {
            alpha = entry.score;
            if (beta <= entry.score) beta = entry.score + 1;
            rotateToFront(i);
            reportInfo(0);
        }
    }
    return 1;
}

} // namespace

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
    MoveList& list = rootFrame.moveList;
    list.count = 0;
    rootMoveCount = 0;
    generatePromotions(list);
    generateCaptures(list);
    generateQuietMoves(list);

    MoveStackEntry* slot = position.stackTop;
    for (int i = 0; i < list.count; ++i) {
        slot->move = list.moves[i];
        makeMove(slot);
        const Square king = position.pieceList[position.sideToMove][KING][0];
        if (!isSquareAttacked(position.otherSide, king)) {
            RootMove& entry = rootMoves[rootMoveCount++];
            entry.score = 0;
            entry.move = list.moves[i];
            clearLine(entry.line);
        }
        unmakeMove(slot);
    }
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

int stopAfterIteration() {
    const int best = rootMoves[0].score;
    if (best > MATE_BOUND || best < -MATE_BOUND) return 1;
    if (searchLimits.depthLimit > 0 && iterationDepth >= searchLimits.depthLimit) return 1;
    if (searchLimits.infiniteSearch.load(std::memory_order_acquire)) return 0;
    // depth or nodes alone: only the limits end the search
    if (!searchLimits.clockLimited && searchLimits.moveTimeMs == 0) return 0;

    // a fixed move time replaces the clock's between-iteration rules
    const bool byClock = searchLimits.clockLimited != 0;
    const uint32_t elapsed = tickCount() - searchLimits.startTick;
    const int64_t limit = searchLimits.timeLimitMs;
    if (byClock && elapsed > static_cast<uint32_t>(2 * limit / 3)) return 1;
    if (iterationDepth <= 2) return 0;
    int alive = 0;
    for (int i = 0; i < rootMoveCount; ++i)
        if (rootMoves[i].score > LOST) ++alive;
    if (alive <= 1) return 1;
    if (!easyMove) return 0;
    if (byClock && elapsed > static_cast<uint32_t>(limit / 10)) return 1;
    return 0;
}

void publishBestMove() {
    Move best = NO_MOVE;
    Move ponder = NO_MOVE;
    if (reportedRoot != nullptr) {
        if ((reportedRoot->line[0] & NO_MOVE) == 0) {
            best = reportedRoot->line[0];
            ponder = reportedRoot->line[1];
        } else if (rootMoveCount > 0) {
            best = rootMoves[0].move;
        }
    }
    publishedBestMove.store(best | (static_cast<uint64_t>(ponder) << 32),
                            std::memory_order_release);
}

void handleGo() {
    const char sideLetter = "wb"[position.sideToMove];
    searchLimits.timeLimitMs = parseGoLimits(commandSlot.argumentText, sideLetter);
    parseUciLimits(commandSlot.argumentText, sideLetter);
    searchLimits.startTick = tickCount();

    ply = 0;
    position.stackTop = &position.moveStack[ROOT_SLOT];
    searchLimits.stopRequested.store(0, std::memory_order_release);
    searchLimits.nodeCountLow = 0;
    searchLimits.nodeCountHigh = 0;

    rootFrame.stage = 1;
    rootFrame.balance = static_cast<int16_t>(-materialBalance());
    clearKillerLists();
    generateRootMoves();
    iterationDepth = 1;
    // the answer exists before the reader can be asked for it
    showReportedRoot(&rootMoves[0]);

    bestMoveOwed.store(1, std::memory_order_release);
    searchRunning.store(1, std::memory_order_release);
    commandSlot.pending.store(0, std::memory_order_release);

    while (iterationDepth <= MAX_PLY) {
        selDepth = iterationDepth;
        if (!searchIteration()) break;
        if (stopIsRequested()) break;
        if (iterationDepth <= 3) {
            sortRootMoves(0, rootMoveCount - 1);
            easyMove =
                rootMoveCount >= 2 && rootMoves[0].score - rootMoves[1].score > EASY_LEAD ? 1 : 0;
            publishBestMove();
        }
        if (stopAfterIteration()) break;
        ++iterationDepth;
    }
    // after all 62 iterations the final report shows the last one run, not one beyond it
    if (iterationDepth > MAX_PLY) iterationDepth = MAX_PLY;

    searchRunning.store(0, std::memory_order_release);
}
