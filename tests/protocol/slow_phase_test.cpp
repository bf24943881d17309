// A timed search answers within its time plus a little when a phase of it is slowed from
// outside: helpers that do not run, or a GUI that stops reading for a while.
#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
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
// sanitizer build on a loaded machine is slow; a wait on a stopped helper lasts as long as
// it is stopped.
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

// Holds threads of another process stopped, as a debugger would, until it is destroyed; the
// rest of the process runs on.
class StoppedThreads {
  public:
    explicit StoppedThreads(const std::vector<pid_t>& threads) {
        for (const pid_t id : threads) {
            if (ptrace(PTRACE_SEIZE, id, nullptr, nullptr) != 0) continue;
            stopped_.push_back(id);
            int status = 0;
            ptrace(PTRACE_INTERRUPT, id, nullptr, nullptr);
            waitpid(id, &status, __WALL);
        }
    }
    ~StoppedThreads() {
        for (const pid_t id : stopped_) ptrace(PTRACE_DETACH, id, nullptr, nullptr);
    }
    size_t count() const { return stopped_.size(); }

  private:
    std::vector<pid_t> stopped_;
};

// Helpers that do not run for a while, as when the system gives them no processor: the main
// thread has its answer when its time is up and must not wait for them.
TEST(SlowPhase, StoppedHelpersDoNotHoldBackTheAnswer) {
    // An engine run by another program (Wine, Node) has threads that are that program's
    const char* command = std::getenv("MORVEK_ENGINE");
    if (command != nullptr && std::string(command).find(' ') != std::string::npos)
        GTEST_SKIP() << "the engine runs inside another program: " << command;
    EngineProcess engine;
    startDialogue(engine, 4, 4);
    const std::vector<pid_t> before = threadIds(engine.pid());
    engine.send("position startpos");
    engine.send("go depth 3"); // the first search with helpers starts their threads
    ASSERT_TRUE(engine.waitFor("bestmove", REPLY_MS));
    std::vector<pid_t> helperThreads;
    for (const pid_t id : threadIds(engine.pid()))
        if (std::find(before.begin(), before.end(), id) == before.end())
            helperThreads.push_back(id);
    if (helperThreads.size() != 3)
        GTEST_SKIP() << "not the three helper threads expected: " << helperThreads.size();

    long took = 0;
    {
        engine.send("position startpos moves e2e4");
        const auto asked = Clock::now();
        engine.send("go movetime " + std::to_string(MOVE_TIME_MS));
        // once they have started on the search
        std::this_thread::sleep_for(std::chrono::milliseconds(MOVE_TIME_MS / 3));
        StoppedThreads helpers(helperThreads);
        if (helpers.count() != 3) GTEST_SKIP() << "threads cannot be stopped here";
        const auto answer = engine.waitFor("bestmove", 3 * MOVE_TIME_MS + SLACK_MS);
        took = millisecondsSince(asked);
        EXPECT_TRUE(answer) << "no answer while the helpers were stopped";
    }
    EXPECT_LT(took, MOVE_TIME_MS + SLACK_MS);
    // the helpers, running again, end by themselves: the engine goes on answering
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
