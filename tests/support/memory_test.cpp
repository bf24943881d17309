#include "support/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/heap_hooks.h"

namespace {

void* dirtyHeap(size_t size) {
    void* block = std::malloc(size);
    std::memset(block, 0xAB, size);
    return block;
}

TEST(AllocZeroed, ClearsWhatTheHeapGives) {
    HeapSwap heap(dirtyHeap);
    auto* block = static_cast<unsigned char*>(allocZeroed(256));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(block[i], 0) << "byte " << i;
    std::free(block);
}

TEST(AllocZeroed, RefusedStorageIsReportedAsOneLine) {
    HeapSwap heap(TestHeap::refuse);
    testing::internal::CaptureStdout();
    void* block = allocZeroed(4294967295u);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(TestHeap::lastSize, 4294967295u);
    EXPECT_EQ(output, "4294967295 Bytes Arbeitsspeicher nicht mehr verf\xC3\xBCgbar\n");
    EXPECT_STREQ(messageText, "4294967295 Bytes Arbeitsspeicher nicht mehr verf\xC3\xBCgbar");
}

TEST(ReportMessage, StaysQuietWhenConsoleOutputIsOff) {
    messageToConsole = 0;
    testing::internal::CaptureStdout();
    reportMessage("%d Bytes", 12);
    std::string output = testing::internal::GetCapturedStdout();
    messageToConsole = 1;
    EXPECT_EQ(output, "");
    EXPECT_STREQ(messageText, "12 Bytes");
}

TEST(ReportMessage, LongMessagesAreCutToTheBuffer) {
    testing::internal::CaptureStdout();
    reportMessage("%s", std::string(200, 'x').c_str());
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::strlen(messageText), sizeof messageText - 1);
    EXPECT_EQ(output, std::string(sizeof messageText - 1, 'x') + "\n");
}

} // namespace
