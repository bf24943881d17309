// Prints morvek-limits.mjs, the module from which morvek.mjs takes the engine's limits. Built
// by the WebAssembly compiler from the engine's own headers, so the numbers are the ones the
// WebAssembly engine has (its pointers are 32 bits) and cannot drift from them.
#include <cstdio>

#include "search/helper_threads.h"

int main() {
    std::printf(
        "// The WebAssembly engine's limits, written by its build (tools/wasm/engine_limits.cpp).\n"
        "\n"
        "// The most threads a search uses: the maximum of the option Threads.\n"
        "export const MAX_THREADS = %d;\n",
        MAX_THREADS);
    return 0;
}
