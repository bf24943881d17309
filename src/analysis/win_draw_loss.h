// Morvek's own win/draw/loss model, fitted to its self-play (tools/calibrate_wdl.py,
// docs/wdl.md): the chances of the side whose score it is, from the score and the material on
// the board.
//
// At a score of x centipawns the side wins with kept / (1 + exp((a - x) / b)) and loses with the
// same at -x; the draw takes the rest. a (where a win is as likely as not), b (how fast the
// chance grows) and kept (the share of those wins not drawn, below 1 in endings of little
// material) depend on m, the material counted 1, 3, 3, 5, 9 from pawn to queen on both sides
// (78 at the start), clamped to WDL_MATERIAL_MIN..WDL_MATERIAL_MAX: fitted at a few knots of
// material, linear between them. A score of exactly 0, mostly a draw the search has found, has
// a fitted draw of its own, the rest shared evenly.
#pragma once

#include <string>

#include "board/position.h"
#include "search/search_report.h"

constexpr int WDL_MATERIAL_MIN = 0;
constexpr int WDL_MATERIAL_MAX = 78;

// Per mille; the three sum to 1000.
struct WinDrawLoss {
    int win;
    int draw;
    int loss;
    bool operator==(const WinDrawLoss&) const = default;
};

// Both sides' pieces at 1, 3, 3, 5, 9 from pawn to queen, kings none.
int wdlMaterial(const Position& pos);

// The chances of the side whose score it is: a mate for it 1000 0 0, against it 0 0 1000.
WinDrawLoss winDrawLoss(const ShownScore& score, int material);

// The same from the other side's view.
inline WinDrawLoss reversed(const WinDrawLoss& wdl) {
    return {wdl.loss, wdl.draw, wdl.win};
}

// "W D L".
std::string wdlText(const WinDrawLoss& wdl);
