/*
 * Searches, edits and compares null-terminated byte strings in place, without allocating. The two
 * functions that rewrite text keep a write position that never passes the read position, so each
 * byte is read before it can be overwritten.
 */
#include "support/text_utils.h"

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

const char* findText(const char* text, const char* pattern) {
    return std::strstr(text, pattern);
}

char* findText(char* text, const char* pattern) {
    return std::strstr(text, pattern);
}

int replaceAll(char* text, const char* pattern, const char* replacement) {
    const size_t patternLength = std::strlen(pattern);
    if (patternLength == 0) return 0;
    const size_t replacementLength = std::strlen(replacement);
    // The single pass depends on this: with a longer replacement, write could overtake read and
    // destroy text not yet scanned.
    assert(replacementLength <= patternLength);
    // One pass that compacts as it goes: the rest of the text moves once, not after every
    // occurrence, which would be quadratic on long lines.
    int count = 0;
    const char* read = text;
    char* write = text;
    while (const char* hit = std::strstr(read, pattern)) {
        const auto kept = static_cast<size_t>(hit - read);
        if (write != read) std::memmove(write, read, kept);
        write += kept;
        std::memcpy(write, replacement, replacementLength);
        write += replacementLength;
        read = hit + patternLength;
        ++count;
    }
    // The + 1 moves the terminator too. With "XX" replaced by "-", "aXXbXXc" gets here with "c" at
    // index 6 and write at 4, giving "a-b-c".
    if (write != read) std::memmove(write, read, std::strlen(read) + 1);
    return count;
}

void trimSpaces(char* text) {
    char* write = text;
    const char* read = text;
    while (*read == ' ') ++read;
    while (*read != '\0') *write++ = *read++;
    *write = '\0';
    while (write > text && write[-1] == ' ') *--write = '\0';
}

static char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// If b ends first, its terminator differs from a's byte and stops the loop.
bool equalsIgnoringCase(const char* a, const char* b) {
    while (*a != '\0' && lowerAscii(*a) == lowerAscii(*b)) ++a, ++b;
    return *a == '\0' && *b == '\0';
}

int readDecimal(const char* text) {
    // strtoll sets errno on overflow; callers keep the value they had.
    int savedErrno = errno;
    long long value = std::strtoll(text, nullptr, 10);
    errno = savedErrno;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}
