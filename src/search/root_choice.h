// The pick of the answer among the best lines, for play below the search's full strength.
#pragma once

#include "search/search.h"

// The index of the line to play among lines[0..count), best first: each of the first
// choice.lines has the weight e^(-(best - score) / spread), and choice.draw falls on one of
// them, except that a line losing by force is never picked while the best does not. 0 without
// a spread, and for a mate in one when choice.keepMateInOne is set.
int chooseLine(const RootMove* lines, int count, const RootChoice& choice);
// After a complete iteration of the main thread: picks among its lines with the search's
// choice; the answer follows the pick from now on (chosenLine), or the best line when the pick
// is the best.
void pickRootLine(Search& s);
// At the end of the search: the pick becomes line 1 of the last complete iteration and the
// first root move, so that the final report and the answer show the move that is played.
void settleRootChoice(Search& s);
