// The verdicts a game's own [%eval] comments give, for judging scores another engine found
// (a site's export, say) by the same rules as the engine's own.
#pragma once

#include <string>
#include <vector>

#include "analysis/position_analyser.h"
#include "pgn/pgn_reader.h"

// The score before the first move when no comment before it gives one: White 0.15, the score
// lichess starts every game's judgement from.
constexpr int GIVEN_START_CENTIPAWNS = 15;

// verdicts[i] for positions[i] (after i main-line moves) from the game's [%eval]s: a position
// without legal moves needs none. "" when every other position has one, else what is missing
// ("line 24: 12... Nf6 has no [%eval] to judge", the first such move), and the verdicts are then
// incomplete.
std::string givenVerdicts(const PgnGame& game, const std::vector<Position>& positions,
                          std::vector<PositionVerdict>& verdicts);
