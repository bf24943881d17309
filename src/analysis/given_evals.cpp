/*
 * Fills the verdicts from the scores in a game's comments, with no search. Each position tries
 * terminalVerdict first, then its comment, and the start alone may fall back on a fixed score. The
 * first other position without a score ends the work with a message naming the move that led to
 * it.
 */
#include "analysis/given_evals.h"

#include <optional>
#include <string>

#include "board/san.h"
#include "pgn/pgn_eval.h"

std::string givenVerdicts(const PgnGame& game, const std::vector<Position>& positions,
                          std::vector<PositionVerdict>& verdicts) {
    const std::vector<std::optional<PgnEval>> evals = mainLineEvals(game);
    verdicts.assign(positions.size(), PositionVerdict{});
    const int blackFirst = positions.empty() || positions[0].sideToMove == WHITE ? 0 : 1;
    for (size_t i = 0; i < positions.size(); ++i) {
        const Position& pos = positions[i];
        if (terminalVerdict(pos, verdicts[i])) continue;
        // evals are White's view, verdicts the side to move's
        const int sign = pos.sideToMove == WHITE ? 1 : -1;
        if (evals[i]) {
            verdicts[i].score = ShownScore{evals[i]->mate, sign * evals[i]->value};
        } else if (i == 0) {
            verdicts[i].score = ShownScore{false, sign * GIVEN_START_CENTIPAWNS};
        } else {
            // Position i follows move i - 1. With Black first at move 12, i = 1 gives 12 + 1 / 2 =
            // 12 and i = 2 gives 12 + 2 / 2 = 13.
            const int fullmove = game.startFullmove + (static_cast<int>(i) - 1 + blackFirst) / 2;
            return "line " + std::to_string(game.tokens[game.moveTokens[i - 1]].line) + ": " +
                   sanLine(positions[i - 1], &game.moves[i - 1], 1, fullmove) +
                   " has no [%eval] to judge";
        }
    }
    return "";
}
