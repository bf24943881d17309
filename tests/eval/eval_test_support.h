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

// The reference walk for passed pawns: no enemy pawn ahead on the pawn's own or a neighbouring
// file, counting only the squares up to the pawn's own seventh rank.
inline bool isPassedPawn(Colour c, Square s) {
    const int r = relativeRank(s, c);
    for (int ahead = r + 1; ahead <= 6; ++ahead) {
        const int rank = c == WHITE ? ahead : 7 - ahead;
        for (int file = fileOf(s) - 1; file <= fileOf(s) + 1; ++file) {
            if (file < 0 || file > 7) continue;
            const BoardCell& cell = position.board[rank * 16 + file];
            if (cell.piece == PAWN && cell.colour == (c ^ 1)) return false;
        }
    }
    return true;
}

// A case's readable name as a test name: letters and digits kept, the rest made '_'.
inline std::string testNameOf(const char* caseName) {
    std::string name;
    for (const char* p = caseName; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}
