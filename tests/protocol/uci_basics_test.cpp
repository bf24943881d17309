#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/engine_process.h"

namespace {

constexpr int TIMEOUT_MS = 10000; // generous: sanitizer builds on a busy machine

const std::vector<std::string> uciAnswerWithoutTables = {
    "id name Morvek 4.25",
    "id author Vendrakel",
    "option name Hash type spin default 1 min 1 max H",
    "option name Ponder type check default true",
    "option name Move Overhead type spin default 3000 min 0 max 10000",
    "option name Threads type spin default 1 min 1 max N",
    "option name MultiPV type spin default 1 min 1 max 256",
    "option name Clear Hash type button",
    "option name OwnBook type check default false",
    "option name BookFile type string default <empty>",
    "option name UCI_Chess960 type check default false",
    "option name UCI_LimitStrength type check default false",
    "option name UCI_Elo type spin default 1500 min 1000 max 1950",
    "option name UCI_ShowWDL type check default false",
    "uciok",
};

// A build with the tablebase library (whichever binary runs, a Windows one too) offers its
// four options after the book's.
const std::vector<std::string> TABLEBASE_OPTIONS = {
    "option name SyzygyPath type string default <empty>",
    "option name SyzygyProbeDepth type spin default 1 min 1 max 100",
    "option name Syzygy50MoveRule type check default true",
    "option name SyzygyProbeLimit type spin default 7 min 0 max 7",
};

// The answer to expect, judged by whether the engine announced the tablebase options at all.
std::vector<std::string> uciAnswerFor(const std::vector<std::string>& seen) {
    std::vector<std::string> expected = uciAnswerWithoutTables;
    // The first tablebase option alone decides: once it is seen, all four are expected, so an
    // engine that announces only some of them fails the comparison.
    if (std::find(seen.begin(), seen.end(), TABLEBASE_OPTIONS[0]) != seen.end())
        expected.insert(std::find(expected.begin(), expected.end(),
                                  "option name BookFile type string default <empty>") +
                            1,
                        TABLEBASE_OPTIONS.begin(), TABLEBASE_OPTIONS.end());
    return expected;
}

// The Threads line names the build's own maximum: 64, or 16 in a 32-bit build; the Hash line
// 1024, or 256 in the WebAssembly build, whose memory stops at 512 MB.
std::vector<std::string> withBuildMaximums(std::vector<std::string> lines) {
    static const std::regex threads("(option name Threads type spin default 1 min 1 max )(16|64)$");
    static const std::regex hash("(option name Hash type spin default 1 min 1 max )(1024|256)$");
    for (std::string& line : lines)
        line = std::regex_replace(std::regex_replace(line, threads, "$1N"), hash, "$1H");
    return lines;
}

// Every line up to the end of output (or the timeout).
std::vector<std::string> allOutput(EngineProcess& engine) {
    // The end of output and a timeout look alike in the result, so callers that care also check
    // waitExit.
    std::vector<std::string> lines;
    while (auto line = engine.readLine(TIMEOUT_MS)) lines.push_back(*line);
    return lines;
}

TEST(UciBasics, UciAndIsReadyAreAnsweredInOrder) {
    EngineProcess engine;
    engine.send("uci");
    engine.send("isready");
    std::vector<std::string> seen;
    ASSERT_TRUE(engine.waitFor("readyok", TIMEOUT_MS, &seen));
    std::vector<std::string> expected = uciAnswerFor(seen);
    expected.push_back("readyok");
    EXPECT_EQ(withBuildMaximums(seen), expected);
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(TIMEOUT_MS), 0);
}

TEST(UciBasics, CommandWordsIgnoreCaseAndUnknownWordsAreDropped) {
    EngineProcess engine;
    engine.send("UCI");
    engine.send("xyzzy plugh");
    engine.send("IsReady");
    std::vector<std::string> seen;
    ASSERT_TRUE(engine.waitFor("readyok", TIMEOUT_MS, &seen));
    std::vector<std::string> expected = uciAnswerFor(seen);
    expected.push_back("readyok");
    EXPECT_EQ(withBuildMaximums(seen), expected);
}

TEST(UciBasics, QuitWritesNothingAndExitsWithZero) {
    EngineProcess engine;
    engine.send("quit");
    EXPECT_EQ(allOutput(engine), std::vector<std::string>{});
    EXPECT_EQ(engine.waitExit(TIMEOUT_MS), 0);
}

TEST(UciBasics, ClosedInputEndsTheEngineWithinASecond) {
    EngineProcess engine;
    engine.send("isready");
    // Waiting for this answer keeps the engine's start-up out of the one second measured below.
    ASSERT_TRUE(engine.waitFor("readyok", TIMEOUT_MS));
    auto closed = std::chrono::steady_clock::now();
    engine.closeInput();
    EXPECT_EQ(engine.waitExit(TIMEOUT_MS), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::seconds(1));
}

// A GUI or a shell pipe may write everything at once and close: every command still runs,
// a last one without its line end included.
TEST(UciBasics, PipedScriptsRunToTheEndWithOrWithoutQuit) {
    for (const char* script : {"uci\nisready\nquit\n", "uci\nisready\n", "uci\r\nisready"}) {
        EngineProcess engine;
        engine.sendRaw(script);
        engine.closeInput();
        const std::vector<std::string> seen = allOutput(engine);
        std::vector<std::string> expected = uciAnswerFor(seen);
        expected.push_back("readyok");
        EXPECT_EQ(withBuildMaximums(seen), expected) << script;
        EXPECT_EQ(engine.waitExit(TIMEOUT_MS), 0) << script;
    }
}

TEST(UciBasics, InputIsReassembledIntoWholeLines) {
    EngineProcess engine;
    engine.sendRaw("  isre");
    // The pause gives the engine time to read the first piece by itself, so that "isre" and "ady"
    // have to be joined across reads.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The blank lines behind the command must produce no output, or the next line read would not
    // be the second "readyok".
    engine.sendRaw("ady \r\n\r\n\t\n");
    EXPECT_EQ(engine.readLine(TIMEOUT_MS), "readyok");
    // A line far beyond any buffer is dropped whole; the engine goes on.
    engine.sendRaw("position startpos moves " + std::string(2 << 20, 'x') + "\nisready\n");
    EXPECT_EQ(engine.readLine(TIMEOUT_MS), "readyok");
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(TIMEOUT_MS), 0);
}

TEST(UciBasics, HashOptionIsSizedByIsReady) {
    EngineProcess engine;
    engine.send("uci");
    ASSERT_TRUE(engine.waitFor("uciok", TIMEOUT_MS));
    // 64 lies within the announced range and 0 below its minimum of 1; neither may cause any
    // output ahead of "readyok".
    for (const char* option : {"setoption name Hash value 64", "setoption name Hash value 0"}) {
        engine.send(option);
        engine.send("isready");
        EXPECT_EQ(engine.readLine(TIMEOUT_MS), "readyok") << option;
    }
    engine.send("quit");
    // Catches a late message about either option, which would have arrived after the last
    // "readyok".
    EXPECT_EQ(allOutput(engine), std::vector<std::string>{});
    EXPECT_EQ(engine.waitExit(TIMEOUT_MS), 0);
}

std::string makeTemporaryDirectory() {
    // A writable array is needed because mkdtemp replaces the six X characters in place. The
    // returned string is a copy, empty on failure, and the caller has to remove the directory.
    char name[] = "/tmp/morvek-protocol-XXXXXX";
    return mkdtemp(name) == nullptr ? "" : name;
}

TEST(UciBasics, DebugOnWritesTheLogBookInTheWorkingDirectory) {
    std::string directory = makeTemporaryDirectory();
    ASSERT_FALSE(directory.empty());
    {
        // The engine is started in the new directory, and the block ends only after it has exited,
        // so the log is complete when it is read.
        EngineProcess engine(directory);
        engine.send("debug on");
        engine.send("isready"); // once answered, debug mode is on for the next line
        ASSERT_TRUE(engine.waitFor("readyok", TIMEOUT_MS));
        engine.send("uci");
        ASSERT_TRUE(engine.waitFor("uciok", TIMEOUT_MS));
        engine.send("quit");
        ASSERT_EQ(engine.waitExit(TIMEOUT_MS), 0);
    }
    std::ifstream file(directory + "/LogBook.txt");
    ASSERT_TRUE(file.good());
    std::stringstream content;
    content << file.rdbuf();
    std::string log = content.str();
    // The log is already held in memory, so the directory can go before the checks, whether they
    // pass or not.
    std::filesystem::remove_all(directory);
    // Matches a time such as "12:34:56 - " at the start of a line. The \n alternative finds
    // entries beyond the first without relying on ^ to match at every line.
    const std::string stamp = R"((^|\n)\d\d:\d\d:\d\d - )";
    // Each entry is searched for on its own, so their order is not checked. No "Received" entry is
    // demanded for "isready", only its processing.
    for (const std::string& entry :
         {std::string(R"(Processing: "isready" "")"), std::string(R"(Engine to GUI: "readyok")"),
          std::string(R"(Received: "uci")"), std::string(R"(Processing: "uci" "")"),
          std::string(R"(Engine to GUI: "id name Morvek 4\.25")"),
          std::string(R"(Engine to GUI: "uciok")"), std::string(R"(Received: "quit")")})
        // A Windows build of the engine under test ends the log's lines with CR LF.
        EXPECT_TRUE(std::regex_search(log, std::regex(stamp + entry + "\r?\n"))) << entry << "\n"
                                                                                 << log;
    // The command that switches the log on must not appear in it as processed.
    EXPECT_EQ(log.find(R"(Processing: "debug" "on")"), std::string::npos) << log;
}

} // namespace
