/*
 * Prints the static evaluation of the position named on the command line, going from argument text
 * to Position to HorizonView and then to standard output. A refused position is also reported on
 * standard output, with exit code 1.
 */
#include "frontend/eval_mode.h"

#include <cstdio>
#include <string>

#include "board/position_setup.h"
#include "eval/horizon_view.h"
#include "frontend/mode_arguments.h"

int runEvalCommand(int argc, char** argv) {
    const std::string text = positionArgumentText(argc, argv, 2);
    Position pos;
    if (!setUpPosition(pos, text.c_str(), CastlingRules::Natural)) {
        std::printf("eval: no position set up from \"%s\"\n", text.c_str());
        return 1;
    }

    HorizonView view;
    viewFromHorizon(pos, view);
    const EvalBreakdown& b = view.breakdown;
    std::printf("position %s, %s to move\n", text.c_str(),
                pos.sideToMove == WHITE ? "white" : "black");
    // Totals are White minus Black whichever side is to move: white 120 and black 95 give 25, and
    // a negative total favours Black.
    std::printf("middlegame white %d black %d total %d\n", b.middlegame[WHITE], b.middlegame[BLACK],
                b.middlegame[WHITE] - b.middlegame[BLACK]);
    std::printf("endgame white %d black %d total %d\n", b.endgame[WHITE], b.endgame[BLACK],
                b.endgame[WHITE] - b.endgame[BLACK]);
    std::printf("phase %d (non-pawn material %d of %d)\n", b.phase, pos.nonPawnMaterial,
                PhaseMaterialFull);
    std::printf("material %d\n", view.material);
    char line[160];
    formatEvalLine(view, line, sizeof line);
    std::printf("%s\n", line);
    return 0;
}
