// Lines over pipes: buffered reading with a deadline, and writing a text whole.
#pragma once

#include <chrono>
#include <string>

using ProcessClock = std::chrono::steady_clock;

enum class ReadResult { Line, Timeout, Closed };

// Reads lines from a descriptor it does not own. Lines end in LF or CR LF; the end is dropped.
class LineReader {
  public:
    // Starts over on fd with an empty buffer; -1 reads as closed.
    void attach(int fd);
    int fd() const { return fd_; }
    bool closed() const { return closed_; }

    // Moves the next complete buffered line into line; false when none is complete. Once the
    // input has ended, a last line without its line feed counts as complete.
    bool takeLine(std::string& line);
    // One read() of whatever the pipe holds; false at the end of input (or a read error).
    bool readSome();
    // The next line, waiting with poll() until deadline at the latest.
    ReadResult readLine(std::string& line, ProcessClock::time_point deadline);

  private:
    int fd_ = -1;
    bool closed_ = true;
    std::string buffered_;
};

// Writes all of text; false when the reading end has gone (SIGPIPE must be ignored for that).
bool writeAll(int fd, const std::string& text);

// Milliseconds from now until deadline, rounded up so that a poll() does not wake early and
// spin; 0 once the deadline has passed.
int millisecondsUntil(ProcessClock::time_point deadline);
