// Stand-ins that let the binary link while parts of the engine are still missing; every real
// definition overrides them. This file sorts first in the front end, so the linker has met
// the real definitions of the other folders before it would fall back on these.
#include "board/attacks.h"
#include "board/hash_keys.h"
#include "board/perft.h"
#include "board/position.h"
#include "board/position_setup.h"
#include "eval/eval_command.h"
#include "frontend/frontend_state.h"
#include "search/bench.h"
#include "search/search_driver.h"
#include "search/search_report.h"

// Frees the slot as the real handler does when its search starts, so "go" is not rerun.
__attribute__((weak)) void handleGo() {
    commandSlot.pending.store(0, std::memory_order_release);
}
__attribute__((weak)) void reportBestMove(int) {}
__attribute__((weak)) void handlePosition(const char*) {}
__attribute__((weak)) void resetPosition() {}
__attribute__((weak)) void ensureBoardTables() {}
__attribute__((weak)) void buildAttackTables() {}
__attribute__((weak)) void buildKeyTable(int) {}
__attribute__((weak)) void releaseKeyTable() {}
__attribute__((weak)) int runPerftCommand(int, char**) {
    return 2;
}
__attribute__((weak)) int runEvalCommand(int, char**) {
    return 2;
}
__attribute__((weak)) int runBenchCommand(int, char**) {
    return 2;
}
