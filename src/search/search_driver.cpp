#include "search/search_driver.h"

#include <algorithm>
#include <mutex>

#include "board/make_move.h"
#include "board/move_text.h"
#include "eval/evaluation.h"
#include "search/busy_moves.h"
#include "search/helper_threads.h"
#include "search/killers.h"
#include "search/root_moves.h"
#include "search/search_limits.h"
#include "search/search_output.h"
#include "search/search_report.h"

namespace {

constexpr int ASPIRATION = 128;
// A lead of at least this much after an early iteration makes the best move an easy one.
constexpr int EASY_LEAD = 383;
inline SearchFrame& rootFrame() {
    return searchFrames[0];
}

// Searches the move in the root slot with the window; 0 once a stop was requested, and the
// interrupted result is then not to be used.
int searchRootMove(int alpha, int beta) {
    rootFrame().best = -MATE_SCORE;
    rootFrame().alpha = static_cast<int16_t>(alpha);
    rootFrame().beta = static_cast<int16_t>(beta);
    tryMove(rootFrame());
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

// How an iteration ended: stopped (its result not to be used), complete, or given up by a
// helper because another thread has completed it meanwhile.
constexpr int ITERATION_STOPPED = 0;
constexpr int ITERATION_COMPLETE = 1;
constexpr int ITERATION_ABANDONED = 2;

// One iteration over the root list.
int searchIteration() {
    rootFrame().depth = static_cast<int16_t>(iterationDepth);
    int alpha = rootMoves[0].score - ASPIRATION;
    int beta = rootMoves[0].score + ASPIRATION;
    reportInfo(0);

    for (int i = 0; i < rootMoveCount; ++i) {
        RootMove& entry = rootMoves[i];
        if (entry.score < -MATE_BOUND) continue; // lost by force
        // A helper goes on to a deeper iteration once another thread has completed this one;
        // between root moves no node is left half searched.
        if (isHelperThread && i > 0 &&
            deepestCompletedDepth.load(std::memory_order_relaxed) >= iterationDepth)
            return ITERATION_ABANDONED;

        position.stackTop->move = entry.move;
        rootFrame().parentLine = entry.line;
        if (reportsEnabled && !isHelperThread)
            sendSearchLine("info currmove %s currmovenumber %d", moveToText(entry.move), i + 1);
        if (iterationDepth <= 3) {
            alpha = -INFINITE_SCORE;
            beta = INFINITE_SCORE;
        }

        if (i == 0) {
            for (;;) {
                if (!searchRootMove(alpha, beta)) return ITERATION_STOPPED;
                entry.score = rootFrame().best;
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

        if (!searchRootMove(alpha, beta)) return ITERATION_STOPPED;
        entry.score = rootFrame().best;
        if (entry.score >= beta) {
            // a later move fails high: show it while its re-search runs
            showReportedRoot(&entry);
            reportInfo(1);
            easyMove = 0;
            if (!searchRootMove(alpha, INFINITE_SCORE)) return ITERATION_STOPPED;
            entry.score = rootFrame().best;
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
    return ITERATION_COMPLETE;
}

} // namespace

int stopAfterIteration() {
    const int best = rootMoves[0].score;
    const SearchLimits& limits = searchState.limits;
    if (isMateScore(best)) return 1;
    if (limits.depthLimit > 0 && iterationDepth >= limits.depthLimit) return 1;
    if (searchState.infiniteSearch.load(std::memory_order_acquire)) return 0;
    // depth or nodes alone: only the limits end the search
    if (!limits.clockLimited && limits.moveTimeMs == 0) return 0;

    // a fixed move time replaces the clock's between-iteration rules
    const bool byClock = limits.clockLimited != 0;
    const uint32_t elapsed = searchElapsedMs();
    const int64_t limit = limits.timeLimitMs;
    if (byClock && elapsed > static_cast<uint32_t>(2 * limit / 3)) return 1;
    if (iterationDepth <= 2) return 0;
    int alive = 0;
    for (int i = 0; i < rootMoveCount; ++i)
        if (rootMoves[i].score > -MATE_BOUND) ++alive;
    if (alive <= 1) return 1;
    if (!easyMove) return 0;
    if (byClock && elapsed > static_cast<uint32_t>(limit / 10)) return 1;
    return 0;
}

namespace {

// The root as every searching thread starts it: the root slot, the root frame, the killers and
// the legal root moves.
void prepareRoot() {
    ply = 0;
    position.stackTop = &position.moveStack[ROOT_SLOT];
    rootFrame().stage = 1;
    rootFrame().balance = static_cast<int16_t>(clampStaticScore(-materialBalance()));
    clearKillerLists();
    generateRootMoves();
    iterationDepth = 1;
}

// The deepest iteration a helper has completed in the current search: its best move's score
// and line. Helpers write it under resultMutex once per iteration; the main thread reads it
// after the helpers have ended. Made once and never destroyed, as the pool's own.
struct HelperResult {
    int depth; // 0 while no helper has completed an iteration
    int32_t score;
    Move line[LINE_LENGTH];
};
std::mutex& resultMutex = *new std::mutex;
HelperResult deepestHelperResult;

void offerHelperResult() {
    // "go depth N" is answered from depth N at most, whoever got deeper
    const int limit = searchState.limits.depthLimit;
    if (limit > 0 && iterationDepth > limit) return;
    std::lock_guard<std::mutex> lock(resultMutex);
    if (iterationDepth <= deepestHelperResult.depth) return;
    deepestHelperResult.depth = iterationDepth;
    deepestHelperResult.score = rootMoves[0].score;
    std::copy(rootMoves[0].line, rootMoves[0].line + LINE_LENGTH, deepestHelperResult.line);
}

// The rule for the answer of a parallel search: the deepest completed iteration of any thread,
// the main thread's own when none is deeper. A helper's root move is among the main thread's,
// since both filled their lists from the same position; it moves to the front with the
// helper's score and line, and the reports show the helper's depth.
void takeDeeperHelperResult(int completedDepth) {
    const HelperResult& result = deepestHelperResult;
    if (result.depth <= completedDepth || (result.line[0] & NO_MOVE)) return;
    for (int i = 0; i < rootMoveCount; ++i) {
        if (rootMoves[i].move != result.line[0]) continue;
        std::rotate(rootMoves, rootMoves + i, rootMoves + i + 1);
        rootMoves[0].score = result.score;
        std::copy(result.line, result.line + LINE_LENGTH, rootMoves[0].line);
        iterationDepth = result.depth;
        showReportedRoot(&rootMoves[0]);
        return;
    }
}

// Iterative deepening from firstDepth. The main thread decides after each iteration whether to
// go on; a helper goes on until the stop and offers each iteration it completes. Returns the
// deepest iteration completed.
int deepen(int firstDepth, bool decides) {
    int completed = 0;
    iterationDepth = firstDepth;
    while (iterationDepth <= MAX_PLY) {
        selDepth = iterationDepth;
        const int outcome = searchIteration();
        if (outcome == ITERATION_STOPPED) break;
        if (outcome == ITERATION_COMPLETE) {
            completed = iterationDepth;
            raiseCompletedDepth(iterationDepth);
            if (!decides) offerHelperResult();
        }
        if (stopIsRequested()) break;
        if (iterationDepth <= 3) {
            sortRootMoves(0, rootMoveCount - 1);
            easyMove =
                rootMoveCount >= 2 && rootMoves[0].score - rootMoves[1].score > EASY_LEAD ? 1 : 0;
            publishBestMove();
        }
        if (decides && stopAfterIteration()) break;
        ++iterationDepth;
        // No thread repeats an iteration another has completed: the table already holds it.
        // With one thread the deepest completed is the one just run. Past a depth limit there
        // is nothing left to help with.
        const int deepest = deepestCompletedDepth.load(std::memory_order_relaxed);
        if (iterationDepth <= deepest) iterationDepth = deepest + 1;
        const int limit = searchState.limits.depthLimit;
        if (limit > 0 && iterationDepth > limit) iterationDepth = limit;
    }
    // after all 62 iterations the final report shows the last one run, not one beyond it
    if (iterationDepth > MAX_PLY) iterationDepth = MAX_PLY;
    return completed;
}

// A helper's search, on its own copy of the root: half of the helpers start one iteration
// deeper, so that the threads are not all in the same iteration and some of the table entries
// reach ahead of the main thread.
void helperSearch(int index) {
    nodeCount = NodeCount{0, 0};
    prepareRoot();
    reportedRoot = &rootMoves[0];
    if (rootMoveCount > 0) deepen(1 + (index + 1) % 2, false);
}

} // namespace

void runSearch(const SearchLimits& limits, void (*started)()) {
    startSearchCount(limits);
    prepareRoot();
    // the answer exists before the reader can be asked for it
    showReportedRoot(&rootMoves[0]);
    if (started != nullptr) started();

    if (limits.threads <= 1) {
        deepen(1, true);
        return;
    }
    deepestHelperResult.depth = 0; // no helper searches yet
    deferBusyMoves = 1;
    const int helpers = startHelpers(limits.threads - 1, helperSearch);
    const int completed = deepen(1, true);
    if (helpers > 0) {
        // The main thread has its result; the same flag that stops it ends the helpers.
        searchState.stopRequested.store(1, std::memory_order_release);
        waitForHelpers();
        takeDeeperHelperResult(completed);
    }
    deferBusyMoves = 0;
}
