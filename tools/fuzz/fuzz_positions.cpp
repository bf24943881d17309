// Fuzz target: arbitrary "position" argument texts. Each is set up from the start position, as a
// GUI's command would replace it; the position must then be whole, and a two-ply perft must walk
// its tree and leave it exactly as it found it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/hash_keys.h"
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

void checkConsistent(const char* when, const std::string& text) {
    const char* difference = checkPositionConsistency();
    if (difference[0] == '\0') return;
    std::fprintf(stderr, "fuzz_positions: %s: %s\n", when, difference);
    fail("inconsistent position", text);
}

// What perft must give back unchanged; the piece lists may come back in another order.
bool sameGame(const Position& before) {
    return std::memcmp(before.board, position.board, sizeof position.board) == 0 &&
           before.sideToMove == position.sideToMove &&
           before.keys.checkKey == position.keys.checkKey &&
           before.keys.indexKey == position.keys.indexKey &&
           before.castleGranted == position.castleGranted &&
           std::memcmp(before.moveStack, position.moveStack,
                       sizeof(MoveStackEntry) * (HISTORY_TOP + 1)) == 0;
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

    resetPosition();
    handlePosition("startpos");
    handlePosition(text.c_str());
    checkConsistent("after set-up", text);
    if (position.stackTop != &position.moveStack[ROOT_SLOT]) fail("stackTop off the root", text);

    static Position before;
    before = position;
    perft(2);
    checkConsistent("after perft 2", text);
    if (position.stackTop != &position.moveStack[ROOT_SLOT])
        fail("perft left stackTop off the root", text);
    if (!sameGame(before)) fail("perft changed the position", text);
    return 0;
}
