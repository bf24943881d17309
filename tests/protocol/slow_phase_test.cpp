// A timed search answers within its time plus a little when a phase of it is slowed from
// outside: helpers the system does not run, or a GUI that stops reading for a while.
#include <pthread.h>
#include <sched.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "protocol/engine_process.h"
#include "protocol/uci_lines.h"

namespace {

using Clock = std::chrono::steady_clock;

// Generous: sanitizer builds on a loaded machine are slow, and a hang must still fail.
constexpr int REPLY_MS = 20000;
constexpr int MOVE_TIME_MS = 300;
// Allowed past the move time: the engine tests its clock every few thousand nodes, and a
// sanitizer build on a loaded machine is slow; a wait on a starved helper takes far longer.
constexpr long SLACK_MS = 250;

void startDialogue(EngineProcess& engine, int threads, int lines) {
    engine.send("uci");
    ASSERT_TRUE(engine.waitFor("uciok", REPLY_MS));
    engine.send("setoption name Threads value " + std::to_string(threads));
    engine.send("setoption name MultiPV value " + std::to_string(lines));
    engine.send("isready");
    ASSERT_TRUE(engine.waitFor("readyok", REPLY_MS));
}

std::vector<pid_t> threadIds(pid_t process) {
    std::vector<pid_t> ids;
    const std::string tasks = "/proc/" + std::to_string(process) + "/task";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(tasks, error))
        ids.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Keeps one processor busy at normal priority until it is destroyed.
class BusyLoop {
  public:
    explicit BusyLoop(int cpu)
        : thread_([this, cpu] {
              cpu_set_t set;
              CPU_ZERO(&set);
              CPU_SET(cpu, &set);
              pthread_setaffinity_np(pthread_self(), sizeof set, &set);
              running_.store(true);
              while (!done_.load(std::memory_order_relaxed)) {}
          }) {
        // only once it runs on that processor is anything there starved
        while (!running_.load()) std::this_thread::yield();
    }
    ~BusyLoop() {
        done_.store(true);
        thread_.join();
    }

  private:
    std::atomic<bool> running_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Helpers that get no processor for long stretches: every thread of the engine on one
// processor beside a busy loop, the helpers at idle priority, so that they run only when
// nothing else wants it. The main thread still runs half of the time.
TEST(SlowPhase, StarvedHelpersDoNotHoldBackTheAnswer) {
    // Wine maps the threads of a Windows build in its own way
    const char* command = std::getenv("MORVEK_ENGINE");
    if (command != nullptr && std::string(command).find("wine") != std::string::npos)
        GTEST_SKIP() << "the threads of a Windows build under Wine are not known";
    EngineProcess engine;
    startDialogue(engine, 4, 4);
    engine.send("position startpos");
    engine.send("go depth 3"); // starts the helper threads
    ASSERT_TRUE(engine.waitFor("bestmove", REPLY_MS));
    // the main thread, the input reader and three helpers, created in that order
    const std::vector<pid_t> threads = threadIds(engine.pid());
    if (threads.size() != 5 || threads[0] != engine.pid())
        GTEST_SKIP() << "not the threads expected: " << threads.size();

    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int cpu = CPU_SETSIZE - 1;
    while (cpu > 0 && !CPU_ISSET(cpu, &allowed)) --cpu;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    for (const pid_t id : threads) ASSERT_EQ(sched_setaffinity(id, sizeof one, &one), 0);
    sched_param idle{};
    for (size_t i = 2; i < threads.size(); ++i)
        ASSERT_EQ(sched_setscheduler(threads[i], SCHED_IDLE, &idle), 0);

    long took = 0;
    {
        BusyLoop busy(cpu);
        engine.send("position startpos moves e2e4");
        const auto asked = Clock::now();
        engine.send("go movetime " + std::to_string(MOVE_TIME_MS));
        ASSERT_TRUE(engine.waitFor("bestmove", REPLY_MS));
        took = millisecondsSince(asked);
    }
    EXPECT_LT(took, MOVE_TIME_MS + SLACK_MS);
    // the helpers left running end by themselves: the engine goes on answering
    engine.send("isready");
    EXPECT_TRUE(engine.waitFor("readyok", REPLY_MS));
}

// A GUI that stops reading: the pipe fills, the engine's writes wait, and the search cannot
// look at its clock meanwhile. Once the GUI reads again, the answer must follow at once rather
// than after a search of its full time.
TEST(SlowPhase, AnswerFollowsAtOnceWhenTheGuiReadsAgain) {
    constexpr int PAUSE_MS = 1000;
    EngineProcess engine;
    // every root move a line of its own, so that the reports fill the pipe within the pause
    startDialogue(engine, 1, 40);
    engine.send("position startpos");
    const auto asked = Clock::now();
    engine.send("go movetime " + std::to_string(MOVE_TIME_MS));
    std::this_thread::sleep_for(std::chrono::milliseconds(PAUSE_MS));
    std::vector<std::string> seen;
    ASSERT_TRUE(engine.waitFor("bestmove", REPLY_MS, &seen));
    EXPECT_LT(millisecondsSince(asked), PAUSE_MS + SLACK_MS);
    long long lastTime = -1;
    for (const std::string& line : seen)
        if (startsWith(line, "info depth ")) lastTime = infoField(line, "time");
    EXPECT_GE(lastTime, 0);
    EXPECT_LT(lastTime, PAUSE_MS + SLACK_MS);
}

} // namespace
