#include "search/search_report.h"

#include <algorithm>

#include "board/move_fit.h"
#include "search/root_moves.h"

ShownScore shownScore(int score) {
    if (score < -MATE_BOUND) return {true, (-MATE_SCORE - score) / 2};
    if (score > MATE_BOUND) return {true, (INFINITE_SCORE - score) / 2};
    return {false, score * 100 / 256};
}

static IterationReport lineReport(const Search& s, const RootMove* reported, ScoreBound bound) {
    IterationReport report{};
    report.depth = s.iterationDepth;
    report.selDepth = s.selDepth;
    int score = reported != nullptr ? reported->score : 0;
    const SearchShared& shared = s.shared;
    // A root the tables rank shows their value unless the search has found a mate; that value
    // is exact, whichever side of the window the search fell on.
    if (shared.rootInTablebase && !isMateScore(score)) {
        score = shared.tablebaseRootScore;
        bound = ScoreBound::Exact;
    }
    report.score = shownScore(score);
    report.bound = bound;
    report.nodes = s.searchedNodes();
    report.tablebasesLoaded =
        shared.tablebases != nullptr && shared.tablebases->largestPieces() > 0;
    report.tablebaseHits = shared.tablebaseHits.load(std::memory_order_relaxed);
    report.timeMs = searchElapsedMs(s.shared);
    if (reported != nullptr)
        while (report.lineLength < SHOWN_LINE_MOVES &&
               (reported->line[report.lineLength] & NO_MOVE) == 0) {
            report.line[report.lineLength] = reported->line[report.lineLength];
            ++report.lineLength;
        }
    return report;
}

IterationReport iterationReport(const Search& s, ScoreBound bound) {
    return lineReport(s, s.reportedRoot, bound);
}

// The search tries only moves the position has, so its lines are legal; a word that a key
// collision let in would still end the line here, so that no GUI is sent a move it cannot play.
static void endLineAtIllegalMove(const Search& s, RootMove* reported) {
    if (reported == nullptr) return;
    const int legal = legalLinePrefix(s.pos, reported->line, LINE_LENGTH);
    if (legal < LINE_LENGTH) reported->line[legal] = NO_MOVE;
}

void reportIteration(Search& s, ScoreBound bound) {
    if (!s.isHelper) endLineAtIllegalMove(s, s.reportedRoot);
    publishBestMove(s);
    if (s.sink == nullptr || s.isHelper) return;
    s.sink->iteration(iterationReport(s, bound));
}

// A kept line as reported: its own depth, seldepth and number, the count of now.
static IterationReport completedLineReport(const Search& s, int index, int number) {
    IterationReport report = lineReport(s, &s.completedLines[index], ScoreBound::Exact);
    report.depth = s.completedDepth;
    report.selDepth = s.completedSelDepth;
    report.multiPv = number;
    return report;
}

void reportCompletedLines(Search& s, int lineCount) {
    for (int i = 0; i < lineCount; ++i) {
        s.completedLines[i] = s.rootMoves[i];
        endLineAtIllegalMove(s, &s.completedLines[i]);
    }
    endLineAtIllegalMove(s, s.reportedRoot);
    s.completedLineCount = lineCount;
    s.completedDepth = s.iterationDepth;
    s.completedSelDepth = s.selDepth;
    publishBestMove(s);
    if (s.sink == nullptr) return;
    for (int i = 0; i < lineCount; ++i) s.sink->iteration(completedLineReport(s, i, i + 1));
}

void reportFinalLines(Search& s) {
    const int wanted = s.wantedLines();
    if (wanted <= 1 || s.rootMoveCount == 0) {
        reportIteration(s, ScoreBound::Exact);
        return;
    }
    const Move firstMove = s.reportedRoot != nullptr ? s.reportedRoot->move : NO_MOVE;
    if (s.completedLineCount > 0 && s.completedLines[0].move == firstMove) {
        // the best move stands: the last complete iteration's lines, as they were sent
        *s.reportedRoot = s.completedLines[0];
        publishBestMove(s);
        if (s.sink == nullptr) return;
        for (int i = 0; i < s.completedLineCount; ++i)
            s.sink->iteration(completedLineReport(s, i, i + 1));
        return;
    }
    endLineAtIllegalMove(s, s.reportedRoot);
    publishBestMove(s);
    if (s.sink == nullptr) return;
    // Line 1 may come from an iteration the stop cut short, as the single line does; the
    // others stand as the last complete iteration left them, without line 1's move.
    IterationReport first = iterationReport(s, ScoreBound::Exact);
    first.multiPv = 1;
    s.sink->iteration(first);
    const int lineCount = std::min(wanted, s.rootMoveCount);
    int shown = 1;
    for (int i = 0; i < s.completedLineCount && shown < lineCount; ++i) {
        if (s.completedLines[i].move == firstMove) continue;
        ++shown;
        s.sink->iteration(completedLineReport(s, i, shown));
    }
}

void reportProgressWhenDue(Search& s) {
    const uint32_t elapsed = searchElapsedMs(s.shared);
    if (elapsed < s.nextProgressMs) return;
    s.nextProgressMs = elapsed + PROGRESS_INTERVAL_MS;
    s.sink->progress(
        {s.iterationDepth, s.selDepth, elapsed, s.searchedNodes(), s.table.fillPermille()});
}

SearchAnswer searchAnswer(const Search& s) {
    SearchAnswer answer{};
    answerMoves(s, answer.best, answer.ponder);
    return answer;
}

SearchAnswer publishedAnswer(const SearchShared& shared) {
    const auto word = shared.publishedBestMove.load(std::memory_order_acquire);
    return {static_cast<Move>(word), NO_MOVE};
}
