#include "frontend/time_control.h"

#include <climits>
#include <cstdint>
#include <string>

#include "board/move_text.h"
#include "frontend/time_plan.h"
#include "search/scores.h"

static long long clampTo(long long value, long long low, long long high) {
    return value < low ? low : (value > high ? high : value);
}

void setGoLimits(const GoCommand& go, Colour side, const OptionValues& options,
                 SearchLimits& limits) {
    limits.timeLimitMs = plannedTimeMs(go, side, options);
    limits.infinite = go.infinite || go.ponder ? 1 : 0;
    // A limit of zero or less would mean "none"; it is taken as the smallest real limit.
    limits.depthLimit = go.depth.given ? static_cast<int>(clampTo(go.depth.value, 1, MAX_PLY)) : 0;
    limits.moveTimeMs =
        go.moveTime.given ? static_cast<int>(clampTo(go.moveTime.value, 1, INT_MAX)) : 0;
    limits.nodeLimit = go.nodes.given ? clampTo(go.nodes.value, 1, INT64_MAX) : 0;
    // A mate search replaces the clock; any mate score ends the search after its iteration.
    const bool given = go.depth.given || go.moveTime.given || go.nodes.given || go.mate.given;
    limits.clockLimited = !given || go.clockGiven[side] ? 1 : 0;
    limits.threads = options.threads;
    limits.multiPv = options.multiPv;
}

void setSearchMoves(const GoCommand& go, Position& pos, SearchLimits& limits,
                    CastlingText castling) {
    limits.searchMoveCount = 0;
    for (const std::string& text : go.searchMoveTexts) {
        Move move = NO_MOVE;
        const TextMoveResult result = readTextMove(pos, text.c_str(), move, castling);
        // The list runs up to the first token that is no move text: the next parameter.
        if (result == TextMoveResult::Malformed) break;
        if (result == TextMoveResult::Played && limits.searchMoveCount < MAX_MOVES)
            limits.searchMoves[limits.searchMoveCount++] = move;
    }
}
