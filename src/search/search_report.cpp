#include "search/search_report.h"

#include "board/move_fit.h"
#include "search/root_moves.h"

ShownScore shownScore(int score) {
    if (score < -MATE_BOUND) return {true, (-MATE_SCORE - score) / 2};
    if (score > MATE_BOUND) return {true, (INFINITE_SCORE - score) / 2};
    return {false, score * 100 / 256};
}

IterationReport iterationReport(const Search& s, ScoreBound bound) {
    IterationReport report{};
    report.depth = s.iterationDepth;
    report.selDepth = s.selDepth;
    const RootMove* reported = s.reportedRoot;
    report.score = shownScore(reported != nullptr ? reported->score : 0);
    report.bound = bound;
    report.nodes = s.searchedNodes();
    report.timeMs = searchElapsedMs(s.shared);
    if (reported != nullptr)
        while (report.lineLength < SHOWN_LINE_MOVES &&
               (reported->line[report.lineLength] & NO_MOVE) == 0) {
            report.line[report.lineLength] = reported->line[report.lineLength];
            ++report.lineLength;
        }
    return report;
}

// The search tries only moves the position has, so its lines are legal; a word that a key
// collision let in would still end the line here, so that no GUI is sent a move it cannot play.
static void endLineAtIllegalMove(Search& s) {
    RootMove* reported = s.reportedRoot;
    if (reported == nullptr) return;
    const int legal = legalLinePrefix(s.pos, reported->line, LINE_LENGTH);
    if (legal < LINE_LENGTH) reported->line[legal] = NO_MOVE;
}

void reportIteration(Search& s, ScoreBound bound) {
    if (!s.isHelper) endLineAtIllegalMove(s);
    publishBestMove(s);
    if (s.sink == nullptr || s.isHelper) return;
    s.sink->iteration(iterationReport(s, bound));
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
