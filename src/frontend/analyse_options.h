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
    // This process analyses the shardIndex-th (from 0) of shardCount contiguous blocks of the
    // input's games, so that the shards' outputs joined in order are the whole output.
    int shardIndex = 0;
    int shardCount = 1;
    std::string outputFile; // "" for standard output
    bool progress = false;  // "progress <searched> <known>" lines on standard error
    // The file of opening names; "" for none. Debian's pgn-extract file when it is there and
    // neither --eco nor --no-eco is given.
    std::string ecoFile;
    bool ecoGiven = false; // by --eco: a file that cannot be read is then an error
    bool wdl = false;      // each move's comment gets "[%wdl W D L]" after its "[%eval]"
    // Judge the scores the games' [%eval] comments give instead of searching.
    bool judgeEvals = false;
};

// Where Debian's pgn-extract installs its opening names.
constexpr char DEBIAN_ECO_FILE[] = "/usr/share/pgn-extract/eco.pgn";

// Reads the arguments from argv[first] on; "" when they are sound, else the message.
std::string readAnalyseOptions(int argc, char** argv, int first, AnalyseOptions& options);

// The limits of one position's search: the options' limits on one thread, as "go" with the
// same words would set them.
SearchLimits analyseLimits(const AnalyseOptions& options);

extern const char ANALYSE_USAGE[];
