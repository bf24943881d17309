// Nothing is allocated while a search runs: every buffer it needs exists before "go".
#include <atomic>
#include <cstdlib>
#include <new>

#include "search/search_fixture.h"

#include "support/memory.h"

namespace {

// Counts every operator new of the process while on; the search itself has no other heap
// than the table's allocZeroed, counted through the table's heap.
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

void* countingHeap(size_t size) {
    if (counting.load()) ++allocations;
    return std::malloc(size);
}

// Takes every report as the front end would, without a heap of its own.
class CountingSink : public ReportSink {
  public:
    int received = 0;
    void iteration(const IterationReport&) override { ++received; }
    void currentMove(const CurrentMoveReport&) override { ++received; }
    void progress(const ProgressReport&) override { ++received; }
};

class AllocationTest : public SearchTest {
  protected:
    CountingSink sink;

    int allocationsDuring(const SearchLimits& limits) {
#ifdef MORVEK_SLOW_CHECKS
        search->pos.slowChecks = false; // the checks are beside the point here, and slow
#endif
        search->sink = &sink;
        table.useHeap(countingHeap);
        allocations = 0;
        counting = true;
        runSearch(*search, &helpers, limits, nullptr);
        counting = false;
        table.useHeap(std::malloc);
        return allocations.load();
    }
};

TEST_F(AllocationTest, ASearchAllocatesNothing) {
    const char* setups[] = {
        "startpos", "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "fen 8/8/1p6/1P1k4/8/3K4/8/8 w - - 0 1"};
    for (const char* setup : setups) {
        SCOPED_TRACE(setup);
        setUp(setup);
        EXPECT_EQ(allocationsDuring(depthLimit(6)), 0);
        EXPECT_GT(sink.received, 0); // the reports were made
    }
}

TEST_F(AllocationTest, AParallelSearchAllocatesNothingOnceItsThreadsExist) {
    setUp("startpos");
    SearchLimits limits = depthLimit(5);
    limits.threads = 4;
    allocationsDuring(limits); // starts the helper threads
    EXPECT_EQ(allocationsDuring(limits), 0);
    // A fast build on a slow or busy machine can end the search before a helper has been given
    // the processor: searched again on an empty table until they have, none allocating.
    for (int again = 0; again < 50 && shared.helperNodes.load() == 0; ++again) {
        table.clear();
        EXPECT_EQ(allocationsDuring(limits), 0);
    }
    EXPECT_GT(shared.helperNodes.load(), 0);
}

} // namespace

void* operator new(size_t size) {
    if (counting.load()) ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, size_t) noexcept {
    std::free(memory);
}
