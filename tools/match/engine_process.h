// A child process started from a shell command line, with pipes on its standard input and
// output. Its standard error stays the driver's.
#pragma once

#include <string>

#include "line_channel.h"

class EngineProcess {
  public:
    EngineProcess() = default;
    ~EngineProcess(); // kills the process if it still runs
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Runs commandLine with /bin/sh (so quoting and arguments work as in a shell); false when
    // the pipes or fork fail. A command that does not exist shows as output that ends at once.
    bool start(const std::string& commandLine);
    bool running() const { return pid_ > 0; }

    // Writes the line and a line feed; a failed write means the process has gone, which the
    // next read reports.
    void send(const std::string& line);
    ReadResult readLine(std::string& line, MatchClock::time_point deadline);

    // Ends the process: closes its input (after "quit" when sendQuit), gives it graceMs to exit,
    // then kills it. Returns how it ended: "exit code N", "signal N" or "killed".
    std::string stop(bool sendQuit, int graceMs);

  private:
    int pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    LineReader reader_;
};
