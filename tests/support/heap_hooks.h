// Heaps to put behind allocZeroed in tests: one that refuses and one that counts.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "support/memory.h"

struct TestHeap {
    static inline int calls = 0;
    static inline size_t lastSize = 0;
    static void* refuse(size_t size) {
        ++calls;
        lastSize = size;
        return nullptr;
    }
    static void* count(size_t size) {
        ++calls;
        lastSize = size;
        return std::malloc(size);
    }
};

// Installs a heap for one scope and restores malloc afterwards.
class HeapSwap {
  public:
    explicit HeapSwap(void* (*heap)(size_t)) {
        TestHeap::calls = 0;
        TestHeap::lastSize = 0;
        heapAllocate = heap;
    }
    ~HeapSwap() { heapAllocate = std::malloc; }
    HeapSwap(const HeapSwap&) = delete;
    HeapSwap& operator=(const HeapSwap&) = delete;
};
