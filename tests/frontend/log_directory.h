// The log book opens "LogBook.txt" once per process in the working directory; tests that read
// it move the process into a temporary directory first and stay there.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline const std::string& logDirectory() {
    // A plain array outlives every static object, so the clean-up at exit can still read it.
    static char name[] = "/tmp/morvek-frontend-XXXXXX";
    static const std::string directory = [] {
        if (mkdtemp(name) == nullptr || chdir(name) != 0) std::abort();
        std::atexit([] { std::filesystem::remove_all(name); });
        return std::string(name);
    }();
    return directory;
}

// The log lines written since the last call, without their "hh:mm:ss - " prefix.
inline std::vector<std::string> newLogLines() {
    static size_t readSoFar = 0;
    std::ifstream file(logDirectory() + "/LogBook.txt", std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    std::string text = content.str();
    std::vector<std::string> lines;
    if (text.size() <= readSoFar) return lines;
    std::istringstream fresh(text.substr(readSoFar));
    readSoFar = text.size();
    for (std::string line; std::getline(fresh, line);)
        lines.push_back(line.size() >= 11 ? line.substr(11) : line);
    return lines;
}
