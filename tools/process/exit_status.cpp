/*
 * Decodes the raw waitpid() word once into an ExitStatus, from which the text form and the
 * shell-style number are both derived.
 */
#include "exit_status.h"

#include <sys/wait.h>

ExitStatus exitStatusOf(int waitStatus) {
    ExitStatus status;
    if (WIFEXITED(waitStatus)) {
        status.exited = true;
        status.code = WEXITSTATUS(waitStatus);
    } else if (WIFSIGNALED(waitStatus)) {
        status.signal = WTERMSIG(waitStatus);
    }
    return status;
}

std::string describe(const ExitStatus& status) {
    return status.exited ? "exit code " + std::to_string(status.code)
                         : "signal " + std::to_string(status.signal);
}

int shellCode(const ExitStatus& status) {
    // Death by signal 9 gives 128 + 9 = 137.
    return status.exited ? status.code : 128 + status.signal;
}
