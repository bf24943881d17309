#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace {

void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

void closePipe(int (&ends)[2]) {
    closeIfOpen(ends[0]);
    closeIfOpen(ends[1]);
}

} // namespace

ChildProcess::~ChildProcess() {
    closeInput();
    if (running()) kill();
    release();
}

bool ChildProcess::start(const std::vector<std::string>& command, const ChildOptions& options) {
    if (command.empty()) return false;
    return launch(command, options);
}

bool ChildProcess::startShell(const std::string& commandLine, const ChildOptions& options) {
    return launch({"/bin/sh", "-c", commandLine}, options);
}

bool ChildProcess::launch(const std::vector<std::string>& command, const ChildOptions& options) {
    if (running()) kill();
    release();
    // A write to a child that has gone must fail, not end this process.
    signal(SIGPIPE, SIG_IGN);

    // Close-on-exec everywhere: a child must not hold the pipe ends of another child, or that
    // one would never see the end of its input.
    int toChild[2] = {-1, -1};
    int fromChild[2] = {-1, -1};
    int errorPipe[2] = {-1, -1};
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0 ||
        (options.collectError && pipe2(errorPipe, O_CLOEXEC) != 0)) {
        closePipe(toChild);
        closePipe(fromChild);
        closePipe(errorPipe);
        return false;
    }

    // Prepared before fork: the child may only call async-signal-safe functions.
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const char* directory =
        options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();

    pid_t pid = fork();
    if (pid == 0) {
        // We ignore SIGPIPE; the child gets the default behaviour back, as under a GUI.
        signal(SIGPIPE, SIG_DFL);
        // dup2 leaves the new descriptors open across exec; every other pipe end closes.
        if (dup2(toChild[0], STDIN_FILENO) < 0 || dup2(fromChild[1], STDOUT_FILENO) < 0) _exit(126);
        if (errorPipe[1] >= 0 && dup2(errorPipe[1], STDERR_FILENO) < 0) _exit(126);
        if (directory != nullptr && chdir(directory) != 0) _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    closeIfOpen(toChild[0]);
    closeIfOpen(fromChild[1]);
    closeIfOpen(errorPipe[1]);
    if (pid < 0) {
        closeIfOpen(toChild[1]);
        closeIfOpen(fromChild[0]);
        closeIfOpen(errorPipe[0]);
        return false;
    }
    pid_ = pid;
    toChild_ = toChild[1];
    fromChild_ = fromChild[0];
    output_.attach(fromChild_);
    if (errorPipe[0] >= 0) error_.start(errorPipe[0], options.echoErrorTo);
    return true;
}

bool ChildProcess::write(const std::string& bytes) {
    return writeAll(toChild_, bytes);
}

void ChildProcess::closeInput() {
    closeIfOpen(toChild_);
}

ReadResult ChildProcess::readLine(std::string& line, ProcessClock::time_point deadline) {
    return output_.readLine(line, deadline);
}

std::optional<ExitStatus> ChildProcess::wait(ProcessClock::time_point deadline) {
    if (status_ || pid_ <= 0) return status_;
    for (;;) {
        int waitStatus = 0;
        pid_t done = waitpid(pid_, &waitStatus, WNOHANG);
        if (done == pid_) {
            reaped(waitStatus);
            return status_;
        }
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (ProcessClock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

ExitStatus ChildProcess::kill() {
    if (status_ || pid_ <= 0) return status_.value_or(ExitStatus{});
    ::kill(pid_, SIGKILL);
    int waitStatus = 0;
    while (waitpid(pid_, &waitStatus, 0) < 0 && errno == EINTR) {}
    reaped(waitStatus);
    return *status_;
}

std::optional<ExitStatus> ChildProcess::stop(ProcessClock::time_point deadline) {
    closeInput();
    std::optional<ExitStatus> ending = wait(deadline);
    if (!ending) kill();
    release();
    return ending;
}

void ChildProcess::reaped(int waitStatus) {
    status_ = exitStatusOf(waitStatus);
    // Everything the child wrote on its standard error is in the pipe now.
    error_.finish();
}

void ChildProcess::release() {
    closeIfOpen(toChild_);
    closeIfOpen(fromChild_);
    output_.attach(-1);
    error_.finish();
    pid_ = -1;
    status_.reset();
}
