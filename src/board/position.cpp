#include "board/position.h"
#include "support/thread_state.h"

#include <cstring>

// Set up by "position" on the main thread, copied by each helper thread at the start of a
// search, and changed and restored move by move by the search of its own thread.
constinit SEARCH_THREAD_LOCAL Position position{};

void resetPosition() {
    std::memset(&position, 0, sizeof position);
    // An empty history, so that every backward scan has its bottom.
    position.moveStack[HISTORY_TOP].move = NO_MOVE;
    position.stackTop = &position.moveStack[ROOT_SLOT];
}
