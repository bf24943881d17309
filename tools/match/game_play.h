// One game between the two engines: the UCI dialogue, both clocks and the referee.
#pragma once

#include <cstdint>
#include <string>

#include "game_record.h"
#include "openings.h"
#include "uci_engine.h"

struct TimeControl {
    int64_t base = 0;      // microseconds on each clock at the start
    int64_t increment = 0; // microseconds added after each move
    std::string text;      // as given, "1+0.01"
};

struct GameLimits {
    TimeControl timeControl;
    int64_t margin = 0;         // microseconds a reply may come past its clock and still count
    int hangMs = 5000;          // no reply this long after the clock ran out is a hang
    int startTimeoutMs = 30000; // for uciok and readyok
    int maxPlies = 400;         // a game this long is drawn by adjudication; 0 for no cap
    std::string logsPath;       // see MatchOptions::logsPath; empty: engines run on
};

// Plays game index from opening, engines[0] being engine 1. The clocks are measured here, from
// sending "go" to reading "bestmove"; an engine that crashes or hangs is ended, and the next
// game starts it again.
GameRecord playGame(UciEngine* const (&engines)[2], const Opening& opening, int index,
                    int openingIndex, bool engine1White, const GameLimits& limits);
