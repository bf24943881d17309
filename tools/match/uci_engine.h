// One engine of the match spoken to over UCI: start-up handshake, options, the game
// preparation and waiting for a best move.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "process/child_process.h"

struct EngineSpec {
    std::string command;              // shell command line
    std::vector<std::string> options; // "Name=Value" (or "Name" for a button) in order
};

// How a step that waits for the engine went: Line when it answered, Closed when its output
// ended (a crash), Timeout when it did not answer in time (a hang). detail says more.
struct EngineReply {
    ReadResult status = ReadResult::Line;
    std::string detail;
    std::string move;   // the best move's text, for awaitBestMove
    std::string ponder; // the ponder move's text, "" when none was given
    // The moves of every "info ... pv" line the engine sent while it thought, for awaitBestMove.
    std::vector<std::vector<std::string>> lines;
    // The score of the last exact "info ... score" line of the first line of play ("cp 35",
    // "mate -3"), for awaitBestMove; "" when none came. Bounds are left out: they are not what
    // the search settled on.
    std::string score;
    ProcessClock::time_point arrived{}; // when the answer was read
};

class UciEngine {
  public:
    explicit UciEngine(EngineSpec spec) : spec_(std::move(spec)) {}

    // Starts the process, runs uci/uciok and sends the options; waits up to timeoutMs.
    EngineReply open(int timeoutMs);
    // Opens the engine unless it runs, then ucinewgame and isready/readyok. With a log
    // directory the engine is started afresh in it (made if need be) with "debug on".
    EngineReply prepareGame(int timeoutMs, const std::string& logDirectory = "");
    void send(const std::string& line) { process_.writeLine(line); }
    // Reads until "bestmove" or the deadline; the process is killed when it fails.
    EngineReply awaitBestMove(ProcessClock::time_point deadline);
    // Quits the engine politely; kills it when it does not go.
    void close() { stop(true, 2000); }

    bool running() const { return process_.running(); }
    // "id name" of the last start-up, or the command line when the engine gave none.
    const std::string& name() const { return name_; }

  private:
    // Ends the process: closes its input (after "quit" when sendQuit), gives it graceMs to exit,
    // then kills it. Returns how it ended: "exit code N", "signal N" or "killed".
    std::string stop(bool sendQuit, int graceMs);
    // Ends the process after a failed wait for word and says how it failed.
    EngineReply failure(ReadResult status, const std::string& word);
    // Reads until a line whose first word is word; fails (and ends the process) like
    // awaitBestMove. The line found is left in line.
    EngineReply awaitWord(const std::string& word, ProcessClock::time_point deadline,
                          std::string& line, std::vector<std::vector<std::string>>* lines = nullptr,
                          std::string* score = nullptr);

    EngineSpec spec_;
    ChildProcess process_;
    std::string name_;
    std::string logDirectory_; // of the running process; "" when it keeps no log
};
