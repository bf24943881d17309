/*
 * Judges one position at a time: a root without legal moves gets its verdict from the check test
 * alone, any other from a search. The search's report is then copied into the verdict.
 */
#include "analysis/position_analyser.h"

#include "board/attacks.h"
#include "board/move_generation.h"
#include "search/search_driver.h"

PositionAnalyser::PositionAnalyser(int hashMegabytes) {
    tableRefusal_ = table_.resize(hashMegabytes);
}

bool terminalVerdict(const Position& pos, PositionVerdict& verdict) {
    Position root = pos;
    MoveList legal;
    generateLegalMoves(root, legal);
    if (legal.count != 0) return false;
    verdict = PositionVerdict{};
    verdict.terminal = true;
    // In check the result is a mate with value 0; otherwise the same 0 stands for stalemate as a
    // plain centipawn score.
    const bool inCheck =
        isSquareAttacked(root, root.otherSide(), kingSquare(root, root.sideToMove)) != 0;
    verdict.score = ShownScore{inCheck, 0};
    return true;
}

PositionVerdict PositionAnalyser::analyse(const Position& pos, const SearchLimits& limits) {
    PositionVerdict verdict{};
    if (terminalVerdict(pos, verdict)) return verdict;
    Position root = pos;
    table_.clear();
    // A new search object too: nothing of the previous position's search carries over.
    auto search = std::make_unique<Search>(shared_);
    search->pos = root;
    runSearch(*search, nullptr, limits, nullptr);
    const IterationReport report = iterationReport(*search, ScoreBound::Exact);
    verdict.score = report.score;
    // The cap keeps the copy inside the fixed array: a 20-move line keeps its first 12.
    verdict.lineLength =
        report.lineLength < VERDICT_LINE_MOVES ? report.lineLength : VERDICT_LINE_MOVES;
    for (int i = 0; i < verdict.lineLength; ++i) verdict.line[i] = report.line[i];
    return verdict;
}
