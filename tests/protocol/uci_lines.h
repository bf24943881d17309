// Reading the engine's UCI lines in protocol tests: bestmove counts, info fields, lines that
// arrive within a time.
#pragma once

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "protocol/engine_process.h"

inline long millisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
}

inline bool startsWith(const std::string& line, const std::string& prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

inline int countBestMoves(const std::vector<std::string>& lines) {
    int count = 0;
    for (const std::string& line : lines)
        if (startsWith(line, "bestmove")) ++count;
    return count;
}

// The move of a "bestmove" line, "" for any other line.
inline std::string bestMoveOf(const std::string& line) {
    std::smatch match;
    if (!std::regex_search(line, match, std::regex("^bestmove (\\S+)"))) return "";
    return match[1];
}

// The number behind a field name of an "info" line, or -1.
inline long long infoField(const std::string& line, const std::string& field) {
    std::smatch match;
    if (!std::regex_search(line, match, std::regex(" " + field + " (-?\\d+)"))) return -1;
    return std::stoll(match[1]);
}

// The last "info depth" line of the lines, "" when there is none.
inline std::string lastDepthLine(const std::vector<std::string>& lines) {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (startsWith(*line, "info depth ")) return *line;
    return "";
}

// Every line that arrives within the time, without waiting for anything in particular.
inline std::vector<std::string> linesWithin(EngineProcess& engine, int milliseconds) {
    std::vector<std::string> lines;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // rounded up: a read that times out a fraction of a millisecond early must not end
        // the wait before its time
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) break;
        auto line = engine.readLine(static_cast<int>(left));
        if (!line) break;
        lines.push_back(*line);
    }
    return lines;
}
