#include "search/helper_threads.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "board/position.h"
#include "board/position_check.h"
#include "search/search_limits.h"
#include "support/platform.h"

namespace {

// Made once and never destroyed: helpers wait on them while the process exits.
std::mutex& poolMutex = *new std::mutex;
std::condition_variable& poolChanged = *new std::condition_variable;

// All of these under poolMutex.
int helpersStarted = 0;    // threads running helperMain
int helpersWanted = 0;     // helpers taking part in the current search: indexes 0..wanted-1
int helpersBusy = 0;       // of those, the ones still searching
uint64_t searchNumber = 0; // counts the searches helpers were started for
void (*helperSearch)(int index) = nullptr; // what a helper runs once it has the position
Position rootSnapshot;                     // the main thread's position at the start of the search
char positionReports[MAX_THREADS][160];

int helperMain(void* indexWord) {
    const auto index = static_cast<int>(reinterpret_cast<intptr_t>(indexWord));
    isHelperThread = 1;
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(poolMutex);
            poolChanged.wait(lock, [&] { return searchNumber != seen; });
            seen = searchNumber;
            if (index >= helpersWanted) continue;
            position = rootSnapshot;
        }
        position.stackTop = &position.moveStack[ROOT_SLOT];
        helperSearch(index);
        helperNodes.fetch_add(nodeCount.low, std::memory_order_relaxed);

        const char* report = position.stackTop != &position.moveStack[ROOT_SLOT]
                                 ? "the move stack is not back at the root"
                                 : checkPositionConsistency();
        {
            std::lock_guard<std::mutex> lock(poolMutex);
            std::snprintf(positionReports[index], sizeof positionReports[index], "%s", report);
            --helpersBusy;
        }
        poolChanged.notify_all();
    }
}

} // namespace

int startHelpers(int count, void (*search)(int index)) {
    if (count > MAX_THREADS - 1) count = MAX_THREADS - 1;
    while (helpersStarted < count &&
           startWorkerThread(helperMain, reinterpret_cast<void*>(intptr_t{helpersStarted}),
                             HELPER_STACK_BYTES))
        ++helpersStarted;
    if (count > helpersStarted) count = helpersStarted;
    {
        std::lock_guard<std::mutex> lock(poolMutex);
        rootSnapshot = position;
        helperSearch = search;
        helpersWanted = count;
        helpersBusy = count;
        ++searchNumber;
    }
    poolChanged.notify_all();
    return count;
}

void waitForHelpers() {
    std::unique_lock<std::mutex> lock(poolMutex);
    poolChanged.wait(lock, [] { return helpersBusy == 0; });
}

const char* helperPositionReport(int index) {
    return positionReports[index];
}

int helperThreadCount() {
    std::lock_guard<std::mutex> lock(poolMutex);
    return helpersStarted;
}
