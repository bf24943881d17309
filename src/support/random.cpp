/*
 * Steps a 32-bit state, then folds fifteen of its bits into range.
 */
#include "support/random.h"

int SampleRandom::randomInRange(int low, int high) {
    state_ = state_ * 1103515245u + 12345u;
    const int r = static_cast<int>((state_ / 65536u) % 32768u);
    return low + r % (high - low + 1);
}
