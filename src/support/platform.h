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
// Starts a detached thread of normal priority with a stack of the given size; false when the
// system refuses it.
bool startWorkerThread(int (*entry)(void*), void* parameter, size_t stackBytes);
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
