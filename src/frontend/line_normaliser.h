// Raw input bytes to normalised command lines: line ends unified, blank lines dropped, tabs
// and runs of blanks collapsed, ends trimmed. Fed with chunks; yields complete lines.
#pragma once

#include <cstddef>
#include <string>

class LineNormaliser {
  public:
    // Appends the bytes of one read.
    void feed(const char* bytes, size_t length);
    // The end of input: a last line without its line end still counts.
    void finish() { feed("\n", 1); }
    // The next complete, non-empty line; false when only an incomplete line (or nothing) is
    // left. Lines longer than MAX_LINE_BYTES are skipped whole.
    bool takeLine(std::string& line);
    // The text still waiting for its line end.
    const char* incompleteLine() const { return pending_.c_str() + taken_; }
    bool hasIncompleteLine() const { return pending_.size() > taken_; }
    // Lines skipped so far for being too long.
    int droppedLines() const { return droppedLines_; }

  private:
    std::string pending_;     // input received but not yet taken, from index taken_ on
    size_t taken_ = 0;        // bytes at the front of pending_ already handed out
    size_t tailStart_ = 0;    // where the line still waiting for its line end begins
    bool discarding_ = false; // inside an over-long line: drop bytes up to its line end
    int droppedLines_ = 0;
};
