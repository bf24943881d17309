// The debug log "LogBook.txt" (the log book, one file for the process), and debug mode, which
// decides whether anything is logged.
#pragma once

#include <atomic>
#include <ctime>

// One session's debug mode: on after "debug on", off after "debug off". Switched by the main
// thread (and by the reader for a "debug" that arrives during a search), read by both; every
// logging call site asks it.
class DebugMode {
  public:
    bool on() const { return mode_.load(std::memory_order_acquire) == 1; }
    void turn(bool on) { mode_.store(on ? 1 : 0, std::memory_order_release); }

  private:
    std::atomic<int> mode_{0};
};

// Appends one line stamped with the local time of day; callers write only while debug mode is
// on.
void writeLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Expands the codes &H, &I and &S (hour, minute, second, two digits each) of templateText in
// place from the broken-down local time.
void formatTimeOfDay(char* templateText, const std::tm& local);
