#include "frontend/frontend_state.h"

#include <condition_variable>
#include <mutex>

CommandSlot commandSlot;
std::atomic<int> searchRunning{0};
std::atomic<int> bestMoveOwed{0};
EngineCallbacks engineCallbacks;

// Both threads wait on one condition: a store is made, then the lock is taken and let go before
// the wake-up, so a waiter that tested the flag just before the store is already asleep and is
// woken, and one that tests after it sees the store.
// Made once and never destroyed: the reader may still wait on them while the process exits.
static std::mutex& handOffMutex = *new std::mutex;
static std::condition_variable& handOffChanged = *new std::condition_variable;

static void wakeTheOther() {
    { std::lock_guard<std::mutex> lock(handOffMutex); }
    handOffChanged.notify_all();
}

void handOverCommand() {
    commandSlot.pending.store(1, std::memory_order_release);
    wakeTheOther();
}

void releaseCommandSlot() {
    commandSlot.pending.store(0, std::memory_order_release);
    wakeTheOther();
}

void wakeMainThread() {
    wakeTheOther();
}

void waitForCommandOrEnd(const std::atomic<int>& inputClosed) {
    std::unique_lock<std::mutex> lock(handOffMutex);
    handOffChanged.wait(lock, [&inputClosed] {
        return commandSlot.pending.load(std::memory_order_acquire) != 0 ||
               inputClosed.load(std::memory_order_acquire) != 0;
    });
}

void waitForFreeSlot() {
    std::unique_lock<std::mutex> lock(handOffMutex);
    handOffChanged.wait(lock,
                        [] { return commandSlot.pending.load(std::memory_order_acquire) == 0; });
}
