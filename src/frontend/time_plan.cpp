#include "frontend/time_plan.h"

#include <climits>
#include <cstdint>

int plannedTimeMs(const GoCommand& go, Colour side, const OptionValues& options) {
    const int64_t time = go.time[side];
    const int64_t increment = go.increment[side];
    int64_t movesToGo = go.movesToGo;
    if (movesToGo <= 0) movesToGo = increment > 0 ? 20 : 30;

    // 64-bit, so that absurd clock values cannot overflow; for any clock a GUI sends this is
    // the same arithmetic as in 32 bits, the division truncating toward zero.
    const int64_t reserve = time - options.moveOverheadMs - increment;
    int64_t limit = increment + reserve / movesToGo;
    if (limit > reserve) limit = reserve;
    if (limit <= 0) limit = 1;
    if (limit > INT_MAX) limit = INT_MAX;
    return static_cast<int>(limit);
}
