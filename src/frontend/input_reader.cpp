#include "frontend/input_reader.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/dispatcher.h"
#include "frontend/gui_output.h"
#include "frontend/line_normaliser.h"
#include "frontend/uci_session.h"
#include "support/log_book.h"
#include "support/platform.h"
#include "support/text_utils.h"

// A line that arrives while a search runs: answered here, or it stops the search and waits in
// the slot. The slot is free on entry and holds the line.
static void handleDuringSearch(UciSession& session, const char* word, const char* argument) {
    SearchShared& search = session.engine.shared;
    if (search.debug.on()) writeLog("Processing while thinking: \"%s\" \"%s\"", word, argument);
    if (equalsIgnoringCase(word, "debug")) {
        applyDebugArgument(search.debug, argument);
    } else if (equalsIgnoringCase(word, "isready")) {
        sendToGui(&search.debug, "readyok");
    } else if (equalsIgnoringCase(word, "ponderhit")) {
        // The search may have ended by itself just before, with the dispatcher seeing it still
        // pondering; then the "ponderhit" row of the dispatcher must send the owed answer.
        // Both sides use the single total order of seq_cst, so one sees the other's store.
        search.infiniteSearch.store(0, std::memory_order_seq_cst);
        if (session.searchRunning.load(std::memory_order_seq_cst) == 0) session.handOverCommand();
    } else if (equalsIgnoringCase(word, "stop")) {
        search.stopRequested.store(1, std::memory_order_release);
        if (session.bestMoveOwed.exchange(0) == 1) session.callbacks.onPublishedAnswer(session);
    } else {
        search.stopRequested.store(1, std::memory_order_release);
        session.handOverCommand();
    }
}

static void handOver(UciSession& session, const std::string& line) {
    if (session.engine.shared.debug.on()) writeLog("Received: \"%s\"", line.c_str());
    session.waitForFreeSlot();
    CommandSlot& commandSlot = session.commandSlot;

    // The normaliser leaves single blanks, so the first one ends the command word.
    size_t blank = line.find(' ');
    size_t wordLength = blank == std::string::npos ? line.size() : blank;
    size_t argumentStart = blank == std::string::npos ? line.size() : blank + 1;
    std::memcpy(commandSlot.commandWord, line.data(), wordLength);
    commandSlot.commandWord[wordLength] = '\0';
    std::memcpy(commandSlot.argumentText, line.data() + argumentStart, line.size() - argumentStart);
    commandSlot.argumentText[line.size() - argumentStart] = '\0';

    if (session.searchRunning.load(std::memory_order_acquire) == 0)
        session.handOverCommand();
    else
        handleDuringSearch(session, commandSlot.commandWord, commandSlot.argumentText);
}

// Standard input is gone: an infinite or ponder search would wait forever for "stop", so it
// is stopped; the main loop then finishes what was handed over and ends as after "quit".
static void endOfInput(UciSession& session) {
    SearchShared& search = session.engine.shared;
    search.inputClosed.store(1, std::memory_order_release);
    session.wakeMainThread();
    if (session.searchRunning.load(std::memory_order_acquire) == 1 &&
        search.infiniteSearch.load(std::memory_order_acquire) == 1)
        search.stopRequested.store(1, std::memory_order_release);
}

int inputReaderThread(void* parameter) {
    UciSession& session = *static_cast<UciSession*>(parameter);
    std::vector<char> readChunk(TEXT_BUFFER_BYTES);
    LineNormaliser normaliser;
    std::string line;
    for (;;) {
        int got = readStandardInput(readChunk.data(), TEXT_BUFFER_BYTES - 1);
        if (got <= 0) break;
        int droppedBefore = normaliser.droppedLines();
        normaliser.feed(readChunk.data(), static_cast<size_t>(got));
        while (normaliser.takeLine(line)) handOver(session, line);
        if (session.engine.shared.debug.on()) {
            if (normaliser.droppedLines() != droppedBefore)
                writeLog("Error: Input line longer than %d bytes dropped", MAX_LINE_BYTES);
            if (normaliser.hasIncompleteLine())
                writeLog("Error: No CRLF in input buffer - Buffer=\"%s\"",
                         normaliser.incompleteLine());
        }
    }
    normaliser.finish();
    while (normaliser.takeLine(line)) handOver(session, line);
    endOfInput(session);
    return 0;
}
