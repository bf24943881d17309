// An engine started from a shell command line, with pipes on its standard input and output,
// read line by line with a deadline. Its standard error stays ours.
#pragma once

#include <chrono>
#include <string>

class EnginePipe {
  public:
    using Clock = std::chrono::steady_clock;

    EnginePipe() = default;
    ~EnginePipe(); // closes the input, then kills the engine if it has not ended
    EnginePipe(const EnginePipe&) = delete;
    EnginePipe& operator=(const EnginePipe&) = delete;

    // Runs commandLine with /bin/sh, so that "gnuchess -u" or "taskset -c 3 ./morvek" work as
    // in a shell; false when the pipes or fork fail.
    bool start(const std::string& commandLine);
    // Writes text as it is, in one write where the pipe allows; false once the engine is gone.
    bool write(const std::string& text);
    // Reads lines until one starts with prefix and returns true; false on timeout or at the
    // end of the engine's output.
    bool waitFor(const std::string& prefix, Clock::time_point deadline);
    // Sends "quit", closes the input and waits up to graceMs for the engine to end.
    void stop(int graceMs);

  private:
    bool readLine(std::string& line, Clock::time_point deadline);

    int pid_ = -1;
    int toEngine_ = -1;
    int fromEngine_ = -1;
    std::string buffered_;
};
