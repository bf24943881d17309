/*
 * Runs a persistent set of threads that loop through waiting, searching and reporting, coordinated
 * by one mutex and one condition variable. start publishes the root, the search function and a new
 * searchNumber_, which each thread compares with the last number it saw. Helpers count busy_ down
 * as they finish, and it must reach zero before the next start, which overwrites it.
 */
#include "search/helper_threads.h"

#include <chrono>

#include "board/position_check.h"
#include "support/platform.h"

HelperPool::~HelperPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    // A helper in mid-search sees ending_ only once its search returns, so this join lasts until
    // then.
    for (const std::unique_ptr<Helper>& helper : helpers_) helper->thread.join();
}

int HelperPool::threadMain(void* helperWord) {
    Helper& helper = *static_cast<Helper*>(helperWord);
    helper.pool->serve(helper);
    return 0;
}

void HelperPool::serve(Helper& helper) {
    Search& search = *helper.search;
    search.isHelper = true;
    // A thread created inside start blocks on the mutex until searchNumber_ is at least 1, so it
    // joins that very search.
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return ending_ || searchNumber_ != seen; });
            if (ending_) return;
            seen = searchNumber_;
            // The number is already recorded, so a spare thread sleeps again without touching
            // busy_: with wanted_ 3, indexes 3 and up skip.
            if (helper.index >= wanted_) continue;
            search.pos = root_;
        }
        search.pos.stackTop = &search.pos.moveStack[ROOT_SLOT];
        search_(search, helper.index);
        shared_.helperNodes.fetch_add(search.nodeCount.low, std::memory_order_relaxed);

        std::string report = search.pos.stackTop != &search.pos.moveStack[ROOT_SLOT]
                                 ? "the move stack is not back at the root"
                                 : checkPositionConsistency(search.pos);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Stored before busy_ drops, under the same lock, so a finished wait finds every
            // report in place.
            helper.positionReport = std::move(report);
            --busy_;
            changed_.notify_all();
        }
    }
}

int HelperPool::start(int count, const Position& root, HelperSearch search) {
    if (count > MAX_THREADS - 1) count = MAX_THREADS - 1;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        while (static_cast<int>(helpers_.size()) < count) {
            auto helper = std::make_unique<Helper>(Helper{this, static_cast<int>(helpers_.size()),
                                                          std::make_unique<Search>(shared_), "",
                                                          WorkerThread{}});
            if (!helper->thread.start(threadMain, helper.get(), HELPER_STACK_BYTES)) break;
            helpers_.push_back(std::move(helper));
        }
        // A failed thread start shrinks the search: 7 asked with 4 running gives 4, keeping busy_
        // reachable to zero.
        if (count > static_cast<int>(helpers_.size())) count = static_cast<int>(helpers_.size());
        root_ = root;
        search_ = search;
        wanted_ = count;
        busy_ = count;
        ++searchNumber_;
    }
    changed_.notify_all();
    return count;
}

void HelperPool::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return busy_ == 0; });
}

bool HelperPool::waitFor(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [this] { return busy_ == 0; });
}

std::string HelperPool::positionReport(int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    return helpers_[static_cast<size_t>(index)]->positionReport;
}

int HelperPool::threadCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(helpers_.size());
}
