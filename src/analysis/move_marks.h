// The marks of a move by the winning chances it throws away, as lichess gives them.
//
// A side's winning chances at cp centipawns (its own view) are 2 / (1 + exp(-0.00368208 * cp))
// - 1, from -1 to 1; a drop of at least 0.1 is an inaccuracy (?!), 0.2 a mistake (?), 0.3 a
// blunder (??). A move between two mates or from a score into a mate is judged by the mate
// alone: walking into a forced mate is a blunder, a mistake when the mover's score was already
// below -7 pawns, an inaccuracy below -9.99; letting a forced mate of one's own go is a blunder,
// a mistake when the score left is still above 7 pawns, an inaccuracy above 9.99. A longer mate
// in place of a shorter one, and any move from a position where the mover is being mated, get
// no mark.
#pragma once

#include "search/search_report.h"

enum class MoveMark { None, Inaccuracy, Mistake, Blunder };

constexpr double INACCURACY_DROP = 0.1;
constexpr double MISTAKE_DROP = 0.2;
constexpr double BLUNDER_DROP = 0.3;

// The winning chances, -1..1, of a side whose score is cp centipawns.
double winningChances(double centipawns);

// The win percent (0..100) of a side at a score, with centipawns clipped to +-1000 and a mate
// as the clip: the scale of the accuracy.
constexpr int WIN_PERCENT_CLIP = 1000;
double winPercent(ShownScore score);

// The mark of a move from the mover's scores before and after it (both the mover's view; a
// mate after it in value moves, negative when the mover is the one mated).
MoveMark markOf(ShownScore before, ShownScore after);
