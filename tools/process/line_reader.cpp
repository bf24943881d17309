/*
 * Turns a pipe's byte stream into lines: readLine hands out what is buffered first and only then
 * polls and reads, so one read can serve several calls. The end of input and errors both set
 * closed_, after which the buffer is still drained before Closed is returned.
 */
#include "line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

void LineReader::attach(int fd) {
    fd_ = fd;
    closed_ = fd < 0;
    buffered_.clear();
}

bool LineReader::takeLine(std::string& line) {
    size_t end = buffered_.find('\n');
    if (end == std::string::npos) {
        if (!closed_ || buffered_.empty()) return false;
        end = buffered_.size();
    }
    // A Windows engine ends its lines with CR LF; callers compare the text only.
    size_t length = end > 0 && buffered_[end - 1] == '\r' ? end - 1 : end;
    line.assign(buffered_, 0, length);
    // Drops the line feed too; an unterminated last line has none. With "ab\r\ncd", end is 3,
    // length is 2 and "cd" stays buffered.
    buffered_.erase(0, end < buffered_.size() ? end + 1 : end);
    return true;
}

bool LineReader::readSome() {
    if (closed_) return false;
    char chunk[65536];
    for (;;) {
        ssize_t got = read(fd_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            closed_ = true;
            return false;
        }
        buffered_.append(chunk, static_cast<size_t>(got));
        return true;
    }
}

ReadResult LineReader::readLine(std::string& line, ProcessClock::time_point deadline) {
    for (;;) {
        if (takeLine(line)) return ReadResult::Line;
        if (closed_) return ReadResult::Closed;
        pollfd waiting{fd_, POLLIN, 0};
        int ready = poll(&waiting, 1, millisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            closed_ = true;
            // The next round still delivers an unterminated last line before Closed.
            continue;
        }
        if (ready == 0) {
            // millisecondsUntil caps the wait, so poll() can time out before a distant deadline.
            if (ProcessClock::now() >= deadline) return ReadResult::Timeout;
            continue;
        }
        readSome(); // POLLHUP without data reads 0 bytes: the end of input
    }
}

bool writeAll(int fd, const std::string& text) {
    if (fd < 0) return false;
    const char* at = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t written = write(fd, at, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        // A pipe may take only part of the text, so the rest is offered again.
        at += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

int millisecondsUntil(ProcessClock::time_point deadline) {
    auto left = deadline - ProcessClock::now();
    if (left <= ProcessClock::duration::zero()) return 0;
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > 1000000000 ? 1000000000 : static_cast<int>(ms);
}
