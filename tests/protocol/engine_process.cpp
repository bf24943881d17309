#include "protocol/engine_process.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "protocol/sanitizer_report.h"

namespace {

// An engine quits at the end of its input at once; a sanitizer build's leak check at exit
// takes a moment more. Only an engine that ignores the end of its input waits this long.
constexpr int END_OF_INPUT_GRACE_MS = 5000;

ProcessClock::time_point after(int milliseconds) {
    return ProcessClock::now() + std::chrono::milliseconds(milliseconds);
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

std::vector<std::string> joined(std::vector<std::string> command,
                                const std::vector<std::string>& arguments) {
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

} // namespace

EngineProcess::EngineProcess(const std::string& workingDirectory,
                             const std::vector<std::string>& arguments)
    : EngineProcess(joined(engineCommand(), arguments), workingDirectory, CommandTag{}) {
    // MORVEK_ENGINE_THREADS runs every dialogue with that many searching threads, as a GUI
    // that sets the option first would; the command-line modes take no options.
    const char* threads = std::getenv("MORVEK_ENGINE_THREADS");
    if (arguments.empty() && threads != nullptr && *threads != '\0')
        send(std::string("setoption name Threads value ") + threads);
}

EngineProcess::EngineProcess(const std::vector<std::string>& command,
                             const std::string& workingDirectory, CommandTag) {
    ChildOptions options;
    options.workingDirectory = workingDirectory;
    options.collectError = true;
    options.echoErrorTo = STDERR_FILENO;
    child_.start(command, options);
}

std::unique_ptr<EngineProcess> EngineProcess::forCommand(const std::vector<std::string>& command) {
    return std::unique_ptr<EngineProcess>(new EngineProcess(command, "", CommandTag{}));
}

EngineProcess::~EngineProcess() {
    child_.closeInput();
    if (!child_.wait(after(END_OF_INPUT_GRACE_MS))) child_.kill();
    checkErrorText();
}

void EngineProcess::send(const std::string& line) {
    child_.writeLine(line);
}

void EngineProcess::sendRaw(const std::string& bytes) {
    child_.write(bytes); // a failed write means the engine has gone; the test sees that
}

void EngineProcess::closeInput() {
    child_.closeInput();
}

std::optional<std::string> EngineProcess::readLine(int timeoutMs) {
    std::string line;
    if (child_.readLine(line, after(timeoutMs)) != ReadResult::Line) return std::nullopt;
    return line;
}

std::optional<std::string> EngineProcess::waitFor(const std::string& prefix, int timeoutMs,
                                                  std::vector<std::string>* seen) {
    const auto deadline = after(timeoutMs);
    std::string line;
    while (child_.readLine(line, deadline) == ReadResult::Line) {
        if (seen != nullptr) seen->push_back(line);
        if (line.compare(0, prefix.size(), prefix) == 0) return line;
    }
    return std::nullopt;
}

int EngineProcess::waitExit(int timeoutMs) {
    std::optional<ExitStatus> status = child_.wait(after(timeoutMs));
    if (!status) return -1;
    checkErrorText();
    return shellCode(*status);
}

void EngineProcess::checkErrorText() {
    if (checked_) return;
    checked_ = true;
    const std::string report = sanitizerReport(child_.errorText());
    if (!report.empty())
        ADD_FAILURE() << "the engine's standard error holds a sanitizer report:\n" << report;
}
