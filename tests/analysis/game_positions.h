// A game read from PGN text for the judgement's tests, with its positions: before each move, and
// after the last.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/hash_keys.h"
#include "board/move_text.h"
#include "pgn/pgn_reader.h"

struct GamePositions {
    PgnGame game;
    std::vector<Position> positions;
};

inline GamePositions readGamePositions(const std::string& pgn) {
    initBoardTables();
    GamePositions read{readPgnText(pgn).at(0), {}};
    EXPECT_EQ(read.game.fault, "");
    Position walk = read.game.start;
    read.positions.push_back(walk);
    for (Move move : read.game.moves) {
        playGameMove(walk, move);
        read.positions.push_back(walk);
    }
    return read;
}
