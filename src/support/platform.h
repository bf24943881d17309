// The few operating-system services the engine needs; each system has its own platform file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

// Blocking read from standard input: bytes read, 0 at the end of input, -1 on failure.
int readStandardInput(char* buffer, int capacity);
// Writes the bytes to standard output at once, whole; "\n" ends a line in the system's way.
void writeStandardOutput(const char* bytes, size_t length);
// Starts a detached thread running entry(parameter), with its priority raised if allowed.
void startThread(int (*entry)(void*), void* parameter);
// Whether standard error is a terminal (a person watching), not a file or a pipe.
bool standardErrorIsTerminal();
// A monotonic millisecond counter, truncated to 32 bits.
uint32_t tickCount();
// Whether tickCount may suspend the program for a turn of the host's event loop: so in the
// single-threaded WebAssembly build, where input arrives only then (platform_wasm.cpp).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool CLOCK_MAY_SUSPEND = true;
#else
constexpr bool CLOCK_MAY_SUSPEND = false;
#endif
// The local broken-down time of a calendar time; safe to call from any thread.
void localCalendarTime(std::time_t when, std::tm& local);
// Asks for the whole large (2 MB) pages inside the block to be backed by large pages, before
// the block is first touched: a table read at random then seldom waits for an address
// translation. Changes no content, and a refusal, or a system without the service, changes
// nothing at all.
void adviseLargePages(void* address, size_t bytes);

// A thread of normal priority with a stack of its own size, which its owner waits for: a thread
// that has told its owner it is done still runs the system's code of its end, and a process
// that exits or frees what that code touches meanwhile may crash. The destructor waits too.
class WorkerThread {
  public:
    WorkerThread() = default;
    WorkerThread(WorkerThread&& other) noexcept : system_(other.system_) {
        other.system_ = nullptr;
    }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    WorkerThread& operator=(WorkerThread&&) = delete;
    ~WorkerThread() { join(); }

    // Runs entry(parameter) on a new thread, after waiting for the one started before; false
    // when the system refuses it (or has no threads).
    bool start(int (*entry)(void*), void* parameter, size_t stackBytes);
    // Returns once the thread has ended wholly; at once when none was started.
    void join();

  private:
    void* system_ = nullptr; // the system's handle of the running thread
};
