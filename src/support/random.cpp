#include "support/random.h"

#include <cstdint>

int randomSeed = 0;

// State of the C standard's sample generator, the same on every system so that the hash
// keys, and with them node counts, agree across machines. Main thread only.
static uint32_t generatorState = 1;

static int drawRandom() {
    generatorState = generatorState * 1103515245u + 12345u;
    return static_cast<int>((generatorState / 65536u) % 32768u);
}

int randomInRange(int low, int high) {
    if (randomSeed != 0) {
        generatorState = static_cast<uint32_t>(randomSeed);
        randomSeed = 0;
    }
    int r = drawRandom();
    return low + r % (high - low + 1);
}
