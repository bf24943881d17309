#include "board/perft.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/attacks.h"
#include "board/hash_keys.h"
#include "board/make_move.h"
#include "board/move_generation.h"
#include "board/move_text.h"
#include "board/position_setup.h"

// The deepest walk the search path slots above the root slot can hold.
static constexpr int MAX_PERFT_DEPTH = MOVE_STACK_SLOTS - ROOT_SLOT;

static void generateAll(MoveList& list) {
    list.count = 0;
    generatePromotions(list);
    generateCaptures(list);
    generateQuietMoves(list);
}

// Whether the move just made left the mover's king safe (sides not yet swapped).
static inline bool moverIsSafe() {
    return !isSquareAttacked(position.otherSide, position.pieceList[position.sideToMove][KING][0]);
}

uint64_t perft(int depth) {
    if (depth <= 0) return 1;
    MoveList list;
    generateAll(list);
    MoveStackEntry* slot = position.stackTop;
    uint64_t leaves = 0;
    for (int i = 0; i < list.count; ++i) {
        slot->move = list.moves[i];
        makeMove(slot);
        if (moverIsSafe()) {
            if (depth == 1) {
                ++leaves;
            } else {
                swapSides();
                ++position.stackTop;
                leaves += perft(depth - 1);
                --position.stackTop;
                swapSides();
            }
        }
        unmakeMove(slot);
    }
    return leaves;
}

static int usage() {
    std::fprintf(stderr,
                 "usage: morvek perft DEPTH [POSITION...]\n"
                 "  DEPTH     1 to %d plies\n"
                 "  POSITION  what follows \"position\" in UCI (default: startpos)\n",
                 MAX_PERFT_DEPTH);
    return 2;
}

int runPerftCommand(int argc, char** argv) {
    if (argc < 3) return usage();
    char* end = nullptr;
    long depth = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != 0 || depth < 1 || depth > MAX_PERFT_DEPTH) return usage();
    std::string text;
    for (int i = 3; i < argc; ++i) {
        if (!text.empty()) text += ' ';
        text += argv[i];
    }
    if (text.empty()) text = "startpos";

    ensureBoardTables();
    // From an empty position, a refused set-up shows as a board without kings.
    resetPosition();
    handlePosition(text.c_str());
    if (position.pieceCount[WHITE][KING] != 1) {
        std::fprintf(stderr, "morvek perft: position refused: %s\n", text.c_str());
        return 2;
    }
    position.stackTop = &position.moveStack[ROOT_SLOT];

    auto start = std::chrono::steady_clock::now();
    MoveList list;
    generateAll(list);
    MoveStackEntry* slot = position.stackTop;
    uint64_t nodes = 0;
    for (int i = 0; i < list.count; ++i) {
        slot->move = list.moves[i];
        makeMove(slot);
        if (moverIsSafe()) {
            swapSides();
            ++position.stackTop;
            uint64_t count = perft(static_cast<int>(depth) - 1);
            --position.stackTop;
            swapSides();
            std::printf("%s: %llu\n", moveToText(list.moves[i]),
                        static_cast<unsigned long long>(count));
            nodes += count;
        }
        unmakeMove(slot);
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    double seconds = std::chrono::duration<double>(elapsed).count();
    unsigned long long nps =
        seconds > 0 ? static_cast<unsigned long long>(static_cast<double>(nodes) / seconds) : 0;
    std::printf("\nnodes %llu time %lld nps %llu\n", static_cast<unsigned long long>(nodes), ms,
                nps);
    std::fflush(stdout);
    return 0;
}
