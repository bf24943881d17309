#include "frontend/dispatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/frontend_state.h"
#include "frontend/gui_output.h"
#include "frontend/log_directory.h"
#include "search/search_limits.h"
#include "support/log_book.h"

namespace {

// What the recording callbacks saw, in order.
std::vector<std::string> calls;

// How the recording "go" behaves: the flags a search leaves behind.
struct GoBehaviour {
    int infinite = 0;               // "infinite" or "ponder" among the arguments
    bool stopFromReader = false;    // the reader answers a "stop" during the search
    const char* handOver = nullptr; // a line the reader hands over during the search
} goBehaviour;

void recordGo() {
    calls.push_back("go " + std::string(commandSlot.argumentText));
    searchState.infiniteSearch.store(goBehaviour.infinite);
    bestMoveOwed.store(1);
    searchRunning.store(1);
    commandSlot.pending.store(0);
    if (goBehaviour.stopFromReader) {
        searchState.stopRequested.store(1);
        if (bestMoveOwed.exchange(0) == 1) engineCallbacks.onBestMove(1);
    }
    if (goBehaviour.handOver != nullptr) {
        std::strcpy(commandSlot.commandWord, "position");
        std::strcpy(commandSlot.argumentText, goBehaviour.handOver);
        commandSlot.pending.store(1);
    }
    searchRunning.store(0);
}
void recordBestMove(int kind) {
    calls.push_back("bestmove " + std::to_string(kind));
}
void recordIsReady() {
    calls.push_back("isready");
    sendToGui("tables built");
}
void recordPosition(const char* argument) {
    calls.push_back("position " + std::string(argument));
}
void recordQuit() {
    calls.push_back("quit");
}
void recordSetOption() {
    calls.push_back("setoption " + std::string(commandSlot.argumentText));
}
void recordUci() {
    calls.push_back("uci");
    sendToGui("id name test");
}
void recordUciNewGame() {
    calls.push_back("ucinewgame");
}

class DispatcherTest : public testing::Test {
  protected:
    void SetUp() override {
        logDirectory();
        engineCallbacks = {recordGo,   recordBestMove,  recordIsReady, recordPosition,
                           recordQuit, recordSetOption, recordUci,     recordUciNewGame};
        calls.clear();
        goBehaviour = GoBehaviour{};
        debugMode.store(0);
        bestMoveOwed.store(0);
        commandSlot.pending.store(0);
    }
    void TearDown() override {
        debugMode.store(0);
        bestMoveOwed.store(0);
        commandSlot.pending.store(0);
    }

    // Puts the line into the slot as the reader does and dispatches it; output is collected.
    int dispatch(const std::string& line) {
        size_t blank = line.find(' ');
        std::string word = line.substr(0, blank);
        std::string argument = blank == std::string::npos ? "" : line.substr(blank + 1);
        std::strcpy(commandSlot.commandWord, word.c_str());
        std::strcpy(commandSlot.argumentText, argument.c_str());
        commandSlot.pending.store(1);
        return dispatchPending();
    }
    int dispatchPending() {
        testing::internal::CaptureStdout();
        int result = dispatchCommand();
        output += testing::internal::GetCapturedStdout();
        return result;
    }
    std::string output;
};

TEST_F(DispatcherTest, AFreeSlotDispatchesNothing) {
    EXPECT_EQ(dispatchPending(), 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(output, "");
}

struct WordCase {
    const char* line;
    std::vector<std::string> calls;
    const char* output;
};

const std::vector<WordCase> wordCases = {
    {"UCI", {"uci"}, "id name test\nuciok\n"},
    {"uci", {"uci"}, "id name test\nuciok\n"},
    {"IsReady", {"isready"}, "tables built\nreadyok\n"},
    {"Position StartPos Moves E2E4", {"position StartPos Moves E2E4"}, ""},
    {"position", {"position "}, ""},
    {"SETOPTION name Hash value 8", {"setoption name Hash value 8"}, ""},
    {"UciNewGame", {"ucinewgame"}, ""},
    {"ucinewgamex", {}, ""},
    {"uc", {}, ""},
    {"isready2", {}, ""},
    {"", {}, ""},
    {"stop", {}, ""},
    {"ponderhit", {}, ""},
    {"bestmove e2e4", {}, ""},
};

TEST_F(DispatcherTest, MatchesWholeCommandWordsInAnyCase) {
    for (const WordCase& c : wordCases) {
        calls.clear();
        output.clear();
        EXPECT_EQ(dispatch(c.line), 1) << c.line;
        EXPECT_EQ(calls, c.calls) << c.line;
        EXPECT_EQ(output, c.output) << c.line;
        EXPECT_EQ(commandSlot.pending.load(), 0) << c.line;
    }
}

TEST_F(DispatcherTest, QuitEndsThePollingAndKeepsTheSlot) {
    EXPECT_EQ(dispatch("Quit"), 0);
    EXPECT_EQ(calls, std::vector<std::string>{"quit"});
    EXPECT_EQ(output, "");
    EXPECT_EQ(commandSlot.pending.load(), 1);
}

TEST_F(DispatcherTest, DebugArgumentSwitchesLoggingOnlyForOnAndOff) {
    const struct {
        int before;
        const char* line;
        int after;
    } cases[] = {
        {0, "debug on", 1},    {0, "Debug ON", 1},    {1, "debug off", 0}, {1, "DEBUG Off", 0},
        {0, "debug maybe", 0}, {1, "debug maybe", 1}, {1, "debug", 1},     {0, "debug on off", 0},
    };
    for (const auto& c : cases) {
        debugMode.store(c.before);
        dispatch(c.line);
        EXPECT_EQ(debugMode.load(), c.after) << c.line << " from " << c.before;
    }
    debugMode.store(0);
    newLogLines();
}

TEST_F(DispatcherTest, DebugModeLogsWhatIsProcessedAndSent) {
    newLogLines();
    dispatch("debug on");
    dispatch("uci");
    dispatch("Foo Bar baz");
    dispatch("debug off");
    dispatch("uci");
    dispatch("ignored too");
    EXPECT_EQ(newLogLines(), (std::vector<std::string>{
                                 "Processing: \"uci\" \"\"",
                                 "Engine to GUI: \"id name test\"",
                                 "Engine to GUI: \"uciok\"",
                                 "Processing: \"Foo\" \"Bar baz\"",
                                 "Error: Unknown command - \"Foo\" \"Bar baz\"",
                                 "Processing: \"debug\" \"off\"",
                             }));
}

struct OwedCase {
    const char* name;
    GoBehaviour go;
    std::vector<std::string> linesAfterGo;
    std::vector<std::string> calls;
};

const std::vector<OwedCase> owedCases = {
    {"a timed search is answered once", {0}, {"stop", "ponderhit"}, {"go", "bestmove 0"}},
    {"stop during a search is not answered again", {0, true}, {"stop"}, {"go", "bestmove 1"}},
    {"stop during an infinite search", {1, true}, {"stop", "ponderhit"}, {"go", "bestmove 1"}},
    {"stop after an infinite search", {1}, {"stop", "stop"}, {"go", "bestmove 1"}},
    {"ponderhit after a ponder search", {1}, {"ponderhit", "stop"}, {"go", "bestmove 0"}},
    {"owed answer before position",
     {1},
     {"position startpos"},
     {"go", "bestmove 0", "position startpos"}},
    {"owed answer before quit", {1}, {"quit"}, {"go", "bestmove 0", "quit"}},
    {"owed answer before setoption",
     {1},
     {"setoption name Hash value 8"},
     {"go", "bestmove 0", "setoption name Hash value 8"}},
    {"owed answer before ucinewgame", {1}, {"ucinewgame"}, {"go", "bestmove 0", "ucinewgame"}},
    // the protocol forbids the answer before "stop" or "ponderhit" while the GUI only asks
    {"isready leaves the answer owed", {1}, {"isready", "stop"}, {"go", "isready", "bestmove 1"}},
    {"uci leaves the answer owed", {1}, {"uci", "stop"}, {"go", "uci", "bestmove 1"}},
    {"an unknown word leaves the answer owed", {1}, {"xyzzy", "stop"}, {"go", "bestmove 1"}},
    {"debug leaves the answer owed", {1}, {"debug off", "stop"}, {"go", "bestmove 1"}},
    {"isready then ponderhit", {1}, {"isready", "ponderhit"}, {"go", "isready", "bestmove 0"}},
    {"owed answer before the next go",
     {1},
     {"go", "stop"},
     {"go", "bestmove 0", "go", "bestmove 1"}},
};

TEST_F(DispatcherTest, EveryGoIsAnsweredByExactlyOneBestMove) {
    for (const OwedCase& c : owedCases) {
        calls.clear();
        bestMoveOwed.store(0);
        goBehaviour = c.go;
        dispatch("go");
        for (const std::string& line : c.linesAfterGo) dispatch(line);
        for (std::string& call : calls)
            if (call.rfind("go", 0) == 0) call = "go"; // arguments do not matter here
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(bestMoveOwed.load(), 0) << c.name;
    }
}

TEST_F(DispatcherTest, ACommandHandedOverDuringTheSearchRunsNext) {
    goBehaviour.handOver = "fen 8/8/8/8/8/8/8/K6k w";
    EXPECT_EQ(dispatch("go wtime 1000"), 1);
    EXPECT_EQ(commandSlot.pending.load(), 1); // the dispatcher left the new line alone
    EXPECT_EQ(dispatchPending(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"go wtime 1000", "bestmove 0",
                                               "position fen 8/8/8/8/8/8/8/K6k w"}));
    EXPECT_EQ(commandSlot.pending.load(), 0);
}

} // namespace
