#include "protocol/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

// Rounded up, so that a wait for the time left never ends before the deadline.
int millisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// The engine command: MORVEK_ENGINE split at blanks (say "wine build/windows-x86/morvek.exe"),
// or the binary built beside these tests. A relative path in it is made absolute, because the
// engine may be started in another working directory.
std::vector<std::string> engineCommand() {
    std::vector<std::string> words;
    const char* command = std::getenv("MORVEK_ENGINE");
    if (command == nullptr || *command == '\0') return {MORVEK_BINARY};
    std::istringstream text(command);
    for (std::string word; text >> word;) {
        if (word.find('/') != std::string::npos && word[0] != '/')
            word = std::filesystem::absolute(word).string();
        words.push_back(word);
    }
    return words;
}

} // namespace

EngineProcess::EngineProcess(const std::string& workingDirectory,
                             const std::vector<std::string>& arguments) {
    // A write to an engine that has already ended must fail, not kill the test program.
    signal(SIGPIPE, SIG_IGN);

    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) return;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }

    // Everything the child needs is prepared before fork: it may only call async-safe functions.
    std::vector<std::string> words = engineCommand();
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const char* directory = workingDirectory.empty() ? nullptr : workingDirectory.c_str();

    pid_ = fork();
    if (pid_ == 0) {
        // dup2 leaves the new descriptors open across exec; every other pipe end closes.
        if (dup2(toChild[0], STDIN_FILENO) < 0 || dup2(fromChild[1], STDOUT_FILENO) < 0) _exit(126);
        if (directory != nullptr && chdir(directory) != 0) _exit(126);
        execvp(argv[0], argv.data()); // a command such as "wine" is looked up on PATH
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    if (pid_ < 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return;
    }
    toEngine_ = toChild[1];
    fromEngine_ = fromChild[0];
}

EngineProcess::~EngineProcess() {
    closeInput();
    if (fromEngine_ >= 0) close(fromEngine_);
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void EngineProcess::send(const std::string& line) {
    sendRaw(line + "\n");
}

void EngineProcess::sendRaw(const std::string& bytes) {
    const char* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0 && toEngine_ >= 0) {
        ssize_t written = write(toEngine_, at, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return; // the engine has gone; the test sees that in what it reads
        }
        at += written;
        left -= static_cast<size_t>(written);
    }
}

void EngineProcess::closeInput() {
    if (toEngine_ >= 0) close(toEngine_);
    toEngine_ = -1;
}

std::optional<std::string> EngineProcess::readLine(int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            // A Windows build ends its lines with CR LF; the tests compare the text only.
            size_t length = end > 0 && buffered_[end - 1] == '\r' ? end - 1 : end;
            std::string line = buffered_.substr(0, length);
            buffered_.erase(0, end + 1);
            return line;
        }
        if (fromEngine_ < 0) return std::nullopt;
        pollfd waiting{fromEngine_, POLLIN, 0};
        int ready = poll(&waiting, 1, millisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt; // timed out
        char chunk[4096];
        ssize_t got = read(fromEngine_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            close(fromEngine_);
            fromEngine_ = -1;
            continue; // a last line may still be complete in the buffer
        }
        buffered_.append(chunk, static_cast<size_t>(got));
    }
}

std::optional<std::string> EngineProcess::waitFor(const std::string& prefix, int timeoutMs,
                                                  std::vector<std::string>* seen) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto line = readLine(millisecondsLeft(deadline));
        if (!line) return std::nullopt;
        if (seen != nullptr) seen->push_back(*line);
        if (line->compare(0, prefix.size(), prefix) == 0) return line;
    }
}

int EngineProcess::waitExit(int timeoutMs) {
    if (exited_) return exitCode_;
    if (pid_ <= 0) return -1;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            exited_ = true;
            // A signal counts as 128 plus its number, as a shell reports it.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitCode_;
        }
        if (millisecondsLeft(deadline) == 0) return -1;
        usleep(5000);
    }
}
