#include "stream_collector.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "line_reader.h"

namespace {

// The most a pipe holds by default (Linux's pipe-max-size): after finish() the reader takes no
// more than that, so a writer that never stops cannot keep it going.
constexpr size_t MOST_AFTER_FINISH = 1 << 20;

} // namespace

StreamCollector::~StreamCollector() {
    finish();
}

bool StreamCollector::start(int fd, int echoFd) {
    finish();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        text_.clear();
    }
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0) {
        close(fd);
        return false;
    }
    wakeReadFd_ = wake[0];
    wakeWriteFd_ = wake[1];
    reader_ = std::thread(&StreamCollector::run, this, fd, echoFd, wakeReadFd_);
    return true;
}

void StreamCollector::finish() {
    if (!reader_.joinable()) return;
    writeAll(wakeWriteFd_, "x");
    reader_.join();
    close(wakeReadFd_);
    close(wakeWriteFd_);
    wakeReadFd_ = wakeWriteFd_ = -1;
}

std::string StreamCollector::text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

void StreamCollector::run(int fd, int echoFd, int wakeFd) {
    bool finishing = false;
    size_t readAfterFinish = 0;
    char chunk[65536];
    for (;;) {
        pollfd waiting[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        // Once told to finish, only what is there already is read: no waiting.
        int ready = poll(waiting, finishing ? 1 : 2, finishing ? 0 : -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (!finishing && waiting[1].revents != 0) {
            finishing = true;
            continue;
        }
        if (ready == 0) break; // finishing, and the pipe is empty
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        const std::string piece(chunk, static_cast<size_t>(got));
        if (echoFd >= 0) writeAll(echoFd, piece);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            text_ += piece;
        }
        if (finishing) {
            readAfterFinish += piece.size();
            if (readAfterFinish >= MOST_AFTER_FINISH) break;
        }
    }
    close(fd);
}
