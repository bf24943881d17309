/*
 * Turns the words of an analyse command line into an AnalyseOptions, and that into the limits of
 * one position's search. Reading goes left to right and stops at the first fault, which comes back
 * as a message; checks and defaults that depend on several words wait until the loop is over. A
 * depth, nodes, moveTimeMs or jobs of 0 stands for "not given", which works because the options
 * setting them accept nothing below 1.
 */
#include "frontend/analyse_options.h"

#include <cstring>
#include <thread>

#include "frontend/mode_arguments.h"
#include "search/scores.h"
#include "search/trans_table.h"

// The figures are plain text: 5000000 and 16 repeat DEFAULT_ANALYSE_NODES and
// DEFAULT_ANALYSE_HASH_MEGABYTES, and the depth range repeats MAX_PLY, so a changed constant needs
// a change here too.
const char ANALYSE_USAGE[] =
    "usage: morvek analyse [OPTIONS] FILE.pgn|-\n"
    "  --depth N      search each position to depth N (1..62)\n"
    "  --nodes N      search each position for N nodes (default 5000000 when no limit is given)\n"
    "  --movetime MS  search each position for MS milliseconds\n"
    "  --jobs N       searches at once (default: the machine's cores)\n"
    "  --hash MB      each search's hash table (default 16)\n"
    "  --graph DIR    write an evaluation graph of each game to DIR as SVG\n"
    "  --shard K/N    analyse only the K-th of N equal blocks of the games (from 1)\n"
    "  --output FILE  write to FILE (through a temporary file beside it) instead of stdout\n"
    "  --progress     a line \"progress SEARCHED KNOWN\" on stderr for every position\n"
    "  --eco FILE     name openings from FILE (default: pgn-extract's eco.pgn if installed)\n"
    "  --no-eco       name no openings\n"
    "  --wdl          add [%wdl W D L] to each move's comment: per mille win, draw, loss\n"
    "                 for White in the position the move reached\n"
    "  --judge-evals  judge the scores of the games' [%eval] comments instead of searching\n";

namespace {

constexpr int MAX_JOBS = 256;

} // namespace

// A fault leaves options partly filled, so the caller must not use them then. A repeated option
// takes its last value, but a second input is refused.
std::string readAnalyseOptions(int argc, char** argv, int first, AnalyseOptions& options) {
    for (int i = first; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--progress") {
            options.progress = true;
            continue;
        }
        if (word == "--wdl") {
            options.wdl = true;
            continue;
        }
        if (word == "--no-eco") {
            options.ecoFile.clear();
            // Counts as a choice made, or the default after the loop would put the Debian file
            // back. Between --eco and --no-eco the later one wins.
            options.ecoGiven = true;
            continue;
        }
        // Whatever does not begin with two dashes is the input, so "-" is standard input and "-x"
        // is a file name.
        if (word.size() < 2 || word.compare(0, 2, "--") != 0 || word == "-") {
            if (!options.input.empty())
                return "more than one input: \"" + options.input + "\" and \"" + word + "\"";
            options.input = word;
            continue;
        }
        if (word == "--judge-evals") {
            options.judgeEvals = true;
            continue;
        }
        // "--name value" or "--name=value"
        std::string value;
        // Only the first "=" splits: "--output=a=b.pgn" gives the name "--output" and the value
        // "a=b.pgn".
        const size_t equals = word.find('=');
        if (equals != std::string::npos) {
            value = word.substr(equals + 1);
            word.resize(equals);
        } else {
            if (i + 1 >= argc) return word + " needs a value";
            // The next word is the value whatever it looks like, even one that begins with "--".
            value = argv[++i];
        }
        long long number = 0;
        auto numberIn = [&](long long low, long long high) {
            return readModeNumber(value.c_str(), low, high, number);
        };
        auto range = [&](long long low, long long high) {
            return word + " takes a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high) + ", not \"" + value + "\"";
        };
        if (word == "--depth") {
            if (!numberIn(1, MAX_PLY)) return range(1, MAX_PLY);
            options.depth = static_cast<int>(number);
        } else if (word == "--nodes") {
            if (!numberIn(1, INT64_MAX)) return range(1, INT64_MAX);
            options.nodes = number;
        } else if (word == "--movetime") {
            if (!numberIn(1, 86400000)) return range(1, 86400000);
            options.moveTimeMs = static_cast<int>(number);
        } else if (word == "--jobs") {
            if (!numberIn(1, MAX_JOBS)) return range(1, MAX_JOBS);
            options.jobs = static_cast<int>(number);
        } else if (word == "--hash") {
            if (!numberIn(1, MAX_HASH_MEGABYTES)) return range(1, MAX_HASH_MEGABYTES);
            options.hashMegabytes = static_cast<int>(number);
        } else if (word == "--graph") {
            if (value.empty()) return "--graph needs a directory";
            options.graphDirectory = value;
        } else if (word == "--wdl") {
            // Reached only by "--wdl=...", since the bare word was taken before the split.
            return "--wdl takes no value";
        } else if (word == "--shard") {
            const size_t slash = value.find('/');
            // The count is read first because it is the upper bound of the index. "3/8" gives
            // count 8 and index 3, stored as shardIndex 2; "9/8" is refused.
            long long index = 0;
            long long count = 0;
            if (slash == std::string::npos ||
                !readModeNumber(value.substr(slash + 1).c_str(), 1, 1000000, count) ||
                !readModeNumber(value.substr(0, slash).c_str(), 1, count, index))
                return "--shard takes K/N with 1 <= K <= N, not \"" + value + "\"";
            options.shardIndex = static_cast<int>(index - 1);
            options.shardCount = static_cast<int>(count);
        } else if (word == "--output") {
            if (value.empty()) return "--output needs a file name";
            options.outputFile = value;
        } else if (word == "--eco") {
            if (value.empty()) return "--eco needs a file name";
            options.ecoFile = value;
            options.ecoGiven = true;
        } else {
            return "unknown option " + word;
        }
    }
    if (options.input.empty()) return "no input: give a PGN file, or - for standard input";
    if (options.judgeEvals && (options.depth > 0 || options.nodes > 0 || options.moveTimeMs > 0))
        return "--judge-evals searches nothing: it takes no --depth, --nodes or --movetime";
    if (!options.ecoGiven) options.ecoFile = DEBIAN_ECO_FILE; // used when it can be read
    if (options.jobs == 0) {
        // The standard lets hardware_concurrency return 0 when the number is unknown, and one job
        // is used then. A machine with 300 cores gets MAX_JOBS, 256.
        const unsigned cores = std::thread::hardware_concurrency();
        options.jobs = cores == 0 ? 1 : static_cast<int>(cores < MAX_JOBS ? cores : MAX_JOBS);
    }
    return "";
}

SearchLimits analyseLimits(const AnalyseOptions& options) {
    // The options are in range already; no clock: the limits given replace it.
    SearchLimits limits{};
    limits.timeLimitMs = 1;
    limits.depthLimit = options.depth;
    limits.moveTimeMs = options.moveTimeMs;
    limits.nodeLimit = options.nodes;
    // The default applies only when all three are 0: with --depth 12 alone the node limit stays 0.
    // Limits given together are all passed on.
    if (options.depth == 0 && options.moveTimeMs == 0 && options.nodes == 0)
        limits.nodeLimit = DEFAULT_ANALYSE_NODES;
    limits.clockLimited = 0;
    limits.threads = 1;
    return limits;
}
