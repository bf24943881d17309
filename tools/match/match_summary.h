// The running tally of a match and its final summary.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "game_record.h"

struct EloEstimate {
    double elo = 0;    // engine 1 minus engine 2; infinite for a score of 0 or 1
    double margin = 0; // half the 95% interval; infinite when the interval reaches 0 or 1
    double los = 0.5;  // likelihood of superiority from wins and losses
};

// The logistic Elo difference of a score, with the error bar from the spread of the game
// results (a win 1, a draw 1/2, a loss 0).
EloEstimate estimateElo(int wins, int draws, int losses);

class MatchTally {
  public:
    MatchTally(std::string name1, std::string name2);

    void add(const GameRecord& record);
    int games() const { return games_; }
    // "engine1 W-D-L" so far, for the progress lines.
    std::string scoreLine() const;
    void print(std::FILE* out) const;

  private:
    // The worst clock use of one engine over the match, with the game it happened in.
    struct WorstUse {
        ClockUse use;
        int latenessGame = -1;
        int shareGame = -1;
    };

    std::string names_[2];
    int games_ = 0;
    int wins_ = 0; // engine 1's
    int draws_ = 0;
    int losses_ = 0;
    int endings_[TERMINATION_KINDS] = {};
    int faults_[2][TERMINATION_KINDS] = {}; // by engine: time forfeits, illegal moves, ...
    int64_t worstForfeitLateness_[2] = {0, 0};
    int64_t replies_[2] = {0, 0};
    int64_t illegalLines_[2] = {0, 0};
    int64_t illegalPonders_[2] = {0, 0};
    WorstUse worst_[2];
};
