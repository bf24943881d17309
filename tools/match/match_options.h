// The driver's command line.
#pragma once

#include <string>

#include "game_play.h"
#include "uci_engine.h"

struct MatchOptions {
    EngineSpec engines[2];
    int games = 10;
    int concurrency = 1;
    TimeControl timeControl;
    std::string openingsPath;  // empty: every game from the start position
    std::string pgnPath;       // empty: no PGN
    std::string positionsPath; // empty: no table of positions with their scores
    // Each game's engines started afresh in DIR/game-N-engineK with "debug on", the
    // directory kept only when that engine's play had a fault; empty: none of this.
    std::string logsPath;
    // Chess960 start positions to play instead of openingsPath: "random", or indexes and
    // ranges ("518", "0-959", "3,17,100-120"); empty: none.
    std::string chess960;
    unsigned seed = 1; // picks the random Chess960 positions
    int maxPlies = 400;
    int marginMs = 0;
    int hangMs = 5000;
    bool quiet = false;
    bool help = false;
};

extern const char* const UsageText;

// "base+increment" in seconds ("10" means no increment); false when it does not read.
bool parseTimeControl(const std::string& text, TimeControl& timeControl);

// Fills options from the arguments; false with error when one is wrong.
bool parseOptions(int argc, char** argv, MatchOptions& options, std::string& error);
