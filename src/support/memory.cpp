#include "support/memory.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/platform.h"

char messageText[82];
void* (*heapAllocate)(size_t size) = std::malloc;

// For programs without the front end: one write for the message and its line end, so that it
// stays a line of its own.
static void writeMessageLine(const char* line) {
    char text[sizeof messageText + 1];
    const size_t length = std::strlen(line);
    std::memcpy(text, line, length);
    text[length] = '\n';
    std::fwrite(text, 1, length + 1, stdout);
    std::fflush(stdout);
}

void (*messageSink)(const char* line) = writeMessageLine;

void* allocZeroed(uint32_t size) {
    // A zero-byte request still gets storage, so null always means the heap refused.
    void* block = heapAllocate(size == 0 ? 1 : size);
    if (block == nullptr) {
        reportMessage("%u Bytes Arbeitsspeicher nicht mehr verf\xC3\xBCgbar", size);
        return nullptr;
    }
    // A large block is the transposition table, probed at random: large pages spare most
    // probes a translation miss, and they must be asked for before the zeroing touches it.
    adviseLargePages(block, size);
    std::memset(block, 0, size);
    return block;
}

void reportMessage(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(messageText, sizeof messageText, format, arguments);
    va_end(arguments);
    if (messageSink != nullptr) messageSink(messageText);
}
