// Windows services.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <ctime>
#include <string>

#include "support/platform.h"

int readStandardInput(char* buffer, int capacity) {
    DWORD got = 0;
    if (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, static_cast<DWORD>(capacity), &got,
                 nullptr))
        return static_cast<int>(got); // 0: the writer closed its end
    // A GUI that closes its end of the pipe ends the input, as on POSIX.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

// Standard output is a text stream on Windows: each line feed goes out as CR LF, and the line
// in one WriteFile, so a GUI reading the pipe never sees half a line.
void writeStandardOutput(const char* bytes, size_t length) {
    char small[1024];
    std::string large;
    char* text = small;
    size_t lineFeeds = 0;
    for (size_t i = 0; i < length; ++i) lineFeeds += bytes[i] == '\n';
    if (length + lineFeeds > sizeof small) {
        large.resize(length + lineFeeds);
        text = large.data();
    }
    size_t size = 0;
    for (size_t i = 0; i < length; ++i) {
        if (bytes[i] == '\n') text[size++] = '\r';
        text[size++] = bytes[i];
    }

    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const char* at = text;
    while (size > 0) {
        DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(output, at, chunk, &written, nullptr) || written == 0)
            return; // the GUI is gone; nothing left to tell it
        at += written;
        size -= written;
    }
}

namespace {
struct ThreadStart {
    int (*entry)(void*);
    void* parameter;
};

DWORD WINAPI runThread(LPVOID start) {
    ThreadStart copy = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    return static_cast<DWORD>(copy.entry(copy.parameter));
}

// The same stack as the main thread's, which the linker sets: deep searches recurse far.
constexpr SIZE_T THREAD_STACK_BYTES = 32 * 1024 * 1024;

// Starts a thread with stackBytes of address space reserved for its stack: its handle, or null
// when the system refuses.
HANDLE launch(int (*entry)(void*), void* parameter, size_t stackBytes) {
    auto* start = new ThreadStart{entry, parameter};
    HANDLE thread = CreateThread(nullptr, stackBytes, runThread, start,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) delete start;
    return thread;
}
} // namespace

void startThread(int (*entry)(void*), void* parameter) {
    HANDLE thread = launch(entry, parameter, THREAD_STACK_BYTES);
    if (thread == nullptr) return;
    // One step above normal, so the reader answers promptly while the search runs.
    SetThreadPriority(thread, THREAD_PRIORITY_ABOVE_NORMAL);
    CloseHandle(thread); // detached: the thread runs on without its handle
}

bool WorkerThread::start(int (*entry)(void*), void* parameter, size_t stackBytes) {
    join();
    system_ = launch(entry, parameter, stackBytes);
    return system_ != nullptr;
}

void WorkerThread::join() {
    if (system_ == nullptr) return;
    WaitForSingleObject(system_, INFINITE); // signalled once the thread is wholly gone
    CloseHandle(system_);
    system_ = nullptr;
}

bool standardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

uint32_t tickCount() {
    return static_cast<uint32_t>(GetTickCount());
}

void localCalendarTime(std::time_t when, std::tm& local) {
    localtime_s(&local, &when);
}

// Large pages on Windows come only from VirtualAlloc with MEM_LARGE_PAGES, which needs the lock
// pages privilege; heap blocks keep the normal pages.
void adviseLargePages(void*, size_t) {}
