/*
 * Searches a fixed list of positions to one depth and prints a line of figures for each, then the
 * total nodes, time and speed. The positions run one after another on the same search, helper pool
 * and table. The table is emptied between them, so no position finds entries left by the one
 * before.
 */
#include "frontend/bench.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "board/move_text.h"
#include "board/position_setup.h"
#include "frontend/gui_output.h"
#include "frontend/mode_arguments.h"
#include "frontend/uci_reports.h"
#include "search/helper_threads.h"
#include "search/search_driver.h"
#include "search/search_report.h"
#include "search/trans_table.h"
#include "support/platform.h"

namespace {

constexpr int DEFAULT_BENCH_DEPTH = 8;
constexpr int BENCH_HASH_MEGABYTES = 16;

struct BenchPosition {
    const char* name;
    const char* setup; // the text after "position"
};

// Openings, tactical middlegames, and endings that reach the recognizers and the ending scores.
constexpr BenchPosition BenchPositions[] = {
    {"start position", "startpos"},
    {"ruy lopez", "startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1"},
    {"queen's gambit declined",
     "startpos moves d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7 e2e3 e8g8 g1f3 b8d7"},
    {"najdorf", "startpos moves e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6 c1e3 e7e5 d4b3"},
    {"kiwipete", "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"yugoslav attack", "fen r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 0 1"},
    {"sacrifice on g6", "fen 2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1"},
    {"open middlegame",
     "fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"},
    {"rook ending", "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"},
    {"pawn breakthrough", "fen 8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1"},
    {"pawn against pawn", "fen 8/8/1p6/1P1k4/8/3K4/8/8 w - - 0 1"},
    {"queen against king", "fen 8/8/8/3k4/8/8/8/4K2Q w - - 0 1"},
    {"lucena", "fen 1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1"},
    {"wrong bishop", "fen 8/8/8/2k5/8/P7/1B6/1K6 w - - 0 1"},
};

int usage() {
    std::fprintf(stderr,
                 "usage: morvek bench [DEPTH] [THREADS]\n"
                 "  DEPTH    1 to %d plies (default %d)\n"
                 "  THREADS  1 to %d searching threads (default 1)\n",
                 MAX_PLY, DEFAULT_BENCH_DEPTH, MAX_THREADS);
    return 2;
}

} // namespace

int runBenchCommand(int argc, char** argv) {
    long long depth = DEFAULT_BENCH_DEPTH;
    long long threads = 1;
    // argv[2] is DEPTH and argv[3] is THREADS, so "morvek bench 10 4" has an argc of 4, the
    // largest allowed. An argument left out is not read and keeps its default.
    if (argc > 4 || (argc > 2 && !readModeNumber(argv[2], 1, MAX_PLY, depth)) ||
        (argc > 3 && !readModeNumber(argv[3], 1, MAX_THREADS, threads)))
        return usage();

    SearchLimits limits{};
    limits.timeLimitMs = 1;
    limits.depthLimit = static_cast<int>(depth);
    limits.threads = static_cast<int>(threads);

    // A table, a search and helpers of bench's own; the search sends no reports.
    TransTable table;
    const std::string refusal = table.resize(BENCH_HASH_MEGABYTES);
    // A refusal is only reported; the bench goes on with the table as resize left it.
    if (!refusal.empty()) sendModeLine("%s", refusal.c_str());
    // Each object is built on the ones before it, and they are destroyed in reverse: helpers
    // first, the table last. Keep this order of declaration.
    SearchShared shared(table);
    auto search = std::make_unique<Search>(shared);
    HelperPool helpers(shared);

    uint64_t totalNodes = 0;
    // Started once the table is sized, but it covers the clearing, setting up and printing between
    // searches, so the total time can exceed the sum of the times per position.
    const uint32_t benchStart = tickCount();
    int number = 0;
    for (const BenchPosition& bench : BenchPositions) {
        ++number;
        // A fresh, empty table for every position: zeroing the one already sized gives the same
        // all-zero table as a new allocation and spares the heap and the page faults.
        if (number > 1) table.clear();
        setUpPosition(search->pos, bench.setup);

        const uint32_t start = tickCount();
        runSearch(*search, &helpers, limits, nullptr);
        // Unsigned subtraction stays right if the counter wraps during the search: from 4294967290
        // to 10 is 16.
        const uint32_t time = tickCount() - start;
        const IterationReport report = iterationReport(*search, ScoreBound::Exact);
        const auto nodes = static_cast<uint64_t>(report.nodes);
        totalNodes += nodes;

        char score[64];
        formatScore(report.score, score, sizeof score);
        // A search that ends without a line has no first move; NO_MOVE stands in and is printed as
        // "0000". The test for it below is a bitwise one, so no real move may share a bit with
        // NO_MOVE.
        const Move best = report.lineLength > 0 ? report.line[0] : NO_MOVE;
        const MoveText bestText = moveToText(best);
        std::printf("%2d %-20s nodes %10llu time %6u bestmove %-5s score %s\n", number, bench.name,
                    static_cast<unsigned long long>(nodes), time,
                    (best & NO_MOVE) ? "0000" : bestText.text, score);
        std::fflush(stdout);
    }

    const uint32_t time = tickCount() - benchStart;
    // Milliseconds to nodes per second: 3000000 nodes in 1500 ms give 2000000. A run too short to
    // measure gives 0 instead of dividing by zero.
    const uint64_t nps = time != 0 ? totalNodes * 1000 / time : 0;
    std::printf("bench nodes %llu time %u nps %llu\n", static_cast<unsigned long long>(totalNodes),
                time, static_cast<unsigned long long>(nps));
    std::fflush(stdout);
    return 0;
}
