#include "frontend/command_handlers.h"

#include "board/attacks.h"
#include "frontend/frontend_state.h"
#include "frontend/gui_output.h"
#include "search/trans_table.h"
#include "support/text_utils.h"

int hashMegabytes = 0;
int firstIsReady = 1;

void handleUci() {
    hashMegabytes = 1;
    sendToGui("id name Morvek 4.25");
    sendToGui("id author Vendrakel");
    sendToGui("option name Hash type spin default %d min 1 max 1024", hashMegabytes);
    sendToGui("option name Ponder type check default true");
}

void handleSetOption() {
    // Exact bytes, anywhere in the text: "name hash value 64" changes nothing.
    const char* at = findText(commandSlot.argumentText, "Hash value ");
    if (at != nullptr) hashMegabytes = readDecimal(at + 11);
    if (hashMegabytes <= 0) hashMegabytes = 1;
    if (hashMegabytes > MAX_HASH_MEGABYTES) hashMegabytes = MAX_HASH_MEGABYTES;
}

void handleIsReady() {
    if (firstIsReady == 1) {
        firstIsReady = 0;
        buildAttackTables();
    }
    resizeTransTable();
}

void handleQuit() {
    releaseTransTable();
}

void handleUciNewGame() {}
