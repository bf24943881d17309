#include "frontend/time_control.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "board/move_text.h"
#include "search/scores.h"
#include "support/text_utils.h"

// The number behind a key found anywhere in the text (exact bytes), 0 when the key is absent.
static int valueBehindKey(const char* text, const char* key) {
    const char* at = findText(text, key);
    return at == nullptr ? 0 : readDecimal(at + std::strlen(key));
}

void parseGoLimits(const char* goArguments, char sideLetter, int moveOverheadMs,
                   SearchLimits& limits) {
    char key[16];
    std::snprintf(key, sizeof key, "%ctime ", sideLetter);
    int64_t time = valueBehindKey(goArguments, key);
    std::snprintf(key, sizeof key, "%cinc ", sideLetter);
    int64_t increment = valueBehindKey(goArguments, key);
    int64_t movesToGo = valueBehindKey(goArguments, "movestogo ");
    if (movesToGo <= 0) movesToGo = increment > 0 ? 20 : 30;

    // 64-bit, so that absurd clock values cannot overflow; for any clock a GUI sends this is
    // the same arithmetic as in 32 bits, the division truncating toward zero.
    int64_t reserve = time - moveOverheadMs - increment;
    int64_t limit = increment + reserve / movesToGo;
    if (limit > reserve) limit = reserve;
    if (limit <= 0) limit = 1;
    if (limit > INT_MAX) limit = INT_MAX;

    limits.timeLimitMs = static_cast<int>(limit);
    limits.infinite =
        findText(goArguments, "infinite") != nullptr || findText(goArguments, "ponder") != nullptr;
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

void parseUciLimits(const char* goArguments, char sideLetter, SearchLimits& limits) {
    long long value = 0;
    int given = 0;
    limits.depthLimit = 0;
    limits.moveTimeMs = 0;
    limits.nodeLimit = 0;
    // A limit of zero or less would mean "none"; it is taken as the smallest real limit.
    if (numberAfterWord(goArguments, "depth", value)) {
        limits.depthLimit = static_cast<int>(clampTo(value, 1, MAX_PLY));
        given = 1;
    }
    if (numberAfterWord(goArguments, "movetime", value)) {
        limits.moveTimeMs = static_cast<int>(clampTo(value, 1, INT_MAX));
        given = 1;
    }
    if (numberAfterWord(goArguments, "nodes", value)) {
        limits.nodeLimit = clampTo(value, 1, INT64_MAX);
        given = 1;
    }
    // A mate search replaces the clock; any mate score ends the search after its iteration.
    if (numberAfterWord(goArguments, "mate", value)) given = 1;
    char key[16];
    std::snprintf(key, sizeof key, "%ctime ", sideLetter);
    limits.clockLimited = (given == 0 || findText(goArguments, key) != nullptr) ? 1 : 0;
}

void parseSearchMoves(const char* goArguments, Position& pos, SearchLimits& limits,
                      CastlingText castling) {
    limits.searchMoveCount = 0;
    const char* at = goArguments;
    bool listing = false;
    char token[8];
    while (*at != '\0') {
        while (*at == ' ') ++at;
        const char* start = at;
        while (*at != '\0' && *at != ' ') ++at;
        const auto length = static_cast<size_t>(at - start);
        if (length == 0) break;
        if (!listing) {
            listing = length == 11 && std::memcmp(start, "searchmoves", 11) == 0;
            continue;
        }
        // The list runs up to the first token that is no move text: the next parameter.
        if (length > 5) break;
        std::memcpy(token, start, length);
        token[length] = '\0';
        Move move = NO_MOVE;
        const TextMoveResult result = readTextMove(pos, token, move, castling);
        if (result == TextMoveResult::Malformed) break;
        if (result == TextMoveResult::Played && limits.searchMoveCount < MAX_MOVES)
            limits.searchMoves[limits.searchMoveCount++] = move;
    }
}

bool playsOnTheClock(const char* goArguments, char sideLetter) {
    long long value = 0;
    for (const char* word : {"depth", "nodes", "mate"})
        if (numberAfterWord(goArguments, word, value)) return false;
    for (const char* key : {"infinite", "ponder", "searchmoves"})
        if (findText(goArguments, key) != nullptr) return false;
    char key[16];
    std::snprintf(key, sizeof key, "%ctime ", sideLetter);
    return findText(goArguments, key) != nullptr || numberAfterWord(goArguments, "movetime", value);
}
