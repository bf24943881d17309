#include "eval/eval_command.h"

#include <cstdio>
#include <cstring>

#include "board/hash_keys.h"
#include "board/make_move.h"
#include "board/position_setup.h"
#include "eval/endgame_draws.h"
#include "eval/endgame_scores.h"

namespace {

// Bytes of the joined position text, as for any text buffer of the front end.
constexpr size_t POSITION_TEXT_BYTES = 16384;

// Appends the arguments joined by blanks; text that does not fit is cut off.
void joinArguments(int argc, char** argv, int first, char* text, size_t size) {
    size_t used = 0;
    text[0] = '\0';
    for (int i = first; i < argc; ++i) {
        const int written =
            std::snprintf(text + used, size - used, "%s%s", used > 0 ? " " : "", argv[i]);
        if (written < 0 || static_cast<size_t>(written) >= size - used) break;
        used += static_cast<size_t>(written);
    }
}

} // namespace

void viewFromHorizon(HorizonView& view) {
    const Colour us = position.sideToMove;
    view.material = 0;
    for (PieceCode p = QUEEN; p <= PAWN; ++p)
        view.material +=
            PieceValue[p] * (position.pieceCount[us][p] - position.pieceCount[us ^ 1][p]);

    swapSides();
    view.positional = -evaluatePositionDetailed(view.breakdown);
    int ending = 0;
    view.hasEnding = scoreKnownEnding(ending);
    view.ending = view.hasEnding ? -ending : 0;
    view.draw = isRecognizedDraw();
    swapSides();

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
    static char text[POSITION_TEXT_BYTES];
    if (argc > 2)
        joinArguments(argc, argv, 2, text, sizeof text);
    else
        std::strcpy(text, "startpos");

    resetPosition();
    handlePosition(text);
    // A refused set-up leaves the cleared position, which has no kings.
    if (position.pieceCount[WHITE][KING] != 1 || position.pieceCount[BLACK][KING] != 1) {
        std::printf("eval: no position set up from \"%s\"\n", text);
        return 1;
    }

    HorizonView view;
    viewFromHorizon(view);
    const EvalBreakdown& b = view.breakdown;
    std::printf("position %s, %s to move\n", text,
                position.sideToMove == WHITE ? "white" : "black");
    std::printf("middlegame white %d black %d total %d\n", b.middlegame[WHITE], b.middlegame[BLACK],
                b.middlegame[WHITE] - b.middlegame[BLACK]);
    std::printf("endgame white %d black %d total %d\n", b.endgame[WHITE], b.endgame[BLACK],
                b.endgame[WHITE] - b.endgame[BLACK]);
    std::printf("phase %d (non-pawn material %d of %d)\n", b.phase, position.nonPawnMaterial,
                PhaseMaterialFull);
    std::printf("material %d\n", view.material);
    char line[160];
    formatEvalLine(view, line, sizeof line);
    std::printf("%s\n", line);
    return 0;
}
