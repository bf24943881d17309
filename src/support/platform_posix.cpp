// POSIX services.
#if defined(__linux__)
#include <sys/mman.h>
#endif
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "support/platform.h"
#include "support/platform_pthread.h"

int readStandardInput(char* buffer, int capacity) {
    for (;;) {
        ssize_t got = ::read(STDIN_FILENO, buffer, static_cast<size_t>(capacity));
        if (got >= 0) return static_cast<int>(got);
        if (errno != EINTR) return -1;
    }
}

void writeStandardOutput(const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t written = ::write(STDOUT_FILENO, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return; // the GUI is gone; nothing left to tell it
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
}

// One step above normal, so the reader answers promptly while the search runs; needs
// privileges on Linux, so a refusal is ignored.
void raiseThreadPriority() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), -1);
}

bool standardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

uint32_t tickCount() {
    return steadyMilliseconds();
}

void localCalendarTime(std::time_t when, std::tm& local) {
    localtime_r(&when, &local);
}

// Linux grants transparent huge pages to advised ranges when they run in madvise mode (and to
// all large ranges in always mode, where the advice changes nothing).
void adviseLargePages([[maybe_unused]] void* address, [[maybe_unused]] size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t LARGE_PAGE = uintptr_t{1} << 21;
    const uintptr_t first = reinterpret_cast<uintptr_t>(address);
    const uintptr_t begin = (first + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
    const uintptr_t end = (first + bytes) & ~(LARGE_PAGE - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}
