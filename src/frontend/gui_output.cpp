#include "frontend/gui_output.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "support/log_book.h"
#include "support/platform.h"

// Both threads send lines; one lock keeps each line whole and the log in the same order.
static std::mutex outputMutex;
// A write that waits this long for the reader is logged with its wait.
constexpr uint32_t OUTPUT_WAIT_LOGGED_MS = 2;

static void sendLine(const DebugMode* debug, const char* format, va_list arguments) {
    char line[TEXT_BUFFER_BYTES + 1]; // the line, its line feed and the terminator
    va_list again;
    va_copy(again, arguments);
    int length = std::vsnprintf(line, TEXT_BUFFER_BYTES, format, arguments);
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
    const bool logging = debug != nullptr && debug->on();
    const uint32_t writeStart = logging ? tickCount() : 0;
    text[length] = '\n';
    writeStandardOutput(text, static_cast<size_t>(length) + 1);
    text[length] = '\0';
    if (!logging) return;
    // a GUI that does not read fills the pipe, and the write waits for it
    const uint32_t waited = tickCount() - writeStart;
    if (waited >= OUTPUT_WAIT_LOGGED_MS) writeLog("Output: the line below waited %u ms", waited);
    writeLog("Engine to GUI: \"%s\"", text);
}

void sendToGui(const DebugMode* debug, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    sendLine(debug, format, arguments);
    va_end(arguments);
}

void sendModeLine(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    sendLine(nullptr, format, arguments);
    va_end(arguments);
}
