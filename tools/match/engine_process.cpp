#include "engine_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

EngineProcess::~EngineProcess() {
    if (running()) stop(false, 0);
}

bool EngineProcess::start(const std::string& commandLine) {
    if (running()) stop(true, 1000);
    // A write to an engine that has gone must fail, not end the driver.
    signal(SIGPIPE, SIG_IGN);
    // Close-on-exec everywhere: an engine must not hold the pipe ends of another engine, or
    // that one would never see the end of its input.
    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) return false;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return false;
    }
    // Prepared before fork: the child may call only async-signal-safe functions.
    std::string script = "exec " + commandLine;
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};

    pid_t pid = fork();
    if (pid == 0) {
        // The driver ignores SIGPIPE; the engine gets the default behaviour back.
        signal(SIGPIPE, SIG_DFL);
        if (dup2(toChild[0], STDIN_FILENO) < 0 || dup2(fromChild[1], STDOUT_FILENO) < 0) _exit(126);
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    if (pid < 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return false;
    }
    pid_ = pid;
    toChild_ = toChild[1];
    fromChild_ = fromChild[0];
    reader_.attach(fromChild_);
    return true;
}

void EngineProcess::send(const std::string& line) {
    if (toChild_ >= 0) writeAll(toChild_, line + "\n");
}

ReadResult EngineProcess::readLine(std::string& line, MatchClock::time_point deadline) {
    if (!running()) return ReadResult::Closed;
    return reader_.readLine(line, deadline);
}

std::string EngineProcess::stop(bool sendQuit, int graceMs) {
    if (!running()) return "not running";
    if (sendQuit) send("quit");
    if (toChild_ >= 0) close(toChild_);
    toChild_ = -1;
    std::string ending = "killed";
    int status = 0;
    auto deadline = MatchClock::now() + std::chrono::milliseconds(graceMs);
    bool reaped = false;
    for (;;) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped = true;
            break;
        }
        if (MatchClock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (reaped) {
        if (WIFEXITED(status))
            ending = "exit code " + std::to_string(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            ending = "signal " + std::to_string(WTERMSIG(status));
    } else {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    close(fromChild_);
    fromChild_ = -1;
    reader_.attach(-1);
    pid_ = -1;
    return ending;
}
