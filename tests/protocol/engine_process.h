// Runs the real morvek binary with pipes on its standard input and output, for tests that
// speak UCI to it. Every read has a timeout, so a hang fails the test instead of blocking.
// The environment variable MORVEK_ENGINE, if set, is the command line to run instead, and
// MORVEK_ENGINE_THREADS, if set, the Threads option every dialogue starts with.
//
// The engine's standard error is collected (and still copied to ours as it comes): when the
// engine has ended, a sanitizer report in it fails the current test.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process/child_process.h"

class EngineProcess {
  public:
    // Starts the engine (with optional extra arguments) in workingDirectory ("" = current).
    explicit EngineProcess(const std::string& workingDirectory = "",
                           const std::vector<std::string>& arguments = {});
    // Runs command (a program and its arguments) in place of the engine.
    static std::unique_ptr<EngineProcess> forCommand(const std::vector<std::string>& command);
    // Closes the input and gives the engine a moment to end by itself, so that its exit-time
    // checks (LeakSanitizer) run; kills it after that.
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Writes the line and a line feed.
    void send(const std::string& line);
    // Writes raw bytes as they are.
    void sendRaw(const std::string& bytes);
    // Closes the engine's standard input (end of input).
    void closeInput();
    // The next output line without its line end (LF or CR LF), or nullopt after timeoutMs or at
    // the end of output.
    std::optional<std::string> readLine(int timeoutMs);
    // Reads lines until one starts with prefix and returns it; every line read, that one
    // included, is appended to seen. nullopt on timeout or end of output.
    std::optional<std::string> waitFor(const std::string& prefix, int timeoutMs,
                                       std::vector<std::string>* seen = nullptr);
    // Waits for the process to end: its exit code (128 plus the number for a signal), or -1
    // after timeoutMs.
    int waitExit(int timeoutMs);
    // What the engine wrote on its standard error so far; all of it once waitExit has seen
    // it end.
    std::string errorText() const { return child_.errorText(); }
    // The process id of the engine command (of what it became, for a command that execs).
    pid_t pid() const { return child_.pid(); }

  private:
    struct CommandTag {};
    EngineProcess(const std::vector<std::string>& command, const std::string& workingDirectory,
                  CommandTag);
    // Fails the current test once if the ended engine's standard error holds a sanitizer
    // report.
    void checkErrorText();

    ChildProcess child_;
    bool checked_ = false;
};
