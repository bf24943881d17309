// Fuzz target: arbitrary bytes as the engine's standard input. The bytes go through the engine's
// own line normaliser and dispatcher in this one thread, each line split and placed in the
// command slot as the reader thread does it. After every line the game position and the searched
// one must be whole, and every "bestmove" must answer exactly one "go" with a legal move, as it
// is sent.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/hash_keys.h"
#include "board/move_generation.h"
#include "board/move_text.h"
#include "board/position.h"
#include "board/position_check.h"
#include "board/position_setup.h"
#include "frontend/command_handlers.h"
#include "frontend/dispatcher.h"
#include "frontend/line_normaliser.h"
#include "frontend/uci_session.h"
#include "support/log_book.h"
#include "support/text_utils.h"

namespace {

// The first "nodes" word wins, so this bounds every search, "infinite" and "mate" included,
// well below the 4096 nodes after which the clock is first read.
constexpr char NODE_LIMIT_PREFIX[] = "nodes 2000 ";
// "setoption name Hash value 1024" followed by "isready" would allocate and clear a gigabyte;
// the option is parsed as sent and then held to this.
constexpr int HASH_CAP_MEGABYTES = 4;
// "Threads" is parsed as sent and then held to one: helper threads would make a run depend on
// scheduling, and a finding could not be replayed. The ThreadSanitizer protocol tests run
// the threaded search.
constexpr int THREAD_CAP = 1;

// "go" commands whose "bestmove" has not been seen yet.
int unansweredSearches = 0;

[[noreturn]] void fail(const char* what, const char* detail) {
    std::fprintf(stderr, "fuzz_commands: %s: %s\n", what, detail);
    std::fflush(stderr);
    __builtin_trap();
}

bool hasLegalMove(const Position& pos) {
    static Position scratch;
    scratch = pos;
    scratch.stackTop = &scratch.moveStack[ROOT_SLOT];
    MoveList legal;
    generateLegalMoves(scratch, legal);
    return legal.count > 0;
}

// "bestmove X [ponder Y]": sent before anything changes the game position, so X must be legal
// in it, and Y legal after X.
void checkBestMove(const Position& position, const char* line) {
    if (--unansweredSearches < 0) fail("bestmove without a search", line);
    char best[16] = {};
    char ponder[16] = {};
    const int fields = std::sscanf(line, "bestmove %15s ponder %15s", best, ponder);
    if (fields < 1) fail("malformed bestmove", line);
    if (std::strcmp(best, "0000") == 0) {
        if (hasLegalMove(position)) fail("bestmove 0000 with legal moves", line);
        return;
    }
    static Position searched;
    searched = position;
    Move word = NO_MOVE;
    if (readTextMove(searched, best, word) != TextMoveResult::Played)
        fail("illegal best move", line);
    if (fields < 2) return;
    playTextMove(searched, best);
    if (readTextMove(searched, ponder, word) != TextMoveResult::Played)
        fail("illegal ponder move", line);
}

// Standard output goes to an unnamed file: what the engine sent since the last look is read
// back from it, and the file emptied.
int outputFile = -1;
std::string sentSoFar;

// The complete lines sent since the last call; with MORVEK_FUZZ_ECHO set in the environment
// they are shown as well.
bool echoLines = false;

std::vector<std::string> takeSentLines() {
    const off_t length = lseek(STDOUT_FILENO, 0, SEEK_CUR);
    if (length > 0) {
        const size_t start = sentSoFar.size();
        sentSoFar.resize(start + static_cast<size_t>(length));
        if (pread(outputFile, sentSoFar.data() + start, static_cast<size_t>(length), 0) != length)
            fail("cannot read back standard output", "");
        if (ftruncate(outputFile, 0) != 0 || lseek(STDOUT_FILENO, 0, SEEK_SET) != 0)
            fail("cannot empty standard output", "");
    }
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end; (end = sentSoFar.find('\n', from)) != std::string::npos; from = end + 1) {
        lines.emplace_back(sentSoFar, from, end - from);
        if (echoLines) std::fprintf(stderr, "%s\n", lines.back().c_str());
    }
    sentSoFar.erase(0, from);
    return lines;
}

// Lines sent outside an answer: none may be a "bestmove".
void checkSentLines(const char* when) {
    for (const std::string& line : takeSentLines())
        if (std::strncmp(line.c_str(), "bestmove", 8) == 0)
            fail("bestmove outside the answer to a search", when);
}

// The engine's answer, checked as it is sent: what was sent before it belongs to the command
// or the search, and exactly one "bestmove" must follow, as the last line.
void answerAndCheck(UciSession& session, void (*answer)(UciSession&)) {
    checkSentLines("before an answer");
    answer(session);
    const std::vector<std::string> lines = takeSentLines();
    if (lines.empty() || std::strncmp(lines.back().c_str(), "bestmove", 8) != 0)
        fail("an answer without its bestmove", "");
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (std::strncmp(lines[i].c_str(), "bestmove", 8) == 0)
            fail("an answer with two bestmove lines", lines[i].c_str());
    checkBestMove(session.engine.position, lines.back().c_str());
}

// A fresh session for every input, so that runs are reproducible: the engine's handlers, with
// each answer checked as it is sent.
std::unique_ptr<UciSession> newSession() {
    EngineCallbacks callbacks = engineHandlers();
    callbacks.onFinalAnswer = [](UciSession& session) { answerAndCheck(session, sendFinalAnswer); };
    callbacks.onPublishedAnswer = [](UciSession& session) {
        answerAndCheck(session, sendPublishedAnswer);
    };
    auto session = std::make_unique<UciSession>(callbacks);
    Engine& engine = session->engine;
    handlePosition(*session, "startpos");
    engine.search->pos = engine.position; // checked after every line, as the game position
    engine.options.hashMegabytes = 1;
    engine.table.resize(engine.options.hashMegabytes);
    unansweredSearches = 0;
    sentSoFar.clear();
    return session;
}

// As the reader hands a line over: the first blank ends the word, the rest is the argument.
// A "go" gets the node limit in front of its argument.
void placeInSlot(UciSession& session, const std::string& line) {
    CommandSlot& commandSlot = session.commandSlot;
    const size_t blank = line.find(' ');
    const size_t wordLength = blank == std::string::npos ? line.size() : blank;
    const size_t argumentStart = blank == std::string::npos ? line.size() : blank + 1;
    std::memcpy(commandSlot.commandWord, line.data(), wordLength);
    commandSlot.commandWord[wordLength] = '\0';

    size_t prefixLength = 0;
    if (equalsIgnoringCase(commandSlot.commandWord, "go")) {
        prefixLength = sizeof NODE_LIMIT_PREFIX - 1;
        std::memcpy(commandSlot.argumentText, NODE_LIMIT_PREFIX, prefixLength);
    }
    const size_t argumentLength =
        std::min(line.size() - argumentStart, static_cast<size_t>(MAX_LINE_BYTES) - prefixLength);
    std::memcpy(commandSlot.argumentText + prefixLength, line.data() + argumentStart,
                argumentLength);
    commandSlot.argumentText[prefixLength + argumentLength] = '\0';
    if (prefixLength > 0) ++unansweredSearches;
    commandSlot.pending.store(1);
}

void checkPosition(const Position& pos, const char* which, const std::string& line) {
    const std::string difference = checkPositionConsistency(pos);
    if (!difference.empty()) fail((which + (": " + difference)).c_str(), line.c_str());
    if (pos.stackTop != &pos.moveStack[ROOT_SLOT])
        fail((which + std::string(": stackTop is not at the root slot")).c_str(), line.c_str());
}

void checkAfterCommand(UciSession& session, const std::string& line) {
    checkSentLines(line.c_str());
    Engine& engine = session.engine;
    checkPosition(engine.position, "game position", line);
    checkPosition(engine.search->pos, "searched position", line);
    if (unansweredSearches != session.bestMoveOwed.load())
        fail("searches and bestmove lines do not pair up", line.c_str());
    OptionValues& options = engine.options;
    if (options.hashMegabytes > HASH_CAP_MEGABYTES) options.hashMegabytes = HASH_CAP_MEGABYTES;
    if (options.threads > THREAD_CAP) options.threads = THREAD_CAP;
}

// "debug on" opens LogBook.txt in the working directory, once, and keeps it open. It is opened
// here, in a directory of its own and as a link to /dev/null, so the log is written (and its
// formatting exercised) without littering the directory the fuzzer was started in or filling a
// disk. The directory goes again at once: the open file needs no name.
void openLogAside() {
    char original[4096];
    if (getcwd(original, sizeof original) == nullptr) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/morvek-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) return;
    if (symlink("/dev/null", "LogBook.txt") == 0) {
        writeLog("fuzz_commands: log opened");
        unlink("LogBook.txt");
    }
    if (chdir(original) != 0) fail("cannot return to the working directory", original);
    rmdir(pattern.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initBoardTables();
    echoLines = std::getenv("MORVEK_FUZZ_ECHO") != nullptr;
    openLogAside();
    // Read back after every line, and kept out of the fuzzer's own log.
    std::FILE* output = std::tmpfile();
    if (output == nullptr) fail("cannot make a file for standard output", "");
    outputFile = fileno(output);
    if (dup2(outputFile, STDOUT_FILENO) < 0) fail("cannot redirect standard output", "");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::unique_ptr<UciSession> session = newSession();
    LineNormaliser normaliser;
    normaliser.feed(reinterpret_cast<const char*>(data), size);
    normaliser.finish();
    std::string line;
    while (normaliser.takeLine(line)) {
        placeInSlot(*session, line);
        const int goOn = dispatchCommand(*session);
        checkAfterCommand(*session, line);
        if (goOn == 0) return 0;
    }
    // The end of input without "quit": the UCI loop answers a search still owed, then quits.
    if (session->bestMoveOwed.exchange(0) == 1) session->callbacks.onFinalAnswer(*session);
    session->callbacks.onQuit(*session);
    checkSentLines("the end of input");
    if (unansweredSearches != 0) fail("a search left unanswered at the end of input", "");
    return 0;
}
