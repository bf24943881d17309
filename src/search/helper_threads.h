// The helper threads of a parallel search. They search the main thread's root position by
// iterative deepening of their own and share only the transposition table and the table of
// busy moves with it, which is how they help: the main thread finds their results there. They
// send nothing and decide nothing; the main thread reports, stops the search and answers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "search/search.h"
#include "support/platform.h"

// Threads a search may use, the main thread included. The 32-bit builds keep the stacks and the
// search objects of all of them well inside their address space.
constexpr int MAX_THREADS = sizeof(void*) == 4 ? 16 : 64;
// The helpers' recursion is bounded by the 62 plies of the search, a few hundred bytes each
// (a few kilobytes in sanitizer builds); 4 MiB leaves a wide margin.
constexpr size_t HELPER_STACK_BYTES = size_t{4} << 20;

// The threads that help the searches of one SearchShared, each with its own Search object.
// Threads are started as searches first need them and wait between searches; the pool's
// destructor ends them and waits until each has ended wholly.
class HelperPool {
  public:
    using HelperSearch = void (*)(Search& search, int index);

    explicit HelperPool(SearchShared& shared) : shared_(shared) {}
    ~HelperPool();
    HelperPool(const HelperPool&) = delete;
    HelperPool& operator=(const HelperPool&) = delete;

    // Main thread: starts count helpers on copies of root (starting threads as needed); each
    // runs search(its Search, its index) on its own thread. Returns how many really search.
    int start(int count, const Position& root, HelperSearch search);
    // Main thread: waits until every helper of the current search has ended; the caller has set
    // stopRequested.
    void wait();
    // The same for at most timeoutMs: true when every helper has ended, false when some still
    // search (they end by themselves, the flag being set).
    bool waitFor(uint32_t timeoutMs);
    // The position check each helper made of its own position after its last search; "" when
    // intact. Main thread, after wait.
    std::string positionReport(int index);
    // Helpers started so far.
    int threadCount();

  private:
    struct Helper {
        HelperPool* pool;
        int index;
        std::unique_ptr<Search> search;
        std::string positionReport;
        WorkerThread thread;
    };
    static int threadMain(void* helperWord);
    void serve(Helper& helper);

    SearchShared& shared_;
    // All of these under mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<Helper>> helpers_; // one per started thread
    int wanted_ = 0;            // helpers taking part in the current search: indexes 0..wanted-1
    int busy_ = 0;              // of those, the ones still searching
    uint64_t searchNumber_ = 0; // counts the searches helpers were started for
    bool ending_ = false;       // the destructor asks every thread to end
    HelperSearch search_ = nullptr;
    Position root_; // the main thread's position at the start of the search
};
