// POSIX services.
#include <pthread.h>
#if defined(__linux__)
#include <sys/mman.h>
#endif
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "support/platform.h"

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

namespace {
struct ThreadStart {
    int (*entry)(void*);
    void* parameter;
};
} // namespace

void startThread(int (*entry)(void*), void* parameter) {
    std::thread([start = ThreadStart{entry, parameter}] {
        // One step above normal, so the reader answers promptly while the search runs; needs
        // privileges on Linux, so a refusal is ignored.
        setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), -1);
        start.entry(start.parameter);
    }).detach();
}

namespace {
void* runWorker(void* start) {
    const ThreadStart copy = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    copy.entry(copy.parameter);
    return nullptr;
}
} // namespace

bool startWorkerThread(int (*entry)(void*), void* parameter, size_t stackBytes) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    auto* start = new ThreadStart{entry, parameter};
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, runWorker, start) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) delete start;
    return started;
}

bool standardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

uint32_t tickCount() {
    auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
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
