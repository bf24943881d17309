// The outcome of one game as a worker reports it to the match.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class Termination {
    Checkmate,
    Stalemate,
    FiftyMoves,
    Repetition,
    Material,
    Adjudication,
    TimeForfeit,
    IllegalMove,
    Crash,
    Hang
};
inline constexpr int TERMINATION_KINDS = 10;

// Words for the summary ("threefold repetition").
const char* terminationName(Termination termination);

// How one engine used its clock in a game. Times are microseconds.
struct ClockUse {
    int replies = 0;
    // The largest (reply time - clock left when asked); negative while every reply was in time.
    int64_t worstLateness = INT64_MIN;
    int worstLatenessPly = 0;
    // The largest share of its clock a reply used, with that reply's time and clock.
    double worstShare = 0;
    int64_t worstShareTime = 0;
    int64_t worstShareClock = 0;
    int worstSharePly = 0;
};

// What the engine to move said of one position of the game.
struct PlyScore {
    std::string score; // "cp 35" or "mate -3", the side to move's view; "" when none came
    int material = 0;  // both sides' pieces at 1, 3, 3, 5, 9 for pawn to queen, kings none
};

struct GameRecord {
    int index = 0;        // game number from 0
    int openingIndex = 0; // line of the opening book
    bool engine1White = true;
    int result = 0; // 1 White won, 0 draw, -1 Black won
    Termination termination = Termination::Adjudication;
    int faultEngine = -1;     // 0 or 1: the engine whose fault ended the game (losses only)
    std::string detail;       // the illegal move, how a crashed engine ended, ...
    int64_t lossLateness = 0; // for a time forfeit: how late the reply came (microseconds)
    ClockUse clockUse[2];     // by engine
    // Reported lines ("info ... pv") and ponder moves with a move that is not legal where it
    // stands, by engine; the game goes on, since the played move decides it.
    int illegalLines[2] = {0, 0};
    int illegalPonders[2] = {0, 0};
    std::vector<std::string> lineWarnings; // one text per illegal line or ponder move
    std::vector<std::string> san;
    std::vector<PlyScore> scores; // one per move in san
};
