#include "frontend/line_normaliser.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "support/text_utils.h"

// Runs replaceAll on text from index from on until it finds nothing more, then fits the
// string to its new length.
static void replaceUntilGone(std::string& text, size_t from, const char* pattern,
                             const char* replacement) {
    while (replaceAll(text.data() + from, pattern, replacement) > 0) {}
    text.resize(from + std::strlen(text.c_str() + from));
}

void LineNormaliser::feed(const char* bytes, size_t length) {
    pending_.erase(0, taken_);
    tailStart_ -= taken_;
    taken_ = 0;
    if (discarding_) {
        // The rest of an over-long line: everything up to its line end goes.
        size_t end = 0;
        while (end < length && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        if (end == length) return;
        discarding_ = false;
        bytes += end;
        length -= end;
    }

    // Only the new bytes need the work: what was there is normalised already, and a pair of
    // line feeds can reach back into it by one byte at most.
    size_t start = pending_.size();
    pending_.append(bytes, length);
    // The text functions stop at a zero byte, which would hide the input behind it.
    pending_.erase(
        std::remove(pending_.begin() + static_cast<std::ptrdiff_t>(start), pending_.end(), '\0'),
        pending_.end());
    if (pending_.size() == start) return;
    replaceAll(pending_.data() + start, "\r", "\n");
    size_t from = start == 0 ? 0 : start - 1;
    replaceUntilGone(pending_, from, "\n\n", "\n");

    for (size_t at = pending_.size(); at > from && at > tailStart_; --at) {
        if (pending_[at - 1] == '\n') {
            tailStart_ = at;
            break;
        }
    }
    if (pending_.size() - tailStart_ > static_cast<size_t>(MAX_LINE_BYTES)) {
        pending_.resize(tailStart_);
        discarding_ = true;
        ++droppedLines_;
    }
}

bool LineNormaliser::takeLine(std::string& line) {
    for (;;) {
        size_t end = pending_.find('\n', taken_);
        if (end == std::string::npos) return false;
        line.assign(pending_, taken_, end - taken_);
        taken_ = end + 1;
        if (line.size() > static_cast<size_t>(MAX_LINE_BYTES)) {
            ++droppedLines_;
            continue;
        }
        replaceAll(line.data(), "\t", " ");
        replaceUntilGone(line, 0, "  ", " ");
        trimSpaces(line.data());
        line.resize(std::strlen(line.c_str()));
        if (!line.empty()) return true;
    }
}
