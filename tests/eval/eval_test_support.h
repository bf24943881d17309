// Helpers for the tests of the static scorers.
#pragma once

#include <cctype>
#include <string>

#include "board/position.h"
#include "board/position_setup.h"

// The reference walk for passed pawns: no enemy pawn ahead on the pawn's own or a neighbouring
// file, counting only the squares up to the pawn's own seventh rank.
inline bool isPassedPawn(const Position& pos, Colour c, Square s) {
    const int r = relativeRank(s, c);
    for (int ahead = r + 1; ahead <= 6; ++ahead) {
        const int rank = c == WHITE ? ahead : 7 - ahead;
        for (int file = fileOf(s) - 1; file <= fileOf(s) + 1; ++file) {
            if (file < 0 || file > 7) continue;
            const BoardCell& cell = pos.board[rank * 16 + file];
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
