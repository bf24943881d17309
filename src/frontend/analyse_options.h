// The arguments of "morvek analyse".
#pragma once

#include <cstdint>
#include <string>

#include "search/search_limits.h"

// Nodes a position when no limit is given: about a second of one core's search.
constexpr int64_t DEFAULT_ANALYSE_NODES = 5000000;
constexpr int DEFAULT_ANALYSE_HASH_MEGABYTES = 16;

struct AnalyseOptions {
    std::string input; // a file name, or "-" for standard input
    // Per position, as "go" has them; all 0 means DEFAULT_ANALYSE_NODES.
    int depth = 0;
    int64_t nodes = 0;
    int moveTimeMs = 0;
    int jobs = 0; // searches at once; 0 until read, then the machine's cores when not given
    int hashMegabytes = DEFAULT_ANALYSE_HASH_MEGABYTES; // each job's table
    std::string graphDirectory;                         // "" for no graphs
    // This process analyses the games numbered shardIndex + 1, + shardCount, ... (from 1).
    int shardIndex = 0;
    int shardCount = 1;
    // Judge the scores the games' [%eval] comments give instead of searching.
    bool judgeEvals = false;
};

// Reads the arguments from argv[first] on; "" when they are sound, else the message.
std::string readAnalyseOptions(int argc, char** argv, int first, AnalyseOptions& options);

// The limits of one position's search: the options' limits on one thread, as "go" with the
// same words would set them.
SearchLimits analyseLimits(const AnalyseOptions& options);

extern const char ANALYSE_USAGE[];
