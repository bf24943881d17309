#include "frontend/gui_output.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "support/log_book.h"
#include "support/platform.h"

// Both threads send lines; one lock keeps each line whole and the log in the same order.
static std::mutex outputMutex;

void sendToGui(const char* format, ...) {
    char line[TEXT_BUFFER_BYTES + 1]; // the line, its line feed and the terminator
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    int length = std::vsnprintf(line, TEXT_BUFFER_BYTES, format, arguments);
    va_end(arguments);
    if (length < 0) {
        va_end(again);
        return;
    }

    // A line too long for the buffer is formatted again into storage of its own size.
    std::vector<char> longLine;
    char* text = line;
    if (length >= TEXT_BUFFER_BYTES) {
        longLine.resize(static_cast<size_t>(length) + 2);
        std::vsnprintf(longLine.data(), static_cast<size_t>(length) + 1, format, again);
        text = longLine.data();
    }
    va_end(again);

    std::lock_guard<std::mutex> lock(outputMutex);
    text[length] = '\n';
    writeStandardOutput(text, static_cast<size_t>(length) + 1);
    text[length] = '\0';
    if (debugMode.load(std::memory_order_acquire) == 1) writeLog("Engine to GUI: \"%s\"", text);
}
