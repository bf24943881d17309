/*
 * Hands one command at a time between two threads through commandSlot.pending: setting it wakes
 * the thread waiting for work, clearing it wakes the one waiting for room. Each wait tests its
 * condition under the mutex before sleeping and after each wake-up, so an early or needless
 * wake-up does no harm.
 */
#include "frontend/uci_session.h"

void UciSession::wakeTheOther() {
    { std::lock_guard<std::mutex> lock(handOffMutex_); }
    handOffChanged_.notify_all();
}

void UciSession::handOverCommand() {
    commandSlot.pending.store(1, std::memory_order_release);
    wakeTheOther();
}

void UciSession::releaseCommandSlot() {
    commandSlot.pending.store(0, std::memory_order_release);
    wakeTheOther();
}

void UciSession::wakeMainThread() {
    wakeTheOther();
}

void UciSession::waitForCommandOrEnd() {
    const std::atomic<int>& inputClosed = engine.shared.inputClosed;
    std::unique_lock<std::mutex> lock(handOffMutex_);
    handOffChanged_.wait(lock, [this, &inputClosed] {
        return commandSlot.pending.load(std::memory_order_acquire) != 0 ||
               inputClosed.load(std::memory_order_acquire) != 0;
    });
}

void UciSession::waitForFreeSlot() {
    std::unique_lock<std::mutex> lock(handOffMutex_);
    handOffChanged_.wait(
        lock, [this] { return commandSlot.pending.load(std::memory_order_acquire) == 0; });
}
