/*
 * Counts the leaf nodes of the move tree below a position and times the count. Depth and position
 * are checked before the clock starts, and either failure returns 2 with its message on standard
 * error, which keeps standard output for results. The root lines come from a callback handed to
 * perft, so they precede the totals.
 */
#include "frontend/perft_mode.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "board/move_text.h"
#include "board/perft.h"
#include "board/position_setup.h"
#include "frontend/mode_arguments.h"

namespace {

void printRootMove(const Position& pos, Move move, uint64_t leaves) {
    std::printf("%s: %llu\n", moveToText(move, naturalCastlingText(pos)).text,
                static_cast<unsigned long long>(leaves));
}

int usage() {
    std::fprintf(stderr,
                 "usage: morvek perft DEPTH [POSITION...]\n"
                 "  DEPTH     1 to %d plies\n"
                 "  POSITION  what follows \"position\" in UCI (default: startpos)\n",
                 MAX_PERFT_DEPTH);
    return 2;
}

} // namespace

int runPerftCommand(int argc, char** argv) {
    if (argc < 3) return usage();
    long long depth = 0;
    if (!readModeNumber(argv[2], 1, MAX_PERFT_DEPTH, depth)) return usage();
    const std::string text = positionArgumentText(argc, argv, 3);

    Position pos;
    if (!setUpPosition(pos, text.c_str(), CastlingRules::Natural)) {
        std::fprintf(stderr, "morvek perft: position refused: %s\n", text.c_str());
        return 2;
    }
    pos.stackTop = &pos.moveStack[ROOT_SLOT];

    auto start = std::chrono::steady_clock::now();
    // The cast loses nothing, as depth was held to 1..MAX_PERFT_DEPTH; the time includes printing
    // the root lines.
    const uint64_t nodes = perft(pos, static_cast<int>(depth), printRootMove);
    auto elapsed = std::chrono::steady_clock::now() - start;
    long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    double seconds = std::chrono::duration<double>(elapsed).count();
    // The rate uses fractional seconds because ms truncates: 400 nodes in 0.0005 s print time 0
    // but nps 800000.
    unsigned long long nps =
        seconds > 0 ? static_cast<unsigned long long>(static_cast<double>(nodes) / seconds) : 0;
    std::printf("\nnodes %llu time %lld nps %llu\n", static_cast<unsigned long long>(nodes), ms,
                nps);
    std::fflush(stdout);
    return 0;
}
