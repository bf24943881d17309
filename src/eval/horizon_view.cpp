/*
 * Works out the parts of a position's static score one by one, then prints them as one line; a
 * recognised draw is reported but leaves the score unchanged.
 */
#include "eval/horizon_view.h"

#include <cstdio>

#include "board/make_move.h"
#include "eval/endgame_draws.h"
#include "eval/endgame_scores.h"

void viewFromHorizon(const Position& pos, HorizonView& view) {
    const Colour us = pos.sideToMove;
    view.material = 0;
    // Codes run from king to pawn, so starting at QUEEN leaves the kings out.
    for (PieceCode p = QUEEN; p <= PAWN; ++p)
        view.material += PieceValue[p] * (pos.pieceCount[us][p] - pos.pieceCount[us ^ 1][p]);

    view.positional = evaluatePositionDetailed(pos, view.breakdown);
    int ending = 0;
    view.hasEnding = scoreKnownEnding(pos, ending);
    view.ending = view.hasEnding ? ending : 0;
    view.draw = isRecognizedDraw(pos);

    // An ending score replaces material and positional together, since it already covers the whole
    // position.
    view.staticScore =
        clampStaticScore(view.hasEnding ? view.ending : view.material + view.positional);
}

void formatEvalLine(const HorizonView& view, char* buffer, size_t size) {
    char ending[16] = "none";
    if (view.hasEnding) std::snprintf(ending, sizeof ending, "%d", view.ending);
    std::snprintf(buffer, size, "eval static %d material %d positional %d ending %s draw %d",
                  view.staticScore, view.material, view.positional, ending, view.draw);
}
