/*
 * Prints how a position given on the command line is judged statically. The command sets the
 * position up, fills one view from the evaluation, the ending scores and the draw rules, then
 * prints the breakdown and a summary line. Breakdown totals are white minus black, while material
 * and the summary take the side to move's view, so signs can differ when black moves.
 */
#include "eval/eval_command.h"

#include <cstdio>
#include <string>

#include "board/hash_keys.h"
#include "board/make_move.h"
#include "board/position_setup.h"
#include "eval/endgame_draws.h"
#include "eval/endgame_scores.h"

void viewFromHorizon(const Position& pos, HorizonView& view) {
    const Colour us = pos.sideToMove;
    view.material = 0;
    for (PieceCode p = QUEEN; p <= PAWN; ++p)
        view.material += PieceValue[p] * (pos.pieceCount[us][p] - pos.pieceCount[us ^ 1][p]);

    view.positional = evaluatePositionDetailed(pos, view.breakdown);
    int ending = 0;
    view.hasEnding = scoreKnownEnding(pos, ending);
    // Zero is also a real ending score, so only hasEnding tells a level ending from none.
    view.ending = view.hasEnding ? ending : 0;
    view.draw = isRecognizedDraw(pos);

    // An ending score replaces material and positional together: king and rook to move, kings two
    // apart, the lone king on the edge, give 2304 - 2 - 0 = 2302. The draw flag does not change
    // it.
    view.staticScore =
        clampStaticScore(view.hasEnding ? view.ending : view.material + view.positional);
}

void formatEvalLine(const HorizonView& view, char* buffer, size_t size) {
    char ending[16] = "none";
    if (view.hasEnding) std::snprintf(ending, sizeof ending, "%d", view.ending);
    std::snprintf(buffer, size, "eval static %d material %d positional %d ending %s draw %d",
                  view.staticScore, view.material, view.positional, ending, view.draw);
}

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
