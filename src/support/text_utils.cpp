#include "support/text_utils.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "support/memory.h"

const char* findText(const char* text, const char* pattern) {
    return std::strstr(text, pattern);
}

char* findText(char* text, const char* pattern) {
    return std::strstr(text, pattern);
}

// Shrinking or same length: the occurrences are those of the original text, because the search
// goes on behind each inserted replacement, so one compacting pass gives the same result as
// moving the rest after every occurrence, without the quadratic cost on long lines.
static int replaceInPlace(char* text, const char* pattern, size_t patternLength,
                          const char* replacement, size_t replacementLength) {
    int count = 0;
    const char* read = text;
    char* write = text;
    while (const char* hit = std::strstr(read, pattern)) {
        size_t kept = static_cast<size_t>(hit - read);
        if (write != read) std::memmove(write, read, kept);
        write += kept;
        std::memcpy(write, replacement, replacementLength);
        write += replacementLength;
        read = hit + patternLength;
        ++count;
    }
    if (write != read) std::memmove(write, read, std::strlen(read) + 1);
    return count;
}

int replaceAll(char* text, const char* pattern, const char* replacement) {
    size_t patternLength = std::strlen(pattern);
    if (patternLength == 0) return 0;
    size_t replacementLength = std::strlen(replacement);
    if (replacementLength <= patternLength)
        return replaceInPlace(text, pattern, patternLength, replacement, replacementLength);

    // Growing: the rest behind each occurrence is saved in one temporary copy, then written
    // back behind the replacement. Each later rest is a suffix of the first, so it fits.
    int count = 0;
    char* savedRest = nullptr;
    char* searchStart = text;
    while (char* hit = std::strstr(searchStart, pattern)) {
        const char* rest = hit + patternLength;
        if (savedRest == nullptr) {
            savedRest = duplicateText(rest);
            if (savedRest == nullptr) break; // text left as it is from here on
        } else {
            std::memmove(savedRest, rest, std::strlen(rest) + 1);
        }
        std::memcpy(hit, replacement, replacementLength);
        searchStart = hit + replacementLength;
        std::memcpy(searchStart, savedRest, std::strlen(savedRest) + 1);
        ++count;
    }
    std::free(savedRest);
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

char* duplicateText(const char* text) {
    size_t length = std::strlen(text);
    if (length >= UINT32_MAX) return nullptr;
    auto* copy = static_cast<char*>(allocZeroed(static_cast<uint32_t>(length + 1)));
    if (copy != nullptr) std::memcpy(copy, text, length + 1);
    return copy;
}

static char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool equalsIgnoringCase(const char* a, const char* b) {
    while (*a != '\0' && lowerAscii(*a) == lowerAscii(*b)) ++a, ++b;
    return *a == '\0' && *b == '\0';
}

int readDecimal(const char* text) {
    int savedErrno = errno;
    long long value = std::strtoll(text, nullptr, 10);
    errno = savedErrno;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}
