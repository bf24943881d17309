/*
 * Checks that allocZeroed clears the storage it gets and reports a refusal through messageSink,
 * and that reportMessage keeps its text in messageText. The tests steer this through globals,
 * which HeapSwap and SinkSwap replace for one scope each. Standard output is captured around the
 * calls where a stray or missing printed line would matter.
 */
#include "support/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/heap_hooks.h"

namespace {

// The two escaped bytes are the UTF-8 form of one letter; the second escape ends at the g, which
// is no hex digit.
const char* const REFUSAL = "4294967295 Bytes Arbeitsspeicher nicht mehr verf\xC3\xBCgbar";

// The lines a sink put in place for one scope was given; the sink before is restored after.
class SinkSwap {
  public:
    // saved_ is initialised before the body overwrites messageSink, so it holds the earlier sink.
    explicit SinkSwap(void (*sink)(const char*)) : saved_(messageSink) {
        lines.clear();
        messageSink = sink;
    }
    ~SinkSwap() { messageSink = saved_; }
    SinkSwap(const SinkSwap&) = delete;
    SinkSwap& operator=(const SinkSwap&) = delete;

    // Static because a sink is a plain function pointer with no object behind it; hence the
    // clearing in the constructor.
    static inline std::vector<std::string> lines;
    static void record(const char* line) { lines.emplace_back(line); }

  private:
    void (*saved_)(const char*);
};

void* dirtyHeap(size_t size) {
    void* block = std::malloc(size);
    // Memory fresh from malloc may happen to be zero, which would let the test pass without any
    // clearing.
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

TEST(AllocZeroed, RefusedStorageGoesToTheSinkAsOneLineAndNowhereElse) {
    HeapSwap heap(TestHeap::refuse);
    SinkSwap sink(SinkSwap::record);
    testing::internal::CaptureStdout();
    void* block = allocZeroed(4294967295u);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(block, nullptr);
    // The full size must reach the heap, neither narrowed nor sign-extended.
    EXPECT_EQ(TestHeap::lastSize, 4294967295u);
    EXPECT_EQ(SinkSwap::lines, std::vector<std::string>{REFUSAL});
    EXPECT_EQ(output, "");
}

// Programs that set no sink, such as the tests and the tools, still see the line.
TEST(AllocZeroed, WithoutASinkOfItsOwnTheLineGoesToStandardOutput) {
    HeapSwap heap(TestHeap::refuse);
    testing::internal::CaptureStdout();
    EXPECT_EQ(allocZeroed(4294967295u), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(REFUSAL) + "\n");
    EXPECT_STREQ(messageText, REFUSAL);
}

TEST(ReportMessage, WithoutASinkTheMessageIsOnlyKept) {
    SinkSwap sink(nullptr);
    testing::internal::CaptureStdout();
    reportMessage("%d Bytes", 12);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_STREQ(messageText, "12 Bytes");
}

TEST(ReportMessage, LongMessagesAreCutToTheBuffer) {
    SinkSwap sink(SinkSwap::record);
    reportMessage("%s", std::string(200, 'x').c_str());
    // One byte of the array goes to the terminating null, so the longest text kept is one shorter
    // than the array.
    EXPECT_EQ(std::strlen(messageText), sizeof messageText - 1);
    EXPECT_EQ(SinkSwap::lines, std::vector<std::string>{std::string(sizeof messageText - 1, 'x')});
}

} // namespace
