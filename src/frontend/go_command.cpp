#include "frontend/go_command.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "support/text_utils.h"

namespace {

// The number behind a key found anywhere in the text (exact bytes), 0 when the key is absent.
int valueBehindKey(const char* text, const char* key) {
    const char* at = findText(text, key);
    return at == nullptr ? 0 : readDecimal(at + std::strlen(key));
}

// The number in the token after the whole word; not given when the word is absent or not
// followed by a number.
GoNumber numberAfterWord(const char* text, const char* word) {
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
        return GoNumber{true, std::strtoll(number, nullptr, 10)}; // saturates on overflow
    }
    return GoNumber{};
}

// The tokens after the whole word "searchmoves"; the list runs up to the first token that is
// too long for move text, the next parameter.
std::vector<std::string> searchMoveTexts(const char* text) {
    std::vector<std::string> texts;
    const char* at = text;
    bool listing = false;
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
        if (length > 5) break;
        texts.emplace_back(start, length);
    }
    return texts;
}

} // namespace

GoCommand readGoCommand(const char* arguments) {
    GoCommand go;
    const char* const timeKeys[2] = {"wtime ", "btime "};
    const char* const incrementKeys[2] = {"winc ", "binc "};
    for (Colour side : {WHITE, BLACK}) {
        go.time[side] = valueBehindKey(arguments, timeKeys[side]);
        go.increment[side] = valueBehindKey(arguments, incrementKeys[side]);
        go.clockGiven[side] = findText(arguments, timeKeys[side]) != nullptr;
    }
    go.movesToGo = valueBehindKey(arguments, "movestogo ");
    go.infinite = findText(arguments, "infinite") != nullptr;
    go.ponder = findText(arguments, "ponder") != nullptr;
    go.searchMovesNamed = findText(arguments, "searchmoves") != nullptr;
    go.depth = numberAfterWord(arguments, "depth");
    go.moveTime = numberAfterWord(arguments, "movetime");
    go.nodes = numberAfterWord(arguments, "nodes");
    go.mate = numberAfterWord(arguments, "mate");
    go.searchMoveTexts = searchMoveTexts(arguments);
    return go;
}

bool playsOnTheClock(const GoCommand& go, Colour side) {
    if (go.depth.given || go.nodes.given || go.mate.given) return false;
    if (go.infinite || go.ponder || go.searchMovesNamed) return false;
    return go.clockGiven[side] || go.moveTime.given;
}
