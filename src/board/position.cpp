#include "board/position.h"

#include <cstring>

// The position of the process. Main thread only; set up by "position", changed and restored
// move by move by the search.
Position position;

void resetPosition() {
    std::memset(&position, 0, sizeof position);
    // An empty history, so that every backward scan has its bottom.
    position.moveStack[HISTORY_TOP].move = NO_MOVE;
    position.stackTop = &position.moveStack[ROOT_SLOT];
}
