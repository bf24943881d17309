#include "support/memory.h"

#include <cstring>

#include "support/platform.h"

void* allocZeroed(uint32_t size, Heap heap) {
    // A zero-byte request still gets storage, so null always means the heap refused.
    void* block = heap(size == 0 ? 1 : size);
    if (block == nullptr) return nullptr;
    // A large block is the transposition table, probed at random: large pages spare most
    // probes a translation miss, and they must be asked for before the zeroing touches it.
    adviseLargePages(block, size);
    std::memset(block, 0, size);
    return block;
}

std::string refusedBlockMessage(uint32_t size) {
    return std::to_string(size) + " Bytes Arbeitsspeicher nicht mehr verf\xC3\xBCgbar";
}
