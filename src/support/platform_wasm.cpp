// WebAssembly services, under Emscripten in a Web Worker or in Node. Standard input is a queue
// that the JavaScript host fills, standard output a callback of the host
// (Module.onEngineOutput). The threaded build runs real threads over shared memory. The
// single-threaded build has none: the one thread the engine starts (the input reader) runs as
// a fiber beside the main one, and wherever a thread would block the fibers take turns, with
// the host's event loop let in to deliver input (Asyncify).
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "support/platform.h"
#include "support/platform_pthread.h"

// Standard output: the host gets a copy of the bytes on its own thread, which frees it. The
// writer goes on at once (a search that reports much is not held up); the copies reach the
// host in the order in which they were written, from whichever thread, and before the exit.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension" // EM_ASM's arguments
void writeStandardOutput(const char* bytes, size_t length) {
    char* copy = static_cast<char*>(std::malloc(length));
    if (copy == nullptr) return; // no memory left to tell the GUI anything
    std::memcpy(copy, bytes, length);
    MAIN_THREAD_ASYNC_EM_ASM(
        {
            Module["onEngineOutput"](UTF8ToString($0, $1));
            _free($0);
        },
        copy, length);
}
#pragma clang diagnostic pop

void localCalendarTime(std::time_t when, std::tm& local) {
    localtime_r(&when, &local);
}

// The host owns the terminal, if there is one: no progress lines meant for a person.
bool standardErrorIsTerminal() {
    return false;
}

// Memory in WebAssembly has no page sizes to choose.
void adviseLargePages(void*, size_t) {}

#if defined(__EMSCRIPTEN_PTHREADS__)

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

// The bytes the host has sent and the reader not yet taken: the engine's standard input.
// The host writes on its own thread (morvekInput), the reader thread takes.
struct InputQueue {
    std::mutex mutex;
    std::condition_variable arrived;
    std::string bytes;
    bool ended = false;
};

// Made once and never destroyed: the reader may still wait on it while the program exits.
InputQueue& inputQueue() {
    static InputQueue& queue = *new InputQueue;
    return queue;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void morvekInput(const char* bytes, int length) {
    InputQueue& queue = inputQueue();
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (queue.ended) return;
        queue.bytes.append(bytes, static_cast<size_t>(length));
    }
    queue.arrived.notify_all();
}

extern "C" EMSCRIPTEN_KEEPALIVE void morvekEndInput() {
    InputQueue& queue = inputQueue();
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        queue.ended = true;
    }
    queue.arrived.notify_all();
}

int readStandardInput(char* buffer, int capacity) {
    InputQueue& queue = inputQueue();
    std::unique_lock<std::mutex> lock(queue.mutex);
    queue.arrived.wait(lock, [&queue] { return !queue.bytes.empty() || queue.ended; });
    const size_t got = std::min(queue.bytes.size(), static_cast<size_t>(capacity));
    std::memcpy(buffer, queue.bytes.data(), got);
    queue.bytes.erase(0, got);
    return static_cast<int>(got);
}

// Web Workers have no priorities.
void raiseThreadPriority() {}

uint32_t tickCount() {
    return steadyMilliseconds();
}

#else // the single-threaded build

#include <emscripten/fiber.h>
#include <pthread.h>

#include <vector>

namespace {

// The macros below hold JavaScript, which clang-format would break.
// clang-format off

// The host's side of standard input is Module.hostInput: chunks (byte arrays), ended (no
// more will come) and waiter (called when either changes). Copies what fits into the buffer:
// bytes taken, 0 at the end of input, -1 while nothing is there yet.
EM_JS(int, takeHostInput, (char* buffer, int capacity), {
    const input = Module["hostInput"];
    if (input.chunks.length == 0) return input.ended ? 0 : -1;
    const chunk = input.chunks[0];
    const got = Math.min(chunk.length, capacity);
    HEAPU8.set(chunk.subarray(0, got), buffer);
    if (got == chunk.length)
        input.chunks.shift();
    else
        input.chunks[0] = chunk.subarray(got);
    return got;
});

EM_JS(int, hostInputWaits, (), {
    const input = Module["hostInput"];
    return input.chunks.length > 0 || input.ended ? 1 : 0;
});

// Suspends the program until the host has input for it.
EM_ASYNC_JS(void, awaitHostInput, (), {
    const input = Module["hostInput"];
    if (input.chunks.length == 0 && !input.ended)
        await new Promise(resolve => { input.waiter = resolve; });
});

// Lets the host's event loop run once, so that input sent meanwhile arrives. A message
// channel, not a timer: browsers hold nested timers back by milliseconds.
EM_ASYNC_JS(void, letHostRun, (), {
    await new Promise(resolve => {
        if (typeof setImmediate == "function") {
            setImmediate(resolve);
        } else {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => {
                channel.port1.close();
                resolve();
            };
            channel.port2.postMessage(0);
        }
    });
});

// clang-format on

// How often a running search lets the host deliver input: the delay of a "stop".
constexpr uint32_t HOST_TURN_MS = 20;
constexpr size_t READER_STACK_BYTES = size_t{1} << 20;
// Asyncify keeps the wasm locals of every frame of a fiber that gives up its turn; the search
// recurses deep, so the main fiber's store is large.
constexpr size_t MAIN_UNWIND_BYTES = size_t{4} << 20;
constexpr size_t READER_UNWIND_BYTES = size_t{1} << 20;

// The two fibers and whose turn it is. Only the program's one thread touches them.
struct Fibers {
    emscripten_fiber_t main;
    emscripten_fiber_t reader;
    std::vector<char> readerStack;
    std::vector<char> mainUnwind;
    std::vector<char> readerUnwind;
    int (*entry)(void*) = nullptr;
    void* parameter = nullptr;
    bool readerStarted = false;
    bool readerFinished = false;
    bool onReader = false;
    bool readerWantsInput = false; // the reader waits for the host's input
    bool readerBlocked = false;    // the reader waits on a condition (a free command slot)
    bool mainSuspended = false;    // the main fiber has given up its turn
    uint32_t lastHostTurn = 0;
};

Fibers& fibers() {
    static Fibers& state = *new Fibers;
    return state;
}

void toReader() {
    Fibers& f = fibers();
    f.onReader = true;
    f.mainSuspended = true;
    emscripten_fiber_swap(&f.main, &f.reader);
    f.mainSuspended = false;
}

// The main fiber's turns of the host's event loop.
void mainAwaitsInput() {
    Fibers& f = fibers();
    f.mainSuspended = true;
    awaitHostInput();
    f.mainSuspended = false;
}

void mainLetsHostRun() {
    Fibers& f = fibers();
    f.mainSuspended = true;
    letHostRun();
    f.mainSuspended = false;
}

void toMain() {
    Fibers& f = fibers();
    f.onReader = false;
    emscripten_fiber_swap(&f.reader, &f.main);
}

void runReader(void*) {
    Fibers& f = fibers();
    f.entry(f.parameter);
    f.readerFinished = true;
    for (;;) toMain(); // a fiber must not return
}

// The main fiber cannot go on until the reader has: the reader runs until it waits again,
// after the host has delivered input if it waits for that.
void mainWaits() {
    Fibers& f = fibers();
    if (!f.readerStarted || f.readerFinished) return;
    if (f.readerWantsInput) mainAwaitsInput();
    toReader();
}

} // namespace

// Waits on a condition variable are where a thread would block: the other fiber takes its
// turn, and the waiter tests its condition again (as after a spurious wake-up). The linker
// routes the C++ library's waits here (--wrap).
extern "C" int __wrap_pthread_cond_wait(pthread_cond_t*, pthread_mutex_t*) {
    Fibers& f = fibers();
    if (f.onReader) {
        f.readerBlocked = true;
        toMain();
        f.readerBlocked = false;
    } else {
        mainWaits();
    }
    return 0;
}

// main returns to JavaScript each time the main fiber gives up its turn; main_return.js asks
// this to tell those returns from the last.
extern "C" EMSCRIPTEN_KEEPALIVE int morvekMainSuspended() {
    return fibers().mainSuspended ? 1 : 0;
}

int readStandardInput(char* buffer, int capacity) {
    Fibers& f = fibers();
    for (;;) {
        const int got = takeHostInput(buffer, capacity);
        if (got >= 0) {
            f.readerWantsInput = false;
            return got;
        }
        if (!f.onReader) {
            mainAwaitsInput(); // no reader fiber: the caller is the program itself
            continue;
        }
        f.readerWantsInput = true;
        toMain();
    }
}

void startThread(int (*entry)(void*), void* parameter) {
    Fibers& f = fibers();
    if (f.readerStarted) return; // the engine starts one such thread, its reader
    f.entry = entry;
    f.parameter = parameter;
    f.readerStack.resize(READER_STACK_BYTES);
    f.mainUnwind.resize(MAIN_UNWIND_BYTES);
    f.readerUnwind.resize(READER_UNWIND_BYTES);
    emscripten_fiber_init_from_current_context(&f.main, f.mainUnwind.data(), f.mainUnwind.size());
    emscripten_fiber_init(&f.reader, runReader, nullptr, f.readerStack.data(), f.readerStack.size(),
                          f.readerUnwind.data(), f.readerUnwind.size());
    f.readerStarted = true;
    f.lastHostTurn = steadyMilliseconds();
}

// No helper threads: a search runs on the main thread alone.
bool WorkerThread::start(int (*)(void*), void*, size_t) {
    return false;
}

void WorkerThread::join() {}

// The search reads the clock often: every HOST_TURN_MS the host may deliver input, and input
// that arrived goes to the reader at once, which answers it or stops the search. A reader that
// waits on a condition gets its turn too: a line sent right after "go" waits for the slot that
// the starting search frees, and only then sees the search running ("stop", "isready").
uint32_t tickCount() {
    const uint32_t now = steadyMilliseconds();
    Fibers& f = fibers();
    if (f.onReader || !f.readerStarted || f.readerFinished || now - f.lastHostTurn < HOST_TURN_MS)
        return now;
    mainLetsHostRun();
    f.lastHostTurn = steadyMilliseconds();
    if (f.readerBlocked || (f.readerWantsInput && hostInputWaits() == 1)) toReader();
    return steadyMilliseconds();
}

#endif
