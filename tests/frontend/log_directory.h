// The log book opens "LogBook.txt" once per process in the working directory; tests that read
// it move the process into a temporary directory first and stay there.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "support/temporary_directory.h"

inline const std::string& logDirectory() {
    // A plain array outlives every static object, so the clean-up at exit can still read it.
    static char name[4096];
    static const std::string directory = [] {
        const std::string made = makeTemporaryDirectory("morvek-frontend-").string();
        std::error_code error;
        if (made.empty() || made.size() >= sizeof name) std::abort();
        std::filesystem::current_path(made, error);
        if (error) std::abort();
        std::strcpy(name, made.c_str());
        // Windows keeps the still open log from being deleted; the folder then stays.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(name, ignored);
        });
        return made;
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
    for (std::string line; std::getline(fresh, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back(); // CR LF on Windows
        lines.push_back(line.size() >= 11 ? line.substr(11) : line);
    }
    return lines;
}
