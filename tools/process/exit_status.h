// How a child process ended.
#pragma once

#include <string>

struct ExitStatus {
    bool exited = false; // it called exit: code holds the exit code; else signal ended it
    int code = 0;
    int signal = 0;

    bool operator==(const ExitStatus&) const = default;
};

// The status waitpid() reported.
ExitStatus exitStatusOf(int waitStatus);
// "exit code N" or "signal N".
std::string describe(const ExitStatus& status);
// The exit code, or 128 plus the signal's number as a shell reports it.
int shellCode(const ExitStatus& status);
