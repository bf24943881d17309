#include "frontend/command_handlers.h"

#include <atomic>

#include "board/position.h"
#include "frontend/frontend_state.h"
#include "frontend/gui_output.h"
#include "frontend/time_control.h"
#include "search/helper_threads.h"
#include "search/search_driver.h"
#include "search/trans_table.h"
#include "support/text_utils.h"

int hashMegabytes = 0;
int threadCount = 1;

void handleUci() {
    hashMegabytes = 1;
    sendToGui("id name Morvek 4.25");
    sendToGui("id author Vendrakel");
    sendToGui("option name Hash type spin default %d min 1 max 1024", hashMegabytes);
    sendToGui("option name Ponder type check default true");
    sendToGui("option name Move Overhead type spin default %d min 0 max %d",
              DEFAULT_MOVE_OVERHEAD_MS, MAX_MOVE_OVERHEAD_MS);
    sendToGui("option name Threads type spin default 1 min 1 max %d", MAX_THREADS);
}

void handleSetOption() {
    // Exact bytes, anywhere in the text: "name hash value 64" changes nothing.
    const char* at = findText(commandSlot.argumentText, "Hash value ");
    if (at != nullptr) hashMegabytes = readDecimal(at + 11);
    if (hashMegabytes <= 0) hashMegabytes = 1;
    if (hashMegabytes > MAX_HASH_MEGABYTES) hashMegabytes = MAX_HASH_MEGABYTES;
    at = findText(commandSlot.argumentText, "Threads value ");
    if (at != nullptr) {
        const int threads = readDecimal(at + 14);
        threadCount = threads < 1 ? 1 : threads > MAX_THREADS ? MAX_THREADS : threads;
    }
    at = findText(commandSlot.argumentText, "Move Overhead value ");
    if (at != nullptr) {
        const int overhead = readDecimal(at + 20);
        moveOverheadMs = overhead < 0                      ? 0
                         : overhead > MAX_MOVE_OVERHEAD_MS ? MAX_MOVE_OVERHEAD_MS
                                                           : overhead;
    }
}

void handleIsReady() {
    resizeTransTable(hashMegabytes);
}

// The search can be stopped from here on: only now may the reader see it running and take the
// next line, and the slot be given back.
static void searchStarted() {
    bestMoveOwed.store(1, std::memory_order_release);
    searchRunning.store(1, std::memory_order_release);
    releaseCommandSlot();
}

void handleGo() {
    const char sideLetter = "wb"[position.sideToMove];
    SearchLimits limits{};
    parseGoLimits(commandSlot.argumentText, sideLetter, limits);
    parseUciLimits(commandSlot.argumentText, sideLetter, limits);
    parseSearchMoves(commandSlot.argumentText, limits);
    limits.threads = threadCount;
    runSearch(limits, searchStarted);
    searchRunning.store(0, std::memory_order_release);
}

void handleQuit() {
    releaseTransTable();
}

void handleUciNewGame() {}
