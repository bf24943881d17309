/*
 * Turns the raw arguments of the command-line modes into a position text or a range-checked
 * number.
 */
#include "frontend/mode_arguments.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include "frontend/gui_output.h"

std::string positionArgumentText(int argc, char** argv, int first) {
    std::string text;
    for (int i = first; i < argc; ++i) {
        if (!text.empty()) text += ' ';
        text += argv[i];
    }
    if (text.empty()) text = "startpos";
    // The cut leaves 16383 bytes, so the terminator still fits in a buffer of TEXT_BUFFER_BYTES.
    if (text.size() >= static_cast<size_t>(TEXT_BUFFER_BYTES)) text.resize(TEXT_BUFFER_BYTES - 1);
    return text;
}

bool readModeNumber(const char* text, long long low, long long high, long long& value) {
    if (text == nullptr || *text == 0 || *text == '+') return false;
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(text, &end, 10);
    // Trailing text such as "12x" leaves end short of the terminator and is refused; value is
    // written only on success.
    if (errno != 0 || *end != 0 || number < low || number > high) return false;
    value = number;
    return true;
}
