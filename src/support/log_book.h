// The debug log "LogBook.txt", and debug mode, which decides whether anything is logged.
#pragma once

#include <atomic>
#include <ctime>

// 1 after "debug on", 0 after "debug off". Written by the main thread (and by the reader for a
// "debug" that arrives during a search), read by both; every logging call site tests it.
extern std::atomic<int> debugMode;

// Appends one line stamped with the local time of day; callers write only while debug mode is
// on.
void writeLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Expands the codes &H, &I and &S (hour, minute, second, two digits each) of templateText in
// place from the broken-down local time.
void formatTimeOfDay(char* templateText, const std::tm& local);
