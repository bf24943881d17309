#include "search/search_output.h"

#include <cstdarg>
#include <cstdio>

LineSink searchOutput = nullptr;

// Room for the longest line the search sends: an "info" line with a 63-move principal
// variation needs well under 1 KB.
static constexpr int SEARCH_LINE_BYTES = 4096;

void sendSearchLine(const char* format, ...) {
    if (searchOutput == nullptr) return;
    char line[SEARCH_LINE_BYTES];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length < 0) return;
    searchOutput(line);
}
