#include "frontend/time_control.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/frontend_state.h"
#include "support/platform.h"
#include "search/node_search.h"
#include "support/text_utils.h"

// The number behind a key found anywhere in the text (exact bytes), 0 when the key is absent.
static int valueBehindKey(const char* text, const char* key) {
    const char* at = findText(text, key);
    return at == nullptr ? 0 : readDecimal(at + std::strlen(key));
}

int parseGoLimits(const char* goArguments, char sideLetter) {
    char key[16];
    std::snprintf(key, sizeof key, "%ctime ", sideLetter);
    int64_t time = valueBehindKey(goArguments, key);
    std::snprintf(key, sizeof key, "%cinc ", sideLetter);
    int64_t increment = valueBehindKey(goArguments, key);
    int64_t movesToGo = valueBehindKey(goArguments, "movestogo ");
    if (movesToGo <= 0) movesToGo = increment > 0 ? 20 : 30;

    // 64-bit, so that absurd clock values cannot overflow; for any clock a GUI sends this is
    // the same arithmetic as in 32 bits, the division truncating toward zero.
    int64_t reserve = time - 3000 - increment;
    int64_t limit = increment + reserve / movesToGo;
    if (limit > reserve) limit = reserve;
    if (limit <= 0) limit = 1;
    if (limit > INT_MAX) limit = INT_MAX;

    int infinite =
        findText(goArguments, "infinite") != nullptr || findText(goArguments, "ponder") != nullptr;
    searchLimits.infiniteSearch.store(infinite, std::memory_order_release);
    return static_cast<int>(limit);
}

// The number in the token after the whole word key; false when the word is absent or not
// followed by a number.
static bool numberAfterWord(const char* text, const char* word, long long& value) {
    size_t wordLength = std::strlen(word);
    const char* at = text;
    while (*at != '\0') {
        while (*at == ' ') ++at;
        const char* token = at;
        while (*at != '\0' && *at != ' ') ++at;
        if (static_cast<size_t>(at - token) != wordLength ||
            std::memcmp(token, word, wordLength) != 0)
            continue;
        const char* number = at;
        while (*number == ' ') ++number;
        const char* end = number;
        if (*end == '+' || *end == '-') ++end;
        const char* digits = end;
        while (*end >= '0' && *end <= '9') ++end;
        if (end == digits || (*end != '\0' && *end != ' ')) continue;
        value = std::strtoll(number, nullptr, 10); // saturates on overflow
        return true;
    }
    return false;
}

static long long clampTo(long long value, long long low, long long high) {
    return value < low ? low : (value > high ? high : value);
}

void parseUciLimits(const char* goArguments, char sideLetter) {
    long long value = 0;
    int given = 0;
    searchLimits.depthLimit = 0;
    searchLimits.moveTimeMs = 0;
    searchLimits.nodeLimit = 0;
    // A limit of zero or less would mean "none"; it is taken as the smallest real limit.
    if (numberAfterWord(goArguments, "depth", value)) {
        searchLimits.depthLimit = static_cast<int>(clampTo(value, 1, MAX_PLY));
        given = 1;
    }
    if (numberAfterWord(goArguments, "movetime", value)) {
        searchLimits.moveTimeMs = static_cast<int>(clampTo(value, 1, INT_MAX));
        given = 1;
    }
    if (numberAfterWord(goArguments, "nodes", value)) {
        searchLimits.nodeLimit = clampTo(value, 1, INT64_MAX);
        given = 1;
    }
    char key[16];
    std::snprintf(key, sizeof key, "%ctime ", sideLetter);
    searchLimits.clockLimited = (given == 0 || findText(goArguments, key) != nullptr) ? 1 : 0;
}

// The test made once per 4096 nodes: the end of input, the clock and the fixed move time.
static void testLimitsByTime() {
    int infinite = searchLimits.infiniteSearch.load(std::memory_order_acquire);
    if (infinite == 1) {
        // Nobody is left to send "stop" to an infinite or ponder search.
        if (inputClosed.load(std::memory_order_acquire) == 1)
            searchLimits.stopRequested.store(1, std::memory_order_release);
        return;
    }
    uint32_t elapsed = tickCount() - searchLimits.startTick; // wraps harmlessly
    if (searchLimits.clockLimited == 1 &&
        elapsed >= static_cast<uint32_t>(searchLimits.timeLimitMs))
        searchLimits.stopRequested.store(1, std::memory_order_release);
    if (searchLimits.moveTimeMs > 0 && elapsed >= static_cast<uint32_t>(searchLimits.moveTimeMs))
        searchLimits.stopRequested.store(1, std::memory_order_release);
}

int pollSearchLimits() {
    int stop = searchLimits.stopRequested.load(std::memory_order_acquire);
    if (stop != 0) return stop;
    if (++searchLimits.nodeCountLow > 4095) {
        searchLimits.nodeCountHigh += 4;
        searchLimits.nodeCountLow -= 4096;
        testLimitsByTime();
    }
    if (searchLimits.nodeLimit != 0 &&
        int64_t{searchLimits.nodeCountHigh} * 1024 + searchLimits.nodeCountLow >=
            searchLimits.nodeLimit)
        searchLimits.stopRequested.store(1, std::memory_order_release);
    return searchLimits.stopRequested.load(std::memory_order_acquire);
}
