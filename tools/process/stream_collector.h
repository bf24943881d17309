// Reads a descriptor on a thread of its own and keeps all it reads, so that a child writing
// there never blocks on a full pipe however little its reader looks. Each chunk read can be
// copied to another descriptor as it arrives.
#pragma once

#include <mutex>
#include <string>
#include <thread>

class StreamCollector {
  public:
    StreamCollector() = default;
    ~StreamCollector(); // finish()
    StreamCollector(const StreamCollector&) = delete;
    StreamCollector& operator=(const StreamCollector&) = delete;

    // Takes fd over (it is closed by finish) and reads it until its end or finish(); echoFd,
    // unless -1, gets a copy of every byte. False when the thread's wake-up pipe fails, and fd
    // is closed then.
    bool start(int fd, int echoFd = -1);
    bool active() const { return reader_.joinable(); }
    // Reads what the stream holds right now, then stops and closes it. Another process holding
    // the writing end open (say a server a child left behind) cannot make this wait: once the
    // writer of interest has ended, all it wrote is already in the pipe.
    void finish();
    // Everything read so far.
    std::string text() const;

  private:
    void run(int fd, int echoFd, int wakeFd);

    std::thread reader_;
    int wakeReadFd_ = -1; // both ends stay open until finish(): a wake-up never hits SIGPIPE
    int wakeWriteFd_ = -1;
    mutable std::mutex mutex_;
    std::string text_;
};
