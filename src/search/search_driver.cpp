#include "search/search_driver.h"

#include <algorithm>
#include <mutex>

#include "board/make_move.h"
#include "eval/evaluation.h"
#include "search/node_search.h"
#include "search/root_choice.h"
#include "search/root_moves.h"
#include "search/search_report.h"

namespace {

constexpr int ASPIRATION = 128;
// A lead of at least this much after an early iteration makes the best move an easy one.
constexpr int EASY_LEAD = 383;
// Searches the move in the root slot with the window; 0 once a stop was requested, and the
// interrupted result is then not to be used.
int searchRootMove(Search& s, int alpha, int beta) {
    SearchFrame& root = s.frames[0];
    root.best = -MATE_SCORE;
    root.alpha = static_cast<int16_t>(alpha);
    root.beta = static_cast<int16_t>(beta);
    tryMove(s, root);
    return s.stopIsRequested() ? 0 : 1;
}

// Moves entry index to the front, the entries before it one place back in their order.
void rotateToFront(Search& s, int index) {
    RootMove* rootMoves = s.rootMoves;
    const RootMove entry = rootMoves[index];
    std::copy_backward(rootMoves, rootMoves + index, rootMoves + index + 1);
    rootMoves[0] = entry;
}

void showReportedRoot(Search& s, RootMove* entry) {
    s.reportedRoot = entry;
    publishBestMove(s);
}

// How an iteration ended: stopped (its result not to be used), complete, or given up by a
// helper because another thread has completed it meanwhile.
constexpr int ITERATION_STOPPED = 0;
constexpr int ITERATION_COMPLETE = 1;
constexpr int ITERATION_ABANDONED = 2;

// One iteration over the root list.
int searchIteration(Search& s) {
    RootMove* rootMoves = s.rootMoves;
    const int iterationDepth = s.iterationDepth;
    s.frames[0].depth = static_cast<int16_t>(iterationDepth);
    int alpha = rootMoves[0].score - ASPIRATION;
    int beta = rootMoves[0].score + ASPIRATION;
    reportIteration(s, ScoreBound::Exact);

    for (int i = 0; i < s.rootMoveCount; ++i) {
        RootMove& entry = rootMoves[i];
        if (entry.score < -MATE_BOUND) continue; // lost by force
        // A helper goes on to a deeper iteration once another thread has completed this one;
        // between root moves no node is left half searched.
        if (s.isHelper && i > 0 &&
            s.shared.deepestCompletedDepth.load(std::memory_order_relaxed) >= iterationDepth)
            return ITERATION_ABANDONED;

        s.pos.stackTop->move = entry.move;
        s.frames[0].parentLine = entry.line;
        if (s.sink != nullptr && !s.isHelper) s.sink->currentMove({entry.move, i + 1});
        if (iterationDepth <= 3) {
            alpha = -INFINITE_SCORE;
            beta = INFINITE_SCORE;
        }

        if (i == 0) {
            for (;;) {
                if (!searchRootMove(s, alpha, beta)) return ITERATION_STOPPED;
                entry.score = s.frames[0].best;
                if (entry.score <= alpha) {
                    reportIteration(s, ScoreBound::Upper);
                    s.easyMove = 0;
                    alpha = -INFINITE_SCORE;
                } else if (entry.score >= beta) {
                    reportIteration(s, ScoreBound::Lower);
                    beta = INFINITE_SCORE;
                } else {
                    reportIteration(s, ScoreBound::Exact);
                    alpha = entry.score;
                    beta = std::min(beta, entry.score + ASPIRATION);
                    break;
                }
            }
            continue;
        }

        if (!searchRootMove(s, alpha, beta)) return ITERATION_STOPPED;
        entry.score = s.frames[0].best;
        if (entry.score >= beta) {
            // a later move fails high: show it while its re-search runs
            showReportedRoot(s, &entry);
            reportIteration(s, ScoreBound::Lower);
            s.easyMove = 0;
            if (!searchRootMove(s, alpha, INFINITE_SCORE)) return ITERATION_STOPPED;
            entry.score = s.frames[0].best;
            showReportedRoot(s, &rootMoves[0]);
            if (entry.score <= alpha) reportIteration(s, ScoreBound::Exact);
        }
        if (entry.score > rootMoves[0].score) {
            alpha = entry.score;
            if (beta <= entry.score) beta = entry.score + 1;
            rotateToFront(s, i);
            reportIteration(s, ScoreBound::Exact);
        }
    }
    return ITERATION_COMPLETE;
}

// Moves entry index to slot first, the entries between one place back in their order.
void rotateToSlot(Search& s, int first, int index) {
    RootMove* rootMoves = s.rootMoves;
    std::rotate(rootMoves + first, rootMoves + index, rootMoves + index + 1);
}

// One iteration that finds the best lineCount root moves one after another: line p searches
// the moves from slot p on, those not chosen yet, around its own score of the last iteration,
// and ends with the best of them in slot p. Reports nothing on the way: a line is only shown
// complete. Line 1 is searched as a single line is, and the answer follows it the same way.
int searchLinesIteration(Search& s, int lineCount) {
    RootMove* rootMoves = s.rootMoves;
    const int iterationDepth = s.iterationDepth;
    s.frames[0].depth = static_cast<int16_t>(iterationDepth);
    for (int p = 0; p < lineCount; ++p) {
        const int previous =
            p < s.completedLineCount ? s.completedLines[p].score : rootMoves[p].score;
        int alpha = previous - ASPIRATION;
        int beta = previous + ASPIRATION;
        for (int i = p; i < s.rootMoveCount; ++i) {
            RootMove& entry = rootMoves[i];
            if (entry.score < -MATE_BOUND) continue; // lost by force
            s.pos.stackTop->move = entry.move;
            s.frames[0].parentLine = entry.line;
            if (s.sink != nullptr) s.sink->currentMove({entry.move, i + 1});
            if (iterationDepth <= 3) {
                alpha = -INFINITE_SCORE;
                beta = INFINITE_SCORE;
            }

            if (i == p) {
                for (;;) {
                    if (!searchRootMove(s, alpha, beta)) return ITERATION_STOPPED;
                    entry.score = s.frames[0].best;
                    if (entry.score <= alpha) {
                        if (p == 0) s.easyMove = 0;
                        alpha = -INFINITE_SCORE;
                    } else if (entry.score >= beta) {
                        beta = INFINITE_SCORE;
                    } else {
                        alpha = entry.score;
                        beta = std::min(beta, entry.score + ASPIRATION);
                        break;
                    }
                }
                if (p == 0) publishBestMove(s);
                continue;
            }

            if (!searchRootMove(s, alpha, beta)) return ITERATION_STOPPED;
            entry.score = s.frames[0].best;
            if (entry.score >= beta) {
                // while line 1's new best is re-searched, a stop answers with it
                if (p == 0) showReportedRoot(s, &entry);
                if (p == 0) s.easyMove = 0;
                if (!searchRootMove(s, alpha, INFINITE_SCORE)) return ITERATION_STOPPED;
                entry.score = s.frames[0].best;
                if (p == 0) showReportedRoot(s, &rootMoves[0]);
            }
            if (entry.score > rootMoves[p].score) {
                alpha = entry.score;
                if (beta <= entry.score) beta = entry.score + 1;
                rotateToSlot(s, p, i);
                if (p == 0) publishBestMove(s);
            }
        }
    }
    // A later line may score above an earlier one where the search is unsteady: best first.
    sortRootMoves(s, 0, lineCount - 1);
    reportCompletedLines(s, lineCount);
    return ITERATION_COMPLETE;
}

} // namespace

int stopAfterIteration(const Search& s) {
    const int best = s.rootMoves[0].score;
    const SearchLimits& limits = s.shared.limits;
    if (isMateScore(best)) return 1;
    if (limits.depthLimit > 0 && s.iterationDepth >= limits.depthLimit) return 1;
    if (s.shared.infiniteSearch.load(std::memory_order_acquire)) return 0;
    // depth or nodes alone: only the limits end the search
    if (!limits.clockLimited && limits.moveTimeMs == 0) return 0;

    // a fixed move time replaces the clock's between-iteration rules
    const bool byClock = limits.clockLimited != 0;
    const uint32_t elapsed = searchElapsedMs(s.shared);
    const int64_t limit = limits.timeLimitMs;
    if (byClock && elapsed > static_cast<uint32_t>(2 * limit / 3)) return 1;
    if (s.iterationDepth <= 2) return 0;
    int alive = 0;
    for (int i = 0; i < s.rootMoveCount; ++i)
        if (s.rootMoves[i].score > -MATE_BOUND) ++alive;
    if (alive <= 1) return 1;
    if (!s.easyMove) return 0;
    if (byClock && elapsed > static_cast<uint32_t>(limit / 10)) return 1;
    return 0;
}

namespace {

// The root as every searching thread starts it: the root slot, the root frame, the killers and
// the legal root moves.
void prepareRoot(Search& s) {
    s.ply = 0;
    s.pos.stackTop = &s.pos.moveStack[ROOT_SLOT];
    SearchFrame& root = s.frames[0];
    root.stage = MoveStage::Principal;
    root.balance = static_cast<int16_t>(clampStaticScore(-materialBalance(s.pos)));
    s.killers.clear();
    s.completedLineCount = 0;
    s.chosenLine.line[0] = NO_MOVE;
    generateRootMoves(s);
    s.iterationDepth = 1;
}

void offerHelperResult(Search& s) {
    SearchShared& shared = s.shared;
    // "go depth N" is answered from depth N at most, whoever got deeper
    const int limit = shared.limits.depthLimit;
    if (limit > 0 && s.iterationDepth > limit) return;
    std::lock_guard<std::mutex> lock(shared.resultMutex);
    HelperResult& result = shared.deepestHelperResult;
    if (s.iterationDepth <= result.depth) return;
    result.depth = s.iterationDepth;
    result.score = s.rootMoves[0].score;
    std::copy(s.rootMoves[0].line, s.rootMoves[0].line + LINE_LENGTH, result.line);
}

// The rule for the answer of a parallel search: the deepest completed iteration of any thread,
// the main thread's own when none is deeper. A helper's root move is among the main thread's,
// since both filled their lists from the same position; it moves to the front with the
// helper's score and line, and the reports show the helper's depth.
void takeDeeperHelperResult(Search& s, int completedDepth) {
    const HelperResult& result = s.shared.deepestHelperResult;
    if (result.depth <= completedDepth || (result.line[0] & NO_MOVE)) return;
    RootMove* rootMoves = s.rootMoves;
    for (int i = 0; i < s.rootMoveCount; ++i) {
        if (rootMoves[i].move != result.line[0]) continue;
        std::rotate(rootMoves, rootMoves + i, rootMoves + i + 1);
        rootMoves[0].score = result.score;
        std::copy(result.line, result.line + LINE_LENGTH, rootMoves[0].line);
        s.iterationDepth = result.depth;
        showReportedRoot(s, &rootMoves[0]);
        return;
    }
}

// Iterative deepening from firstDepth. The main thread decides after each iteration whether to
// go on; a helper goes on until the stop and offers each iteration it completes. Returns the
// deepest iteration completed.
int deepen(Search& s, int firstDepth, bool decides) {
    SearchShared& shared = s.shared;
    int completed = 0;
    s.iterationDepth = firstDepth;
    while (s.iterationDepth <= MAX_PLY) {
        s.selDepth = s.iterationDepth;
        const int wanted = s.wantedLines();
        const int outcome = wanted > 1 ? searchLinesIteration(s, std::min(wanted, s.rootMoveCount))
                                       : searchIteration(s);
        if (outcome == ITERATION_STOPPED) break;
        if (outcome == ITERATION_COMPLETE) {
            completed = s.iterationDepth;
            shared.raiseCompletedDepth(s.iterationDepth);
            if (!decides) offerHelperResult(s);
            if (decides && shared.limits.choice.lines > 1) pickRootLine(s);
        }
        if (s.stopIsRequested()) break;
        if (s.iterationDepth <= 3) {
            sortRootMoves(s, 0, s.rootMoveCount - 1);
            s.easyMove =
                s.rootMoveCount >= 2 && s.rootMoves[0].score - s.rootMoves[1].score > EASY_LEAD ? 1
                                                                                                : 0;
            publishBestMove(s);
        }
        if (decides && stopAfterIteration(s)) break;
        ++s.iterationDepth;
        // No thread repeats an iteration another has completed: the table already holds it.
        // With one thread the deepest completed is the one just run. Past a depth limit there
        // is nothing left to help with.
        const int deepest = shared.deepestCompletedDepth.load(std::memory_order_relaxed);
        if (s.iterationDepth <= deepest) s.iterationDepth = deepest + 1;
        const int limit = shared.limits.depthLimit;
        if (limit > 0 && s.iterationDepth > limit) s.iterationDepth = limit;
    }
    // after all 62 iterations the final report shows the last one run, not one beyond it
    if (s.iterationDepth > MAX_PLY) s.iterationDepth = MAX_PLY;
    return completed;
}

// A helper's search, on its own copy of the root: half of the helpers start one iteration
// deeper, so that the threads are not all in the same iteration and some of the table entries
// reach ahead of the main thread.
void helperSearch(Search& s, int index) {
    s.nodeCount = NodeCount{0, 0};
    prepareRoot(s);
    const SearchShared& shared = s.shared;
    if (shared.rootInTablebase)
        keepOnlyRootMoves(s, shared.tablebaseRootMoves, shared.tablebaseRootMoveCount);
    s.reportedRoot = &s.rootMoves[0];
    if (s.rootMoveCount > 0) deepen(s, 1 + (index + 1) % 2, false);
}

} // namespace

void runSearch(Search& main, HelperPool* helpers, const SearchLimits& limits,
               const std::function<void()>& started) {
    startSearchCount(main, limits);
    main.table.startGeneration(); // before any helper writes an entry
    prepareRoot(main);
    rankRootByTablebases(main);
    // the answer exists before the reader can be asked for it
    showReportedRoot(main, &main.rootMoves[0]);
    if (started) started();

    if (limits.threads <= 1 || helpers == nullptr) {
        deepen(main, 1, true);
        settleRootChoice(main);
        return;
    }
    SearchShared& shared = main.shared;
    shared.deepestHelperResult.depth = 0; // no helper searches yet
    shared.deferBusyMoves = true;
    const int startedHelpers = helpers->start(limits.threads - 1, main.pos, helperSearch);
    const int completed = deepen(main, 1, true);
    if (startedHelpers > 0) {
        // The main thread has its result; the same flag that stops it ends the helpers.
        shared.stopRequested.store(1, std::memory_order_release);
        helpers->wait();
        // several lines are the main thread's own: a helper's would stand beside older ones
        if (main.wantedLines() <= 1) takeDeeperHelperResult(main, completed);
    }
    settleRootChoice(main);
    shared.deferBusyMoves = false;
}
