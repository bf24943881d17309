// How the search's horizon sees a position: what "morvek eval" shows.
#pragma once

#include <cstddef>

#include "eval/evaluation.h"

// The static view of a position, from the view of its side to move, as the search sees it
// right after the opponent's move.
struct HorizonView {
    EvalBreakdown breakdown;
    int material;    // PieceValue times own minus other count, queen..pawn
    int positional;  // evaluatePosition
    int hasEnding;   // 1 when scoreKnownEnding has a score
    int ending;      // that score; 0 without one
    int draw;        // isRecognizedDraw
    int staticScore; // the stand pat with an open window: ending, else material + positional,
                     // clamped by clampStaticScore
};

void viewFromHorizon(const Position& pos, HorizonView& view);
// The command's last line, "eval static <S> material <M> positional <P> ending <E|none> draw
// <0|1>".
void formatEvalLine(const HorizonView& view, char* buffer, size_t size);
