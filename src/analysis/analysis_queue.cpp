/*
 * Gives out the positions of queued games one at a time and returns the games in the order they
 * were added. A job alternates take and done; the main thread calls add and takeFinished, and
 * close after the last game. One mutex guards the deque, the counters and the closed flag.
 */
#include "analysis/analysis_queue.h"

#include <chrono>

void AnalysisQueue::add(std::unique_ptr<GameInWork> game) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        positionsKnown_ += game->positions.size();
        games_.push_back(std::move(game));
    }
    positionsReady_.notify_all();
}

size_t AnalysisQueue::size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return games_.size();
}

std::unique_ptr<GameInWork> AnalysisQueue::takeFinished(int waitMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto finished = [&] {
        // Only the front game is tested, so a later game that finishes early waits its turn; a
        // game with no positions is finished at once.
        return !games_.empty() && games_.front()->positionsDone == games_.front()->positions.size();
    };
    if (!gameDone_.wait_for(lock, std::chrono::milliseconds(waitMs), finished)) return nullptr;
    std::unique_ptr<GameInWork> game = std::move(games_.front());
    games_.pop_front();
    return game;
}

void AnalysisQueue::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    positionsReady_.notify_all();
}

uint64_t AnalysisQueue::positionsDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    return positionsDone_;
}

bool AnalysisQueue::take(GameInWork*& game, size_t& index, bool wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        for (const std::unique_ptr<GameInWork>& queued : games_) {
            if (queued->nextPosition < queued->positions.size()) {
                game = queued.get();
                // Choosing and advancing under one lock gives a position to one job only.
                index = queued->nextPosition++;
                return true;
            }
        }
        // Tested after the scan, so a closed queue still gives out what is left.
        if (closed_ || !wait) return false;
        positionsReady_.wait(lock);
    }
}

void AnalysisQueue::done(GameInWork* game) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++game->positionsDone;
        ++positionsDone_;
        if (progressReport_) progressReport_(positionsDone_, positionsKnown_);
    }
    gameDone_.notify_one();
}
