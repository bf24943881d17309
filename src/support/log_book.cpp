#include "support/log_book.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "support/text_utils.h"

// The open "LogBook.txt", null until the first logged line; both threads log, so the file is
// opened and written only under logMutex.
static std::FILE* logFile = nullptr;
static std::mutex logMutex;

// Sunday first; fixed-width, zero-padded. "M\xE4rz" is Latin-1, as the log has always been.
static const char weekdayShort[7][3] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
static const char weekdayLong[7][11] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                        "Donnerstag", "Freitag", "Samstag"};
static const char monthLong[12][10] = {"Januar",    "Februar", "M\xE4rz",  "April",
                                       "Mai",       "Juni",    "Juli",     "August",
                                       "September", "Oktober", "November", "Dezember"};

void writeLog(const char* format, ...) {
    std::lock_guard<std::mutex> lock(logMutex);
    if (logFile == nullptr) {
        logFile = std::fopen("LogBook.txt", "w");
        if (logFile != nullptr) std::setbuf(logFile, nullptr);
    }
    if (logFile == nullptr) return; // no log here; the next line tries again

    char prefix[12] = "&H:&I:&S - ";
    formatDateTime(prefix, 0);
    std::fputs(prefix, logFile);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(logFile, format, arguments);
    va_end(arguments);
    std::fputc('\n', logFile);
}

void formatDateTime(char* templateText, int secondsOffset) {
    formatDateTimeAt(templateText, std::time(nullptr), secondsOffset);
}

void formatDateTimeAt(char* templateText, std::time_t calendarTime, int secondsOffset) {
    std::time_t when = calendarTime + secondsOffset;
    std::tm local{};
    localtime_r(&when, &local); // both threads format time stamps

    char year[16], month[16], day[16], dayOfYear[16], hour[16], minute[16], second[16];
    std::snprintf(year, sizeof year, "%04d", local.tm_year + 1900);
    std::snprintf(month, sizeof month, "%02d", local.tm_mon + 1);
    std::snprintf(day, sizeof day, "%02d", local.tm_mday);
    std::snprintf(dayOfYear, sizeof dayOfYear, "%03d", local.tm_yday + 1);
    std::snprintf(hour, sizeof hour, "%02d", local.tm_hour);
    std::snprintf(minute, sizeof minute, "%02d", local.tm_min);
    std::snprintf(second, sizeof second, "%02d", local.tm_sec);

    // Each long code goes before the short code it begins with.
    replaceAll(templateText, "&JJJ", year);
    replaceAll(templateText, "&J", year + std::strlen(year) - 2);
    replaceAll(templateText, "&ML", monthLong[local.tm_mon]);
    replaceAll(templateText, "&M", month);
    replaceAll(templateText, "&T", day);
    replaceAll(templateText, "&WL", weekdayLong[local.tm_wday]);
    replaceAll(templateText, "&W", weekdayShort[local.tm_wday]);
    replaceAll(templateText, "&LL", dayOfYear);
    replaceAll(templateText, "&H", hour);
    replaceAll(templateText, "&I", minute);
    replaceAll(templateText, "&S", second);
    replaceAll(templateText, "&Z", local.tm_isdst > 0 ? "+0200" : "+0100");
}
