// Runs the real morvek binary with pipes on its standard input and output, for tests that
// speak UCI to it. Every read has a timeout, so a hang fails the test instead of blocking.
// The environment variable MORVEK_ENGINE, if set, is the command line to run instead.
#pragma once

#include <optional>
#include <string>
#include <vector>

class EngineProcess {
  public:
    // Starts the engine (with optional extra arguments) in workingDirectory ("" = current).
    explicit EngineProcess(const std::string& workingDirectory = "",
                           const std::vector<std::string>& arguments = {});
    ~EngineProcess(); // kills the process if it still runs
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
    // Waits for the process to end: its exit code, or -1 after timeoutMs.
    int waitExit(int timeoutMs);

  private:
    int pid_ = -1;
    int toEngine_ = -1;
    int fromEngine_ = -1;
    std::string buffered_;
    bool exited_ = false;
    int exitCode_ = -1;
};
