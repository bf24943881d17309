// The "go" command read once into a record; the limits, the time plan and the book's choice
// are made from the record, never from the text again.
#pragma once

#include <string>
#include <vector>

#include "board/position.h"

// A number that a "go" key may carry: given is false when the key is absent or not followed by
// a number.
struct GoNumber {
    bool given = false;
    long long value = 0;
};

struct GoCommand {
    // The clock of each side (index WHITE or BLACK): "wtime "/"btime " and "winc "/"binc "
    // found anywhere in the text (exact bytes), the number behind as atoi reads it, 0 when the
    // key is absent; clockGiven tells whether the side's "time " key stands in the text.
    int time[2] = {0, 0};
    int increment[2] = {0, 0};
    bool clockGiven[2] = {false, false};
    int movesToGo = 0; // "movestogo ", as the clock's keys are found
    // "infinite" and "ponder" (either makes the search infinite) and "searchmoves", found
    // anywhere in the text.
    bool infinite = false;
    bool ponder = false;
    bool searchMovesNamed = false;
    // The whole words "depth", "movetime", "nodes" and "mate" followed by a whole number
    // (sign allowed; saturated to the range of long long); a later occurrence counts when an
    // earlier one has no number.
    GoNumber depth;
    GoNumber moveTime;
    GoNumber nodes;
    GoNumber mate;
    // The tokens after the whole word "searchmoves", up to the first longer than a move text;
    // which of them are moves, and legal, depends on the position.
    std::vector<std::string> searchMoveTexts;
};

GoCommand readGoCommand(const char* arguments);

// Whether the "go" plays a move on the side's clock or in a fixed time (the side's "time "
// key, or "movetime"), as opposed to analysis: "infinite", "ponder", "depth", "nodes", "mate"
// or "searchmoves" make it one.
bool playsOnTheClock(const GoCommand& go, Colour side);
