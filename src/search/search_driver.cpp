#include "search/search_driver.h"

#include <algorithm>
#include <mutex>

#include "board/make_move.h"
#include "eval/evaluation.h"
#include "search/node_search.h"
#include "search/root_choice.h"
#include "search/root_moves.h"
#include "search/search_report.h"
#include "support/log_book.h"
#include "support/platform.h"

namespace {

constexpr int ASPIRATION = 128;
// The first iterations search every root move with the full window, and the root moves are
// sorted by their scores after each of them; the easy move is judged on them too.
constexpr int EARLY_ITERATIONS = 3;
// A lead of at least this much after an early iteration makes the best move an easy one.
constexpr int EASY_LEAD = 383;
// The iteration from which a timed search may end before its time: once a single root move is
// not lost, or, by the clock, on an easy move.
constexpr int FIRST_JUDGED_ITERATION = 3;
// Longest wait for the helpers before a search without a depth or node limit answers: they
// see the stop at their next node, and only a thread the system does not run takes longer.
constexpr uint32_t HELPER_WAIT_MS = 5;

bool logging(const SearchShared& shared) {
    return shared.debug.on();
}

// How an iteration ended: stopped (its result not to be used), complete, or given up by a
// helper because another thread has completed it meanwhile.
enum class Iteration { Stopped, Complete, Abandoned };

// Searches the move in the root slot with the window; false once a stop was requested, and the
// interrupted result is then not to be used.
bool searchRootMove(Search& s, int alpha, int beta) {
    SearchFrame& root = s.frames[0];
    root.best = -MATE_SCORE;
    root.alpha = static_cast<int16_t>(alpha);
    root.beta = static_cast<int16_t>(beta);
    tryMove(s, root);
    return !s.stopIsRequested();
}

// Moves entry index to slot first, the entries between one place back in their order.
void rotateToSlot(Search& s, int first, int index) {
    RootMove* rootMoves = s.rootMoves;
    std::rotate(rootMoves + first, rootMoves + index, rootMoves + index + 1);
}

void showReportedRoot(Search& s, RootMove* entry) {
    s.reportedRoot = entry;
    publishBestMove(s);
}

// What the search of one root slot tells on the way: a single line reports every step as an
// iteration line, several lines report only once complete; the answer follows slot 0.
struct SlotSearch {
    int first;    // the slot filled; the moves before it are placed already
    bool reports; // each step is an iteration line
    bool follows; // the answer is the move in this slot
};

// A step that may change the answer: reported as an iteration line with the bound, or, where
// the slot reports nothing, published once its score is exact.
void announce(Search& s, const SlotSearch& slot, ScoreBound bound) {
    if (slot.reports)
        reportIteration(s, bound);
    else if (slot.follows && bound == ScoreBound::Exact)
        publishBestMove(s);
}

// The first move of the slot, searched until its score falls inside the window: a fail low
// opens the window downwards, a fail high upwards. The window ends around the score.
bool searchWithinAspiration(Search& s, const SlotSearch& slot, RootMove& entry, int& alpha,
                            int& beta) {
    for (;;) {
        if (!searchRootMove(s, alpha, beta)) return false;
        entry.score = s.frames[0].best;
        if (entry.score <= alpha) {
            announce(s, slot, ScoreBound::Upper);
            if (slot.follows) s.easyMove = 0;
            alpha = -INFINITE_SCORE;
        } else if (entry.score >= beta) {
            announce(s, slot, ScoreBound::Lower);
            beta = INFINITE_SCORE;
        } else {
            announce(s, slot, ScoreBound::Exact);
            alpha = entry.score;
            beta = std::min(beta, entry.score + ASPIRATION);
            return true;
        }
    }
}

// A later move of the slot, searched with the window; one that fails high is searched again
// with the window open upwards, and while that runs the answer is the new move.
bool searchLaterMove(Search& s, const SlotSearch& slot, RootMove& entry, int alpha, int beta) {
    if (!searchRootMove(s, alpha, beta)) return false;
    entry.score = s.frames[0].best;
    if (entry.score < beta) return true;
    if (slot.follows) showReportedRoot(s, &entry);
    announce(s, slot, ScoreBound::Lower);
    if (slot.follows) s.easyMove = 0;
    if (!searchRootMove(s, alpha, INFINITE_SCORE)) return false;
    entry.score = s.frames[0].best;
    if (slot.follows) showReportedRoot(s, &s.rootMoves[slot.first]);
    if (entry.score <= alpha && slot.reports) reportIteration(s, ScoreBound::Exact);
    return true;
}

// Searches the root moves from the slot on, those not placed yet, with a window around
// previous, the slot's score of the last iteration, and ends with the best of them in the slot.
Iteration searchSlot(Search& s, const SlotSearch& slot, int previous) {
    RootMove* rootMoves = s.rootMoves;
    const int iterationDepth = s.iterationDepth;
    int alpha = previous - ASPIRATION;
    int beta = previous + ASPIRATION;
    for (int i = slot.first; i < s.rootMoveCount; ++i) {
        RootMove& entry = rootMoves[i];
        if (entry.score < -MATE_BOUND) continue; // lost by force
        // A helper goes on to a deeper iteration once another thread has completed this one;
        // between root moves no node is left half searched.
        if (s.isHelper && i > slot.first &&
            s.shared.deepestCompletedDepth.load(std::memory_order_relaxed) >= iterationDepth)
            return Iteration::Abandoned;

        s.pos.stackTop->move = entry.move;
        s.frames[0].parentLine = entry.line;
        if (s.sink != nullptr && !s.isHelper) s.sink->currentMove({entry.move, i + 1});
        if (iterationDepth <= EARLY_ITERATIONS) {
            alpha = -INFINITE_SCORE;
            beta = INFINITE_SCORE;
        }

        if (i == slot.first) {
            if (!searchWithinAspiration(s, slot, entry, alpha, beta)) return Iteration::Stopped;
            continue;
        }
        if (!searchLaterMove(s, slot, entry, alpha, beta)) return Iteration::Stopped;
        if (entry.score > rootMoves[slot.first].score) {
            alpha = entry.score;
            if (beta <= entry.score) beta = entry.score + 1;
            rotateToSlot(s, slot.first, i);
            announce(s, slot, ScoreBound::Exact);
        }
    }
    return Iteration::Complete;
}

// One iteration over the root list, for the best move alone.
Iteration searchIteration(Search& s) {
    s.frames[0].depth = static_cast<int16_t>(s.iterationDepth);
    reportIteration(s, ScoreBound::Exact);
    return searchSlot(s, {0, true, true}, s.rootMoves[0].score);
}

// One iteration that finds the best lineCount root moves one after another: line p searches
// the moves from slot p on, those not chosen yet, around its own score of the last iteration,
// and ends with the best of them in slot p. Reports nothing on the way: a line is only shown
// complete. Line 1 is searched as a single line is, and the answer follows it the same way.
Iteration searchLinesIteration(Search& s, int lineCount) {
    s.frames[0].depth = static_cast<int16_t>(s.iterationDepth);
    for (int p = 0; p < lineCount; ++p) {
        const uint32_t lineStart = logging(s.shared) ? searchElapsedMs(s.shared) : 0;
        const int previous =
            p < s.completedLineCount ? s.completedLines[p].score : s.rootMoves[p].score;
        const Iteration outcome = searchSlot(s, {p, false, p == 0}, previous);
        if (outcome != Iteration::Complete) return outcome;
        if (logging(s.shared)) {
            const uint32_t now = searchElapsedMs(s.shared);
            writeLog("Line %d of depth %d: %u ms, done at %u ms", p + 1, s.iterationDepth,
                     now - lineStart, now);
        }
    }
    // A later line may score above an earlier one where the search is unsteady: best first.
    sortRootMoves(s, 0, lineCount - 1);
    reportCompletedLines(s, lineCount);
    return Iteration::Complete;
}

} // namespace

bool stopAfterIteration(const Search& s) {
    const int best = s.rootMoves[0].score;
    const SearchLimits& limits = s.shared.limits;
    if (isMateScore(best)) return true;
    if (limits.depthLimit > 0 && s.iterationDepth >= limits.depthLimit) return true;
    if (s.shared.infiniteSearch.load(std::memory_order_acquire)) return false;
    // depth or nodes alone: only the limits end the search
    if (!limits.clockLimited && limits.moveTimeMs == 0) return false;

    // a fixed move time replaces the clock's between-iteration rules
    const bool byClock = limits.clockLimited != 0;
    const uint32_t elapsed = searchElapsedMs(s.shared);
    const int64_t limit = limits.timeLimitMs;
    if (byClock && elapsed > static_cast<uint32_t>(2 * limit / 3)) return true;
    if (s.iterationDepth < FIRST_JUDGED_ITERATION) return false;
    int alive = 0;
    for (int i = 0; i < s.rootMoveCount; ++i)
        if (s.rootMoves[i].score > -MATE_BOUND) ++alive;
    if (alive <= 1) return true;
    if (!s.easyMove) return false;
    if (byClock && elapsed > static_cast<uint32_t>(limit / 10)) return true;
    return false;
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
    // a helper still running may offer one more iteration meanwhile
    std::unique_lock<std::mutex> lock(s.shared.resultMutex);
    const HelperResult result = s.shared.deepestHelperResult;
    lock.unlock();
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
        const uint32_t iterationStart = decides && logging(shared) ? searchElapsedMs(shared) : 0;
        const Iteration outcome = wanted > 1
                                      ? searchLinesIteration(s, std::min(wanted, s.rootMoveCount))
                                      : searchIteration(s);
        if (decides && logging(shared)) {
            const uint32_t now = searchElapsedMs(shared);
            writeLog("Iteration %d: %s, %u ms, at %u ms", s.iterationDepth,
                     outcome == Iteration::Stopped ? "stopped" : "complete", now - iterationStart,
                     now);
        }
        if (outcome == Iteration::Stopped) break;
        if (outcome == Iteration::Complete) {
            completed = s.iterationDepth;
            shared.raiseCompletedDepth(s.iterationDepth);
            if (!decides) offerHelperResult(s);
            if (decides && shared.limits.choice.lines > 1) pickRootLine(s);
        }
        if (s.stopIsRequested()) break;
        if (s.iterationDepth <= EARLY_ITERATIONS) {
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

// Ends the helpers: waits for all of them after a search whose limit fixes the answer (depth,
// nodes), else for a few milliseconds at most, so that a helper the system does not run for a
// while cannot hold the answer back. One left running ends at its next node by itself.
void stopHelpers(Search& main, HelperPool& helpers) {
    SearchShared& shared = main.shared;
    // The main thread has its result; the same flag that stops it ends the helpers.
    shared.stopRequested.store(1, std::memory_order_release);
    const uint32_t waitStart = searchElapsedMs(shared);
    const SearchLimits& limits = shared.limits;
    bool ended = true;
    if (limits.depthLimit > 0 || limits.nodeLimit > 0) {
        helpers.wait();
    } else {
        ended = helpers.waitFor(HELPER_WAIT_MS);
    }
    if (logging(shared)) {
        const uint32_t now = searchElapsedMs(shared);
        writeLog("Helpers: %s after %u ms, at %u ms", ended ? "ended" : "still running",
                 now - waitStart, now);
    }
    if (ended) shared.deferBusyMoves = false;
}

} // namespace

void finishHelpers(SearchShared& shared, HelperPool* helpers) {
    if (helpers != nullptr) helpers->wait();
    shared.deferBusyMoves = false;
}

void runSearch(Search& main, HelperPool* helpers, const SearchLimits& limits,
               const std::function<void()>& started) {
    // A helper of the last search may still be ending; the wait counts against this search's time.
    const uint32_t asked = tickCount();
    finishHelpers(main.shared, helpers);
    const uint32_t waited = tickCount() - asked;
    startSearchCount(main, limits);
    main.shared.startTick = asked;
    if (logging(main.shared) && waited > 0)
        writeLog("Helpers of the last search: ended after %u ms", waited);
    if (logging(main.shared))
        writeLog("Search: time %d ms by the clock, move time %d ms, %d threads, %d lines",
                 limits.clockLimited != 0 ? limits.timeLimitMs : 0, limits.moveTimeMs,
                 limits.threads, limits.multiPv);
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
        stopHelpers(main, *helpers);
        // several lines are the main thread's own: a helper's would stand beside older ones
        if (main.wantedLines() <= 1) takeDeeperHelperResult(main, completed);
    } else {
        shared.deferBusyMoves = false;
    }
    settleRootChoice(main);
}
