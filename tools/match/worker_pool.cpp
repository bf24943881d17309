#include "worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "line_channel.h"

namespace {

struct Worker {
    pid_t pid = -1;
    int taskFd = -1;   // game numbers to the worker
    int resultFd = -1; // records back
    LineReader results;
    bool busy = false;
};

// A worker plays the games it is sent, one number a line, until its input ends.
[[noreturn]] void runWorker(const MatchPlan& plan, int taskFd, int resultFd) {
    UciEngine first(plan.engines[0]);
    UciEngine second(plan.engines[1]);
    UciEngine* const engines[2] = {&first, &second};
    LineReader tasks;
    tasks.attach(taskFd);
    std::string line;
    for (;;) {
        ReadResult got = tasks.readLine(line, MatchClock::now() + std::chrono::hours(1));
        if (got == ReadResult::Timeout) continue;
        if (got == ReadResult::Closed) break;
        int index = std::stoi(line);
        int openingIndex = (index / 2) % static_cast<int>(plan.openings.size());
        GameRecord record = playGame(engines, plan.openings[static_cast<size_t>(openingIndex)],
                                     index, openingIndex, index % 2 == 0, plan.limits);
        if (!writeAll(resultFd, encodeRecord(record) + "\n")) break;
    }
    first.close();
    second.close();
    // _exit: the parent's stdio buffers and atexit work are not this process's to flush.
    _exit(0);
}

void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

} // namespace

bool playMatch(const MatchPlan& plan, const std::function<void(const GameRecord&)>& onRecord,
               std::string& error) {
    // A write to an engine or worker that has gone must fail, not end the driver.
    signal(SIGPIPE, SIG_IGN);
    std::fflush(nullptr); // or a child could write out the parent's buffered text again
    int count = plan.concurrency < plan.games ? plan.concurrency : plan.games;
    std::vector<Worker> workers(static_cast<size_t>(count));
    for (Worker& worker : workers) {
        int tasks[2];
        int results[2];
        if (pipe2(tasks, O_CLOEXEC) != 0) break;
        if (pipe2(results, O_CLOEXEC) != 0) {
            close(tasks[0]);
            close(tasks[1]);
            break;
        }
        pid_t pid = fork();
        if (pid == 0) {
            // Only this worker's own ends stay open; a sibling's task pipe held here would
            // keep that sibling waiting for input after the match has closed it.
            for (Worker& other : workers) {
                closeIfOpen(other.taskFd);
                closeIfOpen(other.resultFd);
            }
            close(tasks[1]);
            close(results[0]);
            runWorker(plan, tasks[0], results[1]);
        }
        close(tasks[0]);
        close(results[1]);
        if (pid < 0) {
            close(tasks[1]);
            close(results[0]);
            break;
        }
        worker.pid = pid;
        worker.taskFd = tasks[1];
        worker.resultFd = results[0];
        worker.results.attach(worker.resultFd);
    }

    int next = 0;
    int finished = 0;
    auto assign = [&](Worker& worker) {
        if (next >= plan.games) return;
        worker.busy = writeAll(worker.taskFd, std::to_string(next) + "\n");
        if (worker.busy) ++next;
    };
    for (Worker& worker : workers)
        if (worker.pid > 0) assign(worker);

    bool ok = true;
    while (ok && finished < plan.games) {
        std::vector<pollfd> waiting;
        std::vector<Worker*> polled;
        for (Worker& worker : workers) {
            if (!worker.busy) continue;
            waiting.push_back(pollfd{worker.resultFd, POLLIN, 0});
            polled.push_back(&worker);
        }
        if (waiting.empty()) {
            error = "no worker process could be started";
            ok = false;
            break;
        }
        if (poll(waiting.data(), static_cast<nfds_t>(waiting.size()), -1) < 0) continue; // EINTR
        for (size_t i = 0; i < waiting.size() && ok; ++i) {
            if (waiting[i].revents == 0) continue;
            Worker& worker = *polled[i];
            worker.results.readSome();
            std::string line;
            while (worker.busy && worker.results.takeLine(line)) {
                GameRecord record;
                if (!decodeRecord(line, record)) {
                    error = "a worker sent a malformed record: " + line;
                    ok = false;
                    break;
                }
                worker.busy = false;
                ++finished;
                onRecord(record);
                assign(worker);
            }
            if (ok && worker.busy && worker.results.closed()) {
                error = "worker process " + std::to_string(worker.pid) + " ended during a game";
                ok = false;
            }
        }
    }

    // Closing the task pipes tells the workers to quit their engines and end.
    for (Worker& worker : workers) closeIfOpen(worker.taskFd);
    for (Worker& worker : workers) {
        if (worker.pid > 0) waitpid(worker.pid, nullptr, 0);
        closeIfOpen(worker.resultFd);
    }
    return ok;
}
