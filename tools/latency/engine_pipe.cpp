/*
 * Starts an engine as a child process and talks to it through two pipes, one for each direction.
 * Text goes out unbuffered, while replies gather in a buffer that is cut into lines, so bytes read
 * past one line wait for the next call. Descriptors and the process id are -1 when there is
 * nothing to close or reap, which lets stop() and the destructor run in turn.
 */
#include "engine_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

bool EnginePipe::start(const std::string& commandLine) {
    // A write to an engine that has died must fail, not end the benchmark.
    signal(SIGPIPE, SIG_IGN);
    int toChild[2];
    int fromChild[2];
    // Close-on-exec drops the child's spare pipe ends at execl; the copies dup2 makes do not carry
    // the flag and stay open.
    if (pipe2(toChild, O_CLOEXEC) != 0) return false;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return false;
    }
    pid_ = fork();
    if (pid_ == 0) {
        if (dup2(toChild[0], STDIN_FILENO) < 0 || dup2(fromChild[1], STDOUT_FILENO) < 0) _exit(126);
        execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // While the parent held its own copy of the output's write end, reading could never reach the
    // end of the output.
    close(toChild[0]);
    close(fromChild[1]);
    if (pid_ < 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return false;
    }
    toEngine_ = toChild[1];
    fromEngine_ = fromChild[0];
    return true;
}

EnginePipe::~EnginePipe() {
    if (toEngine_ >= 0) close(toEngine_);
    if (fromEngine_ >= 0) close(fromEngine_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool EnginePipe::write(const std::string& text) {
    const char* at = text.data();
    size_t left = text.size();
    while (left > 0) {
        if (toEngine_ < 0) return false;
        const ssize_t written = ::write(toEngine_, at, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

bool EnginePipe::readLine(std::string& line, Clock::time_point deadline) {
    for (;;) {
        // Buffered lines come before the deadline check, so one already received is returned even
        // when time is up.
        const size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            // For "readyok\r\n" end is 8: seven characters are returned and nine erased.
            const size_t length = end > 0 && buffered_[end - 1] == '\r' ? end - 1 : end;
            line.assign(buffered_, 0, length);
            buffered_.erase(0, end + 1);
            return true;
        }
        if (fromEngine_ < 0) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd waiting{fromEngine_, POLLIN, 0};
        // The cast above rounds down, so 1.9 ms left polls for 2 rather than waking early.
        const int ready = poll(&waiting, 1, static_cast<int>(left) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char chunk[4096];
        const ssize_t got = read(fromEngine_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            close(fromEngine_);
            fromEngine_ = -1;
            continue;
        }
        buffered_.append(chunk, static_cast<size_t>(got));
    }
}

bool EnginePipe::waitFor(const std::string& prefix, Clock::time_point deadline) {
    std::string line;
    while (readLine(line, deadline))
        if (line.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

void EnginePipe::stop(int graceMs) {
    write("quit\n");
    if (toEngine_ >= 0) close(toEngine_);
    toEngine_ = -1;
    const auto deadline = Clock::now() + std::chrono::milliseconds(graceMs);
    while (pid_ > 0 && Clock::now() < deadline) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            // The child is reaped, so the destructor must not signal an id the system may reuse.
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
