#include "support/log_book.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "support/platform.h"
#include "support/text_utils.h"

// The open "LogBook.txt", null until the first logged line; both threads log, so the file is
// opened and written only under logMutex.
static std::FILE* logFile = nullptr;
static std::mutex logMutex;

void writeLog(const char* format, ...) {
    std::lock_guard<std::mutex> lock(logMutex);
    if (logFile == nullptr) {
        logFile = std::fopen("LogBook.txt", "w");
        if (logFile != nullptr) std::setbuf(logFile, nullptr);
    }
    if (logFile == nullptr) return; // no log here; the next line tries again

    char prefix[12] = "&H:&I:&S - ";
    std::tm local{};
    localCalendarTime(std::time(nullptr), local);
    formatTimeOfDay(prefix, local);
    std::fputs(prefix, logFile);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(logFile, format, arguments);
    va_end(arguments);
    std::fputc('\n', logFile);
}

void formatTimeOfDay(char* templateText, const std::tm& local) {
    char hour[16], minute[16], second[16];
    std::snprintf(hour, sizeof hour, "%02d", local.tm_hour);
    std::snprintf(minute, sizeof minute, "%02d", local.tm_min);
    std::snprintf(second, sizeof second, "%02d", local.tm_sec);
    replaceAll(templateText, "&H", hour);
    replaceAll(templateText, "&I", minute);
    replaceAll(templateText, "&S", second);
}
