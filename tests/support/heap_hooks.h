// A heap to put behind allocZeroed in tests: it refuses every request and records its size.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "support/memory.h"

struct TestHeap {
    static inline size_t lastSize = 0;
    static void* refuse(size_t size) {
        lastSize = size;
        return nullptr;
    }
};

// Installs a heap for one scope and restores malloc afterwards.
class HeapSwap {
  public:
    explicit HeapSwap(void* (*heap)(size_t)) {
        TestHeap::lastSize = 0;
        heapAllocate = heap;
    }
    ~HeapSwap() { heapAllocate = std::malloc; }
    HeapSwap(const HeapSwap&) = delete;
    HeapSwap& operator=(const HeapSwap&) = delete;
};
