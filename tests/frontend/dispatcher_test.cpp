#include "frontend/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

#include "board/hash_keys.h"
#include "board/move_text.h"
#include "board/position_setup.h"
#include "frontend/command_handlers.h"
#include "frontend/engine_options.h"
#include "frontend/gui_output.h"
#include "frontend/input_reader.h"
#include "frontend/log_directory.h"
#include "frontend/uci_session.h"
#include "support/log_book.h"

namespace {

// Puts the line into the session's slot as the reader does.
void placeInSlot(UciSession& session, const std::string& line) {
    CommandSlot& commandSlot = session.commandSlot;
    size_t blank = line.find(' ');
    std::string word = line.substr(0, blank);
    std::string argument = blank == std::string::npos ? "" : line.substr(blank + 1);
    std::strcpy(commandSlot.commandWord, word.c_str());
    std::strcpy(commandSlot.argumentText, argument.c_str());
    commandSlot.pending.store(1);
}

// What the recording callbacks saw, in order.
std::vector<std::string> calls;

void recordGo(UciSession& session) {
    calls.push_back("go " + std::string(session.commandSlot.argumentText));
}
void recordFinalAnswer(UciSession&) {
    calls.push_back("bestmove 0");
}
void recordPublishedAnswer(UciSession&) {
    calls.push_back("bestmove 1");
}
void recordIsReady(UciSession& session) {
    calls.push_back("isready");
    sendToGui(&session.engine.shared.debug, "tables built");
}
void recordPosition(UciSession&, const char* argument) {
    calls.push_back("position " + std::string(argument));
}
void recordQuit(UciSession&) {
    calls.push_back("quit");
}
void recordSetOption(UciSession& session) {
    calls.push_back("setoption " + std::string(session.commandSlot.argumentText));
}
void recordUci(UciSession& session) {
    calls.push_back("uci");
    sendToGui(&session.engine.shared.debug, "id name test");
}
void recordUciNewGame(UciSession&) {
    calls.push_back("ucinewgame");
}

constexpr EngineCallbacks RECORDING_CALLBACKS = {
    recordGo,        recordFinalAnswer, recordPublishedAnswer,
    recordIsReady,   recordPosition,    recordQuit,
    recordSetOption, recordUci,         recordUciNewGame};

class DispatcherTest : public testing::Test {
  protected:
    void SetUp() override {
        logDirectory();
        calls.clear();
    }

    // Dispatches the line from the slot; output is collected.
    int dispatch(const std::string& line) {
        placeInSlot(*session, line);
        return dispatchPending();
    }
    int dispatchPending() {
        testing::internal::CaptureStdout();
        int result = dispatchCommand(*session);
        output += testing::internal::GetCapturedStdout();
        return result;
    }
    std::unique_ptr<UciSession> session = std::make_unique<UciSession>(RECORDING_CALLBACKS);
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
        EXPECT_EQ(session->commandSlot.pending.load(), 0) << c.line;
    }
}

TEST_F(DispatcherTest, QuitEndsThePollingAndKeepsTheSlot) {
    EXPECT_EQ(dispatch("Quit"), 0);
    EXPECT_EQ(calls, std::vector<std::string>{"quit"});
    EXPECT_EQ(output, "");
    EXPECT_EQ(session->commandSlot.pending.load(), 1);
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
        DebugMode& debug = session->engine.shared.debug;
        debug.turn(c.before == 1);
        dispatch(c.line);
        EXPECT_EQ(debug.on() ? 1 : 0, c.after) << c.line << " from " << c.before;
    }
    session->engine.shared.debug.turn(false);
    newLogLines();
}

// The log lines without the notes of slow writes ("Output: the line below waited N ms"), which
// a loaded machine adds: each must stand right above the line it is about, a line sent, and is
// left in (to fail the comparison) where it does not.
std::vector<std::string> withoutWaitNotes(const std::vector<std::string>& lines) {
    static const std::regex note(R"(Output: the line below waited \d+ ms)");
    std::vector<std::string> kept;
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool aboveSent = i + 1 < lines.size() && lines[i + 1].starts_with("Engine to GUI: ");
        if (!aboveSent || !std::regex_match(lines[i], note)) kept.push_back(lines[i]);
    }
    return kept;
}

TEST_F(DispatcherTest, DebugModeLogsWhatIsProcessedAndSent) {
    newLogLines();
    dispatch("debug on");
    dispatch("uci");
    dispatch("Foo Bar baz");
    dispatch("debug off");
    dispatch("uci");
    dispatch("ignored too");
    EXPECT_EQ(withoutWaitNotes(newLogLines()), (std::vector<std::string>{
                                                   "Processing: \"uci\" \"\"",
                                                   "Engine to GUI: \"id name test\"",
                                                   "Engine to GUI: \"uciok\"",
                                                   "Processing: \"Foo\" \"Bar baz\"",
                                                   "Error: Unknown command - \"Foo\" \"Bar baz\"",
                                                   "Processing: \"debug\" \"off\"",
                                               }));
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Fails unless the line is "bestmove B [ponder P]" with B legal in the position of the set-up
// and P legal after B.
void expectLegalAnswer(const std::string& line, const char* setup) {
    char best[16] = {};
    char ponder[16] = {};
    const int fields = std::sscanf(line.c_str(), "bestmove %15s ponder %15s", best, ponder);
    ASSERT_GE(fields, 1) << line;
    Position pos;
    ASSERT_TRUE(setUpPosition(pos, setup)) << setup;
    Move word = NO_MOVE;
    ASSERT_EQ(readTextMove(pos, best, word), TextMoveResult::Played) << line << " in " << setup;
    if (fields < 2) return;
    playTextMove(pos, best);
    EXPECT_EQ(readTextMove(pos, ponder, word), TextMoveResult::Played) << line << " in " << setup;
}

// The dispatcher with the engine's own handlers, a 1 MB table and the start position.
class EngineDispatchTest : public testing::Test {
  protected:
    void SetUp() override { initBoardTables(); }

    // A fresh session for each case: nothing of the last one is left.
    void prepareEngine() {
        session = std::make_unique<UciSession>(engineHandlers());
        session->engine.options.hashMegabytes = 1;
        handleIsReady(*session);
        handlePosition(*session, "startpos");
    }
    std::unique_ptr<UciSession> session;
};

// The lines sent, each shown as its first word and a run of "info" lines as one "info": the
// final report is an "info" line right before "bestmove", the short answer "bestmove" alone.
// Every answer must be legal in the start position, the only one searched here.
std::string summaryOf(const std::string& output) {
    std::string summary;
    for (const std::string& line : linesOf(output)) {
        const std::string shown = line.substr(0, line.find(' '));
        if (shown == "bestmove") expectLegalAnswer(line, "startpos");
        if (shown == "info" && (summary == "info" || summary.ends_with(" info"))) continue;
        summary += (summary.empty() ? "" : " ") + shown;
    }
    return summary;
}

// The summary of the "uci" answer: two "id" lines, an "option" line per option, "uciok".
const std::string UCI_SUMMARY = [] {
    std::string summary = "id id ";
    for (size_t i = 0; i < std::size(ENGINE_OPTIONS); ++i) summary += "option ";
    return summary + "uciok";
}();

struct GoStep {
    const char* line;
    const char* sent; // summaryOf the lines sent
    int owedAfter;    // bestMoveOwed afterwards
};

struct GoCase {
    const char* name;
    std::vector<GoStep> steps;
};

// A search limited by depth ends by itself, also "infinite" or "ponder": then it is answered
// at once, or owes its answer until "stop", "ponderhit" or a command that moves on.
const std::vector<GoCase> goCases = {
    {"a timed search is answered once",
     {{"go depth 2", "info bestmove", 0}, {"stop", "", 0}, {"ponderhit", "", 0}}},
    {"stop after an infinite search sends the published move alone",
     {{"go infinite depth 2", "info", 1}, {"stop", "bestmove", 0}, {"stop", "", 0}}},
    {"ponderhit after a ponder search sends the final report",
     {{"go ponder depth 2", "info", 1}, {"ponderhit", "info bestmove", 0}, {"stop", "", 0}}},
    {"owed answer before position",
     {{"go infinite depth 2", "info", 1}, {"position startpos moves e2e4", "info bestmove", 0}}},
    {"owed answer before quit", {{"go infinite depth 2", "info", 1}, {"quit", "info bestmove", 0}}},
    {"owed answer before setoption",
     {{"go infinite depth 2", "info", 1}, {"setoption name Hash value 8", "info bestmove", 0}}},
    {"owed answer before ucinewgame",
     {{"go infinite depth 2", "info", 1}, {"ucinewgame", "info bestmove", 0}}},
    {"owed answer before the next go",
     {{"go infinite depth 2", "info", 1},
      {"go infinite depth 2", "info bestmove info", 1},
      {"stop", "bestmove", 0}}},
    {"owed answer before a timed go",
     {{"go ponder depth 2", "info", 1}, {"go depth 2", "info bestmove info bestmove", 0}}},
    // the answer may come only after "stop" or "ponderhit" while the GUI just asks
    {"isready leaves the answer owed",
     {{"go infinite depth 2", "info", 1}, {"isready", "readyok", 1}, {"stop", "bestmove", 0}}},
    {"uci leaves the answer owed",
     {{"go infinite depth 2", "info", 1},
      {"uci", UCI_SUMMARY.c_str(), 1},
      {"stop", "bestmove", 0}}},
    {"an unknown word leaves the answer owed",
     {{"go infinite depth 2", "info", 1}, {"xyzzy", "", 1}, {"stop", "bestmove", 0}}},
    {"debug leaves the answer owed",
     {{"go infinite depth 2", "info", 1}, {"debug off", "", 1}, {"stop", "bestmove", 0}}},
    {"isready then ponderhit",
     {{"go infinite depth 2", "info", 1},
      {"isready", "readyok", 1},
      {"ponderhit", "info bestmove", 0}}},
};

TEST_F(EngineDispatchTest, EveryGoIsAnsweredByExactlyOneBestMove) {
    for (const GoCase& c : goCases) {
        prepareEngine();
        for (const GoStep& step : c.steps) {
            const std::string what = std::string(c.name) + ": " + step.line;
            placeInSlot(*session, step.line);
            testing::internal::CaptureStdout();
            const int goOn = dispatchCommand(*session);
            const std::string sent = testing::internal::GetCapturedStdout();
            const bool quit = std::strcmp(step.line, "quit") == 0;
            EXPECT_EQ(goOn, quit ? 0 : 1) << what;
            EXPECT_EQ(summaryOf(sent), step.sent) << what << "\n" << sent;
            EXPECT_EQ(session->bestMoveOwed.load(), step.owedAfter) << what;
            EXPECT_EQ(session->searchRunning.load(), 0) << what;
            // "go" gives the slot back once its search has started; "quit" keeps it
            EXPECT_EQ(session->commandSlot.pending.load(), quit ? 1 : 0) << what;
        }
    }
}

// Standard input replaced by a pipe that holds the text and then ends, the old one put back
// afterwards. The reader reads the system's handle directly, so the test swaps that.
class InputFromText {
  public:
    explicit InputFromText(const std::string& text) {
#ifdef _WIN32
        HANDLE writeEnd = nullptr;
        CreatePipe(&readEnd_, &writeEnd, nullptr, 1 << 16);
        saved_ = GetStdHandle(STD_INPUT_HANDLE);
        SetStdHandle(STD_INPUT_HANDLE, readEnd_);
        DWORD written = 0;
        WriteFile(writeEnd, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(writeEnd);
#else
        saved_ = dup(STDIN_FILENO); // -1 when there is none
        int ends[2];
        if (pipe(ends) != 0) {
            ADD_FAILURE() << "no pipe for standard input";
            if (saved_ >= 0) close(saved_);
            return;
        }
        replaced_ = true;
        if (ends[0] != STDIN_FILENO) {
            dup2(ends[0], STDIN_FILENO);
            close(ends[0]);
        }
        // far below the pipe's capacity, so nothing waits for the reader
        const ssize_t written = write(ends[1], text.data(), text.size());
        EXPECT_EQ(written, static_cast<ssize_t>(text.size()));
        close(ends[1]);
#endif
    }
    ~InputFromText() {
#ifdef _WIN32
        SetStdHandle(STD_INPUT_HANDLE, saved_);
        CloseHandle(readEnd_);
#else
        if (!replaced_) return;
        if (saved_ >= 0) {
            dup2(saved_, STDIN_FILENO);
            close(saved_);
        } else {
            close(STDIN_FILENO); // there was none before
        }
#endif
    }
    InputFromText(const InputFromText&) = delete;
    InputFromText& operator=(const InputFromText&) = delete;

  private:
#ifdef _WIN32
    HANDLE readEnd_ = nullptr;
    HANDLE saved_ = nullptr;
#else
    bool replaced_ = false;
    int saved_ = -1;
#endif
};

// The engine's reader takes the text as its input on a thread of its own while this thread
// dispatches as the UCI loop does, until the input has ended and every line handed over has
// run. Returns what was sent.
std::string runWithReader(UciSession& session, const std::string& text) {
    InputFromText input(text);
    const std::atomic<int>& inputClosed = session.engine.shared.inputClosed;
    testing::internal::CaptureStdout();
    std::thread reader([&session] { inputReaderThread(&session); });
    while (dispatchCommand(session) != 0) {
        if (inputClosed.load() == 1 && session.commandSlot.pending.load() == 0) break;
        session.waitForCommandOrEnd();
    }
    reader.join();
    return testing::internal::GetCapturedStdout();
}

const char* const TWO_KINGS = "fen 8/8/8/8/8/8/8/K6k w - - 0 1";

struct ReaderCase {
    const char* name;
    std::string input;
    // the lines sent but the search's reports, answers shown as "bestmove"
    std::vector<std::string> sent;
    // the set-up each answer must be legal in, in order
    std::vector<const char*> searched;
    int piecesAfter; // on the board of the game position at the end
};

// Searches that do not end by themselves, so that the next line reaches them while they run.
const std::vector<ReaderCase> readerCases = {
    {"stop during a timed search is answered once",
     "go movetime 60000\nstop\nponderhit\n",
     {"bestmove"},
     {"startpos"},
     32},
    {"stop during an infinite search is answered once",
     "go infinite\nstop\nponderhit\nstop\n",
     {"bestmove"},
     {"startpos"},
     32},
    {"ponderhit turns a ponder search into a timed one",
     "go ponder\nponderhit\n",
     {"bestmove"},
     {"startpos"},
     32},
    {"isready during a search is answered at once",
     "go infinite\nisready\nstop\n",
     {"readyok", "bestmove"},
     {"startpos"},
     32},
    {"a command during a search stops it and runs after the answer",
     std::string("go movetime 60000\nposition ") + TWO_KINGS + "\ngo depth 1\n",
     {"bestmove", "bestmove"},
     {"startpos", TWO_KINGS},
     2},
};

TEST_F(EngineDispatchTest, LinesDuringASearchReachItThroughTheReader) {
    for (const ReaderCase& c : readerCases) {
        prepareEngine();
        const std::string output = runWithReader(*session, c.input);
        std::vector<std::string> sent;
        size_t answers = 0;
        for (const std::string& line : linesOf(output)) {
            if (line.rfind("info ", 0) == 0) continue;
            if (line.rfind("bestmove", 0) == 0) {
                if (answers < c.searched.size()) expectLegalAnswer(line, c.searched[answers]);
                ++answers;
                sent.push_back("bestmove");
            } else {
                sent.push_back(line);
            }
        }
        EXPECT_EQ(sent, c.sent) << c.name << "\n" << output;
        EXPECT_EQ(session->bestMoveOwed.load(), 0) << c.name;
        EXPECT_EQ(session->searchRunning.load(), 0) << c.name;
        EXPECT_EQ(session->commandSlot.pending.load(), 0) << c.name;
        EXPECT_EQ(session->engine.position.pieceTotal, c.piecesAfter) << c.name;
    }
}

} // namespace
