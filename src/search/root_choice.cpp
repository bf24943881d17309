/*
 * Picks a weaker answer at random from the lines of the last complete iteration and makes the
 * engine play it. After each such iteration the pick is drawn and parked in chosenLine, which
 * answerMoves prefers over reportedRoot. Once the search has ended, the pick is moved to the front
 * of both lists and chosenLine is emptied.
 */
#include "search/root_choice.h"

#include <algorithm>
#include <cmath>

#include "search/root_moves.h"

int chooseLine(const RootMove* lines, int count, const RootChoice& choice) {
    count = std::min(count, choice.lines);
    if (count <= 1 || choice.spread <= 0) return 0;
    const int best = lines[0].score;
    // A mate in one scores 31999, since the side mated at ply 1 scores 1 - 32000.
    if (choice.keepMateInOne != 0 && best >= MATE_SCORE - 1) return 0;
    double weights[MAX_MOVES];
    double total = 0;
    for (int i = 0; i < count; ++i) {
        const double below = std::max(0, best - lines[i].score);
        // a line that loses by force is no pick while the best does not
        const bool lost = lines[i].score < -MATE_BOUND && best >= -MATE_BOUND;
        weights[i] = lost ? 0 : std::exp(-below / choice.spread);
        total += weights[i];
    }
    // the top 53 bits as a fraction in [0, 1)
    double at = static_cast<double>(choice.draw >> 11) * 0x1p-53 * total;
    int last = 0; // a line of weight 0 is never picked
    for (int i = 0; i < count; ++i) {
        if (weights[i] <= 0) continue;
        last = i;
        at -= weights[i];
        if (at < 0) return i;
    }
    // Rounding can leave at just above zero after the last subtraction.
    return last;
}

void pickRootLine(Search& s) {
    const int pick = chooseLine(s.completedLines, s.completedLineCount, s.shared.limits.choice);
    if (pick > 0)
        s.chosenLine = s.completedLines[pick];
    else
        s.chosenLine.line[0] = NO_MOVE;
    publishBestMove(s);
}

void settleRootChoice(Search& s) {
    if ((s.chosenLine.line[0] & NO_MOVE) != 0) return;
    const Move move = s.chosenLine.line[0];
    s.chosenLine.line[0] = NO_MOVE;
    RootMove* lines = s.completedLines;
    RootMove* line = std::find_if(lines, lines + s.completedLineCount,
                                  [move](const RootMove& entry) { return entry.move == move; });
    RootMove* rootMoves = s.rootMoves;
    RootMove* root = std::find_if(rootMoves, rootMoves + s.rootMoveCount,
                                  [move](const RootMove& entry) { return entry.move == move; });
    if (line == lines + s.completedLineCount || root == rootMoves + s.rootMoveCount) return;
    std::rotate(lines, line, line + 1);
    std::rotate(rootMoves, root, root + 1);
    // An unfinished later iteration may have changed this entry, so score and line come from the
    // completed one.
    rootMoves[0] = lines[0];
    s.reportedRoot = &rootMoves[0];
    publishBestMove(s);
}
