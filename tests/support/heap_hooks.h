// A heap to put behind allocZeroed in tests: it refuses every request and records its size.
#pragma once

#include <cstddef>

struct TestHeap {
    static inline size_t lastSize = 0;
    static void* refuse(size_t size) {
        lastSize = size;
        return nullptr;
    }
};
