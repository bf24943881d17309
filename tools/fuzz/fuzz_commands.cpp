// Fuzz target: arbitrary bytes as the engine's standard input. The bytes go through the engine's
// own line normaliser and dispatcher in this one thread, each line split and placed in the
// command slot as the reader thread does it. After every line the position must be whole, and
// every "bestmove" must answer exactly one "go" with a legal move.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/hash_keys.h"
#include "board/move_generation.h"
#include "board/move_text.h"
#include "board/position.h"
#include "board/position_check.h"
#include "board/position_setup.h"
#include "frontend/command_handlers.h"
#include "frontend/dispatcher.h"
#include "frontend/engine_main.h"
#include "frontend/frontend_state.h"
#include "frontend/line_normaliser.h"
#include "frontend/time_control.h"
#include "search/search_output.h"
#include "search/trans_table.h"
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

bool hasLegalMove() {
    MoveList legal;
    position.stackTop = &position.moveStack[ROOT_SLOT];
    generateLegalMoves(legal);
    return legal.count > 0;
}

// "bestmove X [ponder Y]": sent before anything changes the searched position, so X must be
// legal here, and Y legal after X.
void checkBestMove(const char* line) {
    if (--unansweredSearches < 0) fail("bestmove without a search", line);
    char best[16] = {};
    char ponder[16] = {};
    const int fields = std::sscanf(line, "bestmove %15s ponder %15s", best, ponder);
    if (fields < 1) fail("malformed bestmove", line);
    if (std::strcmp(best, "0000") == 0) {
        if (hasLegalMove()) fail("bestmove 0000 with legal moves", line);
        return;
    }
    Move word = NO_MOVE;
    if (readTextMove(best, word) != TextMoveResult::Played) fail("illegal best move", line);
    if (fields < 2) return;
    static Position searched;
    searched = position;
    playTextMove(best);
    const bool ponderLegal = readTextMove(ponder, word) == TextMoveResult::Played;
    position = searched;
    if (!ponderLegal) fail("illegal ponder move", line);
}

// The search's lines; with MORVEK_FUZZ_ECHO set in the environment they are shown as well.
bool echoLines = false;

void takeSearchLine(const char* line) {
    if (echoLines) std::fprintf(stderr, "%s\n", line);
    if (std::strncmp(line, "bestmove", 8) == 0) checkBestMove(line);
}

void resetEngine() {
    resetPosition();
    handlePosition("startpos");
    hashMegabytes = 1;
    threadCount = 1;
    resizeTransTable(hashMegabytes);
    clearTransTable(); // a table kept from the last input would make runs irreproducible
    moveOverheadMs = DEFAULT_MOVE_OVERHEAD_MS;
    bestMoveOwed.store(0);
    searchRunning.store(0);
    debugMode.store(0);
    commandSlot.pending.store(0);
    unansweredSearches = 0;
}

// As the reader hands a line over: the first blank ends the word, the rest is the argument.
// A "go" gets the node limit in front of its argument.
void placeInSlot(const std::string& line) {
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

void checkAfterCommand(const std::string& line) {
    const char* difference = checkPositionConsistency();
    if (difference[0] != '\0') fail(difference, line.c_str());
    if (position.stackTop != &position.moveStack[ROOT_SLOT])
        fail("stackTop is not at the root slot", line.c_str());
    if (unansweredSearches != bestMoveOwed.load())
        fail("searches and bestmove lines do not pair up", line.c_str());
    if (hashMegabytes > HASH_CAP_MEGABYTES) hashMegabytes = HASH_CAP_MEGABYTES;
    if (threadCount > THREAD_CAP) threadCount = THREAD_CAP;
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
    registerEngineCallbacks();
    echoLines = std::getenv("MORVEK_FUZZ_ECHO") != nullptr;
    searchOutput = takeSearchLine;
    openLogAside();
    // The front end's own lines ("readyok", "id ...") would only flood the fuzzer's log.
    if (!echoLines) {
        const int sink = open("/dev/null", O_WRONLY);
        if (sink < 0 || dup2(sink, STDOUT_FILENO) < 0) fail("cannot silence standard output", "");
        if (sink != STDOUT_FILENO) close(sink);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetEngine();
    LineNormaliser normaliser;
    normaliser.feed(reinterpret_cast<const char*>(data), size);
    normaliser.finish();
    std::string line;
    while (normaliser.takeLine(line)) {
        placeInSlot(line);
        const int goOn = dispatchCommand();
        checkAfterCommand(line);
        if (goOn == 0) return 0;
    }
    // The end of input without "quit": the UCI loop answers a search still owed, then quits.
    if (bestMoveOwed.exchange(0) == 1) engineCallbacks.onBestMove(0);
    engineCallbacks.onQuit();
    if (unansweredSearches != 0) fail("a search left unanswered at the end of input", "");
    return 0;
}
