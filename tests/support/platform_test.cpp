#include "support/platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/mman.h>

#include <fstream>
#include <sstream>
#endif

namespace {

using namespace std::chrono_literals;

// A pipe put in place of standard input or output for one test, the old one restored after.
// The engine's platform file reads and writes the system's standard handles directly, below the
// C library, so the test swaps those.
class StandardPipe {
  public:
    enum Stream { INPUT, OUTPUT };
    explicit StandardPipe(Stream stream) : stream_(stream) {
#ifdef _WIN32
        CreatePipe(&readEnd_, &writeEnd_, nullptr, 1 << 20);
        const DWORD which = stream == INPUT ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE;
        saved_ = GetStdHandle(which);
        SetStdHandle(which, stream == INPUT ? readEnd_ : writeEnd_);
#else
        int ends[2];
        if (pipe(ends) != 0) return;
        readEnd_ = ends[0];
        writeEnd_ = ends[1];
        const int which = stream == INPUT ? STDIN_FILENO : STDOUT_FILENO;
        saved_ = dup(which);
        dup2(stream == INPUT ? readEnd_ : writeEnd_, which);
#endif
    }
    ~StandardPipe() {
        restore();
        closeWriteEnd();
#ifdef _WIN32
        CloseHandle(readEnd_);
#else
        close(readEnd_);
#endif
    }
    StandardPipe(const StandardPipe&) = delete;
    StandardPipe& operator=(const StandardPipe&) = delete;

    // Puts the original standard stream back.
    void restore() {
        if (restored_) return;
        restored_ = true;
#ifdef _WIN32
        SetStdHandle(stream_ == INPUT ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE, saved_);
#else
        dup2(saved_, stream_ == INPUT ? STDIN_FILENO : STDOUT_FILENO);
        close(saved_);
#endif
    }
    void write(const std::string& bytes) {
#ifdef _WIN32
        DWORD written = 0;
        WriteFile(writeEnd_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
#else
        ssize_t written = ::write(writeEnd_, bytes.data(), bytes.size());
        (void)written;
#endif
    }
    void closeWriteEnd() {
        if (writeClosed_) return;
        writeClosed_ = true;
#ifdef _WIN32
        CloseHandle(writeEnd_);
#else
        close(writeEnd_);
#endif
    }
    // Everything in the pipe once the write end is closed (standard output restored first).
    std::string drain() {
        restore();
        closeWriteEnd();
        std::string bytes;
        char chunk[4096];
        for (;;) {
#ifdef _WIN32
            DWORD got = 0;
            if (!ReadFile(readEnd_, chunk, sizeof chunk, &got, nullptr) || got == 0) break;
#else
            ssize_t got = read(readEnd_, chunk, sizeof chunk);
            if (got <= 0) break;
#endif
            bytes.append(chunk, static_cast<size_t>(got));
        }
        return bytes;
    }

  private:
    Stream stream_;
    bool restored_ = false;
    bool writeClosed_ = false;
#ifdef _WIN32
    HANDLE readEnd_ = nullptr, writeEnd_ = nullptr, saved_ = nullptr;
#else
    int readEnd_ = -1, writeEnd_ = -1, saved_ = -1;
#endif
};

#ifdef _WIN32
const char* const LINE_END = "\r\n";
#else
const char* const LINE_END = "\n";
#endif

TEST(WriteStandardOutput, EndsEachLineTheSystemsWay) {
    const std::string longLine(5000, 'p'); // beyond any small buffer of the writer
    StandardPipe output(StandardPipe::OUTPUT);
    const char uciok[] = "uciok\n";
    writeStandardOutput(uciok, std::strlen(uciok));
    const std::string twoLines = "info depth 1\n\nbestmove e2e4\n";
    writeStandardOutput(twoLines.data(), twoLines.size());
    const std::string pv = "info pv " + longLine + "\n";
    writeStandardOutput(pv.data(), pv.size());
    const char noLineEnd[] = "readyok";
    writeStandardOutput(noLineEnd, std::strlen(noLineEnd));
    const std::string end = LINE_END;
    EXPECT_EQ(output.drain(), "uciok" + end + "info depth 1" + end + end + "bestmove e2e4" + end +
                                  "info pv " + longLine + end + "readyok");
}

TEST(ReadStandardInput, GivesTheBytesAsSentThenEndsWhenTheWriterCloses) {
    StandardPipe input(StandardPipe::INPUT);
    input.write("uci\r\nisready\n"); // a GUI's CR reaches the line splitter untouched
    char buffer[64];
    std::string got;
    while (got.size() < 13) {
        int length = readStandardInput(buffer, sizeof buffer);
        ASSERT_GT(length, 0);
        got.append(buffer, static_cast<size_t>(length));
    }
    EXPECT_EQ(got, "uci\r\nisready\n");
    input.closeWriteEnd();
    EXPECT_EQ(readStandardInput(buffer, sizeof buffer), 0);
}

TEST(StartThread, RunsTheEntryWithItsParameter) {
    static std::atomic<int> seen{0};
    static int value = 42;
    startThread(
        [](void* parameter) {
            seen.store(*static_cast<int*>(parameter));
            return 0;
        },
        &value);
    for (int waited = 0; seen.load() == 0 && waited < 10000; waited += 10)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(seen.load(), 42);
}

// What a worker's entry gets: the value it reads, and where it writes.
struct WorkerCall {
    int value = 0;
    int seen = 0; // plain: read after join, which orders it
};

TEST(WorkerThread, RunsTheEntryWithItsParameterOnTheStackAsked) {
    WorkerCall call{7, 0};
    WorkerThread thread;
    ASSERT_TRUE(thread.start(
        [](void* parameter) {
            // Touches most of a stack far beyond the systems' default of 1 MB (Windows) or
            // 8 MB (Linux); volatile, so the optimiser keeps it.
            volatile char deep[12 * 1024 * 1024];
            for (size_t at = 0; at < sizeof deep; at += 4096) deep[at] = 1;
            auto& work = *static_cast<WorkerCall*>(parameter);
            work.seen = work.value + deep[4096];
            return 0;
        },
        &call, 16 * 1024 * 1024));
    thread.join();
    EXPECT_EQ(call.seen, 8);
}

// Ends a while after it starts, so that a wait that does not wait sees it unfinished.
int slowWorker(void* parameter) {
    std::this_thread::sleep_for(300ms);
    static_cast<WorkerCall*>(parameter)->seen = 1;
    return 0;
}

TEST(WorkerThread, JoinAndTheDestructorWaitForTheEnd) {
    WorkerCall joined;
    WorkerThread thread;
    ASSERT_TRUE(thread.start(slowWorker, &joined, 1 << 20));
    thread.join();
    EXPECT_EQ(joined.seen, 1);
    thread.join(); // nothing left to wait for

    WorkerCall first;
    WorkerCall second;
    {
        WorkerThread reused;
        ASSERT_TRUE(reused.start(slowWorker, &first, 1 << 20));
        ASSERT_TRUE(reused.start(slowWorker, &second, 1 << 20)); // waits for the first
        EXPECT_EQ(first.seen, 1);
    }
    EXPECT_EQ(second.seen, 1);
}

TEST(TickCount, AdvancesWhileSleeping) {
    const uint32_t before = tickCount();
    std::this_thread::sleep_for(200ms);
    const uint32_t elapsed = tickCount() - before;
    EXPECT_GE(elapsed, 150u); // tick granularity is coarse on some systems
}

TEST(LocalCalendarTime, InvertsTheLocalTimeOfTheCLibrary) {
    // Noon on a day without a clock change anywhere, so any local zone gives the same fields.
    std::tm parts{};
    parts.tm_year = 2011 - 1900;
    parts.tm_mon = 2;
    parts.tm_mday = 3;
    parts.tm_hour = 12;
    parts.tm_min = 34;
    parts.tm_sec = 56;
    parts.tm_isdst = -1;
    const std::time_t when = std::mktime(&parts);
    std::tm local{};
    localCalendarTime(when, local);
    EXPECT_EQ(local.tm_year, 2011 - 1900);
    EXPECT_EQ(local.tm_mon, 2);
    EXPECT_EQ(local.tm_mday, 3);
    EXPECT_EQ(local.tm_wday, 4); // a Thursday
    EXPECT_EQ(local.tm_hour, 12);
    EXPECT_EQ(local.tm_min, 34);
    EXPECT_EQ(local.tm_sec, 56);
    localCalendarTime(when + 3600, local);
    EXPECT_EQ(local.tm_hour, 13);
}

#ifdef __linux__
// Whether the mapping of this process that holds the address carries the huge-page advice
// ("hg" among its VmFlags in /proc/self/smaps).
bool advisedHugePages(uintptr_t address) {
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long long start = 0, end = 0;
        char dash = 0;
        std::istringstream words(line);
        if (words >> std::hex >> start >> dash >> end && dash == '-') {
            inside = start <= address && address < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return (line + " ").find(" hg ") != std::string::npos;
        }
    }
    return false;
}
#endif

TEST(AdviseLargePages, AdvisesOnlyTheWholeLargePagesInsideTheBlockAndKeepsItsBytes) {
#ifdef __linux__
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "no transparent huge pages in this kernel";
    constexpr size_t LARGE = size_t{1} << 21;
    void* region =
        mmap(nullptr, 7 * LARGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(region, MAP_FAILED);
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(region) + LARGE - 1) & ~(LARGE - 1);
    // From 4 KB past a large-page boundary to 4 KB past the third after it: the two whole large
    // pages between are advised, the partial ones at either end not.
    auto* block = reinterpret_cast<unsigned char*>(aligned + 4096);
    const size_t bytes = 3 * LARGE;
    std::memset(block, 0x5A, bytes);
    adviseLargePages(block, bytes);
    EXPECT_FALSE(advisedHugePages(aligned + LARGE - 1));
    EXPECT_TRUE(advisedHugePages(aligned + LARGE));
    EXPECT_TRUE(advisedHugePages(aligned + 3 * LARGE - 1));
    EXPECT_FALSE(advisedHugePages(aligned + 3 * LARGE));
    size_t changed = 0;
    for (size_t i = 0; i < bytes; ++i) changed += block[i] != 0x5A;
    EXPECT_EQ(changed, 0u);
    // A block holding no whole large page gets no advice.
    adviseLargePages(reinterpret_cast<void*>(aligned + 4 * LARGE + 4096), LARGE);
    EXPECT_FALSE(advisedHugePages(aligned + 4 * LARGE + 4096));
    EXPECT_FALSE(advisedHugePages(aligned + 5 * LARGE));
    munmap(region, 7 * LARGE);
#else
    GTEST_SKIP() << "large pages are only asked for on Linux";
#endif
}

} // namespace
