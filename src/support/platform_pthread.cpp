// The thread starts and the clock of the systems with POSIX threads: POSIX and WebAssembly
// (its single-threaded build takes the clock only).
#include "support/platform_pthread.h"

#include <chrono>

#include "support/platform.h"

// The truncated count wraps after 2^32 ms, about 49.7 days, so compare two readings by unsigned
// subtraction, which stays right across one wrap.
uint32_t steadyMilliseconds() {
    auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)

#include <pthread.h>

#include <thread>

namespace {

struct ThreadStart {
    int (*entry)(void*);
    void* parameter;
};

// Owns the heap-allocated start: it copies the fields and frees the block before entry runs,
// however long that takes. The result of entry is dropped.
void* runWorker(void* start) {
    const ThreadStart copy = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    copy.entry(copy.parameter);
    return nullptr;
}

} // namespace

void startThread(int (*entry)(void*), void* parameter) {
    // Captured by value, because startThread may return before the detached thread reads it.
    std::thread([start = ThreadStart{entry, parameter}] {
        raiseThreadPriority();
        start.entry(start.parameter);
    }).detach();
}

bool WorkerThread::start(int (*entry)(void*), void* parameter, size_t stackBytes) {
    // Waiting first keeps system_ from being overwritten while it still holds the handle of an
    // unjoined thread.
    join();
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, stackBytes);
    auto* start = new ThreadStart{entry, parameter};
    auto* thread = new pthread_t;
    const bool started = pthread_create(thread, &attributes, runWorker, start) == 0;
    pthread_attr_destroy(&attributes);
    if (started) {
        system_ = thread;
    } else {
        // Only a failed creation leaves start to this function; after a success runWorker may
        // already have deleted it.
        delete start;
        delete thread;
    }
    return started;
}

void WorkerThread::join() {
    if (system_ == nullptr) return;
    auto* thread = static_cast<pthread_t*>(system_);
    pthread_join(*thread, nullptr);
    delete thread;
    // Null again, so a second join, such as the destructor's, returns at once.
    system_ = nullptr;
}

#endif
