/*
 * Checks allocZeroed with substitute heaps: one hands out dirty bytes that must arrive as zeros,
 * the other refuses, which must give null without output. The refusal text is checked on its own.
 */
#include "support/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/heap_hooks.h"

namespace {

// Fresh malloc memory is often zero already, so the 0xAB fill makes missing clearing visible.
void* dirtyHeap(size_t size) {
    void* block = std::malloc(size);
    std::memset(block, 0xAB, size);
    return block;
}

TEST(AllocZeroed, ClearsWhatTheHeapGives) {
    auto* block = static_cast<unsigned char*>(allocZeroed(256, dirtyHeap));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(block[i], 0) << "byte " << i;
    std::free(block);
}

// The caller says what a refusal means: allocZeroed itself prints nothing.
TEST(AllocZeroed, ARefusalIsNullAndSilent) {
    TestHeap::lastSize = 0;
    testing::internal::CaptureStdout();
    // 2^32 - 1, the largest 32-bit size, must reach the heap unchanged.
    void* block = allocZeroed(4294967295u, TestHeap::refuse);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(TestHeap::lastSize, 4294967295u);
}

TEST(RefusedBlockMessage, IsTheTextTheEngineHasAlwaysShown) {
    EXPECT_EQ(refusedBlockMessage(4294967295u),
              "4294967295 Bytes Arbeitsspeicher nicht mehr verf\xC3\xBCgbar");
    EXPECT_EQ(refusedBlockMessage(0), "0 Bytes Arbeitsspeicher nicht mehr verf\xC3\xBCgbar");
}

} // namespace
