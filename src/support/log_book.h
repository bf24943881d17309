// The debug log "LogBook.txt" and its time-stamp formatter with German names.
#pragma once

#include <ctime>

// Appends one time-stamped line; callers write only while debug mode is on.
void writeLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Expands the &-codes of template in place for the current time plus secondsOffset.
void formatDateTime(char* templateText, int secondsOffset);
// The same for a given calendar time (seconds since the epoch, before the offset).
void formatDateTimeAt(char* templateText, std::time_t calendarTime, int secondsOffset);
