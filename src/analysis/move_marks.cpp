#include "analysis/move_marks.h"

#include <cmath>

namespace {

constexpr double LOGISTIC_SLOPE = 0.00368208;

// Scores before a mate walked into (or after one let go) at which the mark softens.
constexpr int MATE_MISTAKE_CENTIPAWNS = 700;
constexpr int MATE_INACCURACY_CENTIPAWNS = 999;

MoveMark markOfDrop(double drop) {
    if (drop >= BLUNDER_DROP) return MoveMark::Blunder;
    if (drop >= MISTAKE_DROP) return MoveMark::Mistake;
    if (drop >= INACCURACY_DROP) return MoveMark::Inaccuracy;
    return MoveMark::None;
}

// How bad a mate walked into or let go is, by how far the score already was (or still is) from
// even: over 999 centipawns hardly matters, over 700 is a mistake, else a blunder.
MoveMark markOfMateSwing(int centipawnsAway) {
    if (centipawnsAway > MATE_INACCURACY_CENTIPAWNS) return MoveMark::Inaccuracy;
    if (centipawnsAway > MATE_MISTAKE_CENTIPAWNS) return MoveMark::Mistake;
    return MoveMark::Blunder;
}

} // namespace

double winningChances(double centipawns) {
    return 2.0 / (1.0 + std::exp(-LOGISTIC_SLOPE * centipawns)) - 1.0;
}

double winPercent(ShownScore score) {
    int cp = score.value;
    if (score.mate) cp = score.value > 0 ? WIN_PERCENT_CLIP : -WIN_PERCENT_CLIP;
    if (cp > WIN_PERCENT_CLIP) cp = WIN_PERCENT_CLIP;
    if (cp < -WIN_PERCENT_CLIP) cp = -WIN_PERCENT_CLIP;
    return 50.0 + 50.0 * winningChances(cp);
}

MoveMark markOf(ShownScore before, ShownScore after) {
    if (!before.mate && !after.mate)
        return markOfDrop(winningChances(before.value) - winningChances(after.value));
    if (!before.mate) // into a mate: only one against the mover counts
        return after.value < 0 ? markOfMateSwing(-before.value) : MoveMark::None;
    if (before.value < 0) return MoveMark::None; // already being mated
    if (after.mate) return after.value < 0 ? MoveMark::Blunder : MoveMark::None;
    return markOfMateSwing(after.value); // a mate of one's own let go
}
