// A child process with pipes on its standard input and output, read line by line with a
// deadline. Its standard error stays ours unless it is to be collected.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "exit_status.h"
#include "line_reader.h"
#include "stream_collector.h"

struct ChildOptions {
    std::string workingDirectory; // "" = ours
    // Read the child's standard error on a thread and keep it (errorText()); a copy of every
    // byte goes to echoErrorTo unless that is -1.
    bool collectError = false;
    int echoErrorTo = -1;
};

class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess(); // closes the input, then kills the child if it has not ended
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs command[0] (looked up on PATH) with the rest as its arguments. False when the
    // pipes or fork fail; a program that cannot be run exits with code 127 at once.
    bool start(const std::vector<std::string>& command, const ChildOptions& options = {});
    // Runs commandLine with /bin/sh -c, so that quoting and "taskset -c 3 ./morvek" work as in
    // a shell. Prefix "exec " to make the command itself the child rather than the shell.
    bool startShell(const std::string& commandLine, const ChildOptions& options = {});

    // Started and not yet reaped.
    bool running() const { return pid_ > 0 && !status_; }
    pid_t pid() const { return pid_; }

    // Write bytes as they are / the line and a line feed. False once the child has gone (or
    // its input is closed); the next read then reports that.
    bool write(const std::string& bytes);
    bool writeLine(const std::string& line) { return write(line + "\n"); }
    // The end of the child's input.
    void closeInput();

    // The next output line without its line end (LF or CR LF). Closed once the output has
    // ended and all of it has been read; what is left can still be read after wait().
    ReadResult readLine(std::string& line, ProcessClock::time_point deadline);

    // Waits until deadline for the child to end and reaps it; nullopt while it still runs.
    std::optional<ExitStatus> wait(ProcessClock::time_point deadline);
    // SIGKILL unless it has ended, then reaps it: how it ended.
    ExitStatus kill();
    // Closes its input, gives it until deadline to end, kills it otherwise, and closes its
    // output: how it ended, or nullopt when it had to be killed.
    std::optional<ExitStatus> stop(ProcessClock::time_point deadline);

    // What it wrote on its standard error so far (with collectError); all of it once it has
    // been reaped.
    std::string errorText() const { return error_.text(); }

  private:
    bool launch(const std::vector<std::string>& command, const ChildOptions& options);
    void reaped(int waitStatus);
    void release();

    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
    int toChild_ = -1;
    int fromChild_ = -1;
    LineReader output_;
    StreamCollector error_;
};
