// A game's evaluation graph as SVG: White's winning chance move by move, the marked moves
// as dots, the players and the result in the title.
#pragma once

#include <string>
#include <vector>

#include "analysis/game_judgement.h"

std::string evaluationGraphSvg(const std::string& title, const GameJudgement& judgement);

// "White - Black, 1-0" from the game's tags.
std::string graphTitle(const PgnGame& game);
