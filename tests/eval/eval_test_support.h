// Setting a position up and calling the static scorers the way the search does.
#pragma once

#include <cctype>
#include <string>

#include "board/hash_keys.h"
#include "board/make_move.h"
#include "board/position.h"
#include "board/position_setup.h"

// Sets the position up from the text after "position"; false when the set-up refused it.
inline bool setUpPosition(const char* text) {
    ensureBoardTables();
    resetPosition();
    handlePosition(text);
    return position.pieceCount[WHITE][KING] == 1 && position.pieceCount[BLACK][KING] == 1;
}

// Runs the call as the search sees the position right after the opponent's move: the colour
// to move in the set-up sits in otherSide, the one that has just moved in sideToMove.
template <class Call> auto atHorizon(Call call) {
    swapSides();
    const auto result = call();
    swapSides();
    return result;
}

// A case's readable name as a test name: letters and digits kept, the rest made '_'.
inline std::string testNameOf(const char* caseName) {
    std::string name;
    for (const char* p = caseName; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}
