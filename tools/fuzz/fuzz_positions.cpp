// Fuzz target: arbitrary "position" argument texts. Each is set up from the start position, as a
// GUI's command would replace it; the position must then be whole, its legal moves those that
// playing the pseudo-legal ones finds, and a two-ply perft must walk its tree and leave it
// exactly as it found it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/hash_keys.h"
#include "board/make_move.h"
#include "board/move_generation.h"
#include "board/perft.h"
#include "board/position.h"
#include "board/position_check.h"
#include "board/position_setup.h"
#include "support/text_utils.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "fuzz_positions: %s after \"position %s\"\n", what, text.c_str());
    std::fflush(stderr);
    __builtin_trap();
}

void checkConsistent(const Position& pos, const char* when, const std::string& text) {
    const std::string difference = checkPositionConsistency(pos);
    if (difference.empty()) return;
    std::fprintf(stderr, "fuzz_positions: %s: %s\n", when, difference.c_str());
    fail("inconsistent position", text);
}

// What perft must give back unchanged; the piece lists may come back in another order.
bool sameGame(const Position& before, const Position& after) {
    return std::memcmp(before.board, after.board, sizeof after.board) == 0 &&
           before.sideToMove == after.sideToMove && before.keys.checkKey == after.keys.checkKey &&
           before.keys.indexKey == after.keys.indexKey &&
           before.castleGranted == after.castleGranted &&
           std::memcmp(before.moveStack, after.moveStack,
                       sizeof(MoveStackEntry) * (HISTORY_TOP + 1)) == 0;
}

// The legal moves, listed and counted without making any, must be the pseudo-legal moves that
// leave the king unattacked when played, in their order; played on a copy, since taking back a
// capture reorders the rows.
void checkLegalMoves(const Position& pos, const std::string& text) {
    Position walk = pos;
    MoveList pseudo;
    generatePseudoLegalMoves(walk, pseudo);
    MoveList played;
    played.count = 0;
    for (int i = 0; i < pseudo.count; ++i) {
        walk.stackTop->move = pseudo.moves[i];
        makeMove(walk, walk.stackTop);
        if (moverKingIsSafe(walk)) appendMove(pseudo.moves[i], played);
        unmakeMove(walk, walk.stackTop);
    }
    MoveList legal;
    listLegalMoves(pos, legal);
    if (legal.count != played.count ||
        !std::equal(legal.moves, legal.moves + legal.count, played.moves))
        fail("the legal list differs from playing the pseudo-legal moves", text);
    if (countLegalMoves(pos) != played.count)
        fail("the legal count differs from playing the pseudo-legal moves", text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initBoardTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One line's worth: the text up to the first line end or zero byte, as long as a line may be.
    const auto* bytes = reinterpret_cast<const char*>(data);
    size_t length = 0;
    const size_t bound = size < static_cast<size_t>(MAX_LINE_BYTES) ? size : MAX_LINE_BYTES;
    while (length < bound && bytes[length] != '\0' && bytes[length] != '\n') ++length;
    const std::string text(bytes, length);

    static Position position;
    static Position before;
    position.clear();
    if (!setUpPosition(position, "startpos")) fail("the start position is refused", text);
    before = position;
    if (!setUpPosition(position, text.c_str()) && !sameGame(before, position))
        fail("a refused text changed the position", text);
    checkConsistent(position, "after set-up", text);
    if (position.stackTop != &position.moveStack[ROOT_SLOT]) fail("stackTop off the root", text);

    checkLegalMoves(position, text);
    before = position;
    perft(position, 2);
    checkConsistent(position, "after perft 2", text);
    if (position.stackTop != &position.moveStack[ROOT_SLOT])
        fail("perft left stackTop off the root", text);
    if (!sameGame(before, position)) fail("perft changed the position", text);
    return 0;
}
