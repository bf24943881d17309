#include "worker_pool.h"

#include <signal.h>

#include <atomic>
#include <mutex>
#include <thread>

bool playMatch(const MatchPlan& plan, const std::function<void(const GameRecord&)>& onRecord,
               std::string& error) {
    // A write to an engine that has gone must fail, not end the driver.
    signal(SIGPIPE, SIG_IGN);
    const int count = plan.concurrency < plan.games ? plan.concurrency : plan.games;
    std::atomic<int> next{0};
    std::mutex recordMutex; // onRecord runs for one game at a time, in the order they finish

    // A worker plays games with its own two engines until none is left.
    auto work = [&] {
        UciEngine first(plan.engines[0]);
        UciEngine second(plan.engines[1]);
        UciEngine* const engines[2] = {&first, &second};
        for (int index = next++; index < plan.games; index = next++) {
            const int openingIndex = (index / 2) % static_cast<int>(plan.openings.size());
            const GameRecord record =
                playGame(engines, plan.openings[static_cast<size_t>(openingIndex)], index,
                         openingIndex, index % 2 == 0, plan.limits);
            std::lock_guard<std::mutex> lock(recordMutex);
            onRecord(record);
        }
        first.close();
        second.close();
    };

    std::vector<std::thread> workers;
    try {
        for (int i = 0; i < count; ++i) workers.emplace_back(work);
    } catch (const std::system_error& failure) {
        error = std::string("a worker thread could not be started: ") + failure.what();
    }
    if (workers.empty() && error.empty()) error = "no worker thread could be started";
    // The workers that did start play every game between them.
    for (std::thread& worker : workers) worker.join();
    return !workers.empty();
}
