// The games of "morvek analyse" between reading and writing, and the positions the jobs take
// from them: all that its threads share.
//
// Threads: the main thread reads games, queues them, and writes them out in input order once
// every position of a game has its verdict; each job thread takes positions and searches them
// on its own PositionAnalyser.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "analysis/position_analyser.h"
#include "pgn/pgn_reader.h"

struct GameInWork {
    // Written by the main thread before the game is queued, read-only while queued.
    PgnGame game;
    std::vector<Position> positions; // after 0, 1, ... main-line moves; empty when unread
    // verdicts[i] is written by the job that took position i, and read by the main thread once
    // the queue has handed the game back finished.
    std::vector<PositionVerdict> verdicts;
    // Under the queue's mutex.
    size_t nextPosition = 0; // the first position no job has taken
    size_t positionsDone = 0;
};

class AnalysisQueue {
  public:
    // Called under the queue's lock by the thread that finished a position, once per
    // position: the positions searched and the positions of the games queued so far.
    using ProgressReport = std::function<void(uint64_t searched, uint64_t known)>;

    // Main thread, before the first game.
    void setProgressReport(ProgressReport report) { progressReport_ = std::move(report); }
    // Main thread.
    void add(std::unique_ptr<GameInWork> game);
    size_t size();
    // The oldest game when all its positions are done, waiting at most waitMs for that; null
    // when it is not done by then or the queue is empty.
    std::unique_ptr<GameInWork> takeFinished(int waitMs);
    // No more games will come: the jobs end once they find no position left.
    void close();
    // Positions with verdicts since the start.
    uint64_t positionsDone();

    // Jobs, or the main thread where no job thread can be started: the next position to
    // search, from the oldest game that has one. Without a position, waits for one when told
    // to; false once the queue is closed and has none left, or at once when not waiting.
    bool take(GameInWork*& game, size_t& index, bool wait = true);
    // The verdict of a position taken is written.
    void done(GameInWork* game);

  private:
    std::mutex mutex_;
    std::condition_variable positionsReady_; // jobs wait for it
    std::condition_variable gameDone_;       // the main thread waits for it
    std::deque<std::unique_ptr<GameInWork>> games_;
    bool closed_ = false;
    uint64_t positionsDone_ = 0;
    uint64_t positionsKnown_ = 0;
    ProgressReport progressReport_;
};
