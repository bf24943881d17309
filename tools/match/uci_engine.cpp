/*
 * Runs one engine as a child process and speaks UCI with it line by line. open starts it and waits
 * for uciok, prepareGame reuses or starts it and waits for readyok, and awaitBestMove collects the
 * thinking output up to the move. Reads carry a deadline, and a failed one goes through failure,
 * which ends the process; the next prepareGame then finds it not running and opens it again.
 */
#include "uci_engine.h"

#include <filesystem>
#include <sstream>

// Engines print many "info" lines while they think; this is cheaper than a stream per line.
static std::string firstWord(const std::string& line) {
    size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    size_t end = line.find_first_of(" \t", begin);
    return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

static std::string setOptionLine(const std::string& option) {
    // Only the first '=' splits, so a value may contain more of them. "Hash=16" becomes "setoption
    // name Hash value 16"; an option without '=' is sent with no value, as UCI buttons are.
    size_t equals = option.find('=');
    if (equals == std::string::npos) return "setoption name " + option;
    return "setoption name " + option.substr(0, equals) + " value " + option.substr(equals + 1);
}

std::string UciEngine::stop(bool sendQuit, int graceMs) {
    if (!process_.running()) return "not running";
    if (sendQuit) process_.writeLine("quit");
    auto ending = process_.stop(ProcessClock::now() + std::chrono::milliseconds(graceMs));
    return ending ? describe(*ending) : "killed";
}

EngineReply UciEngine::failure(ReadResult status, const std::string& word) {
    // A hung engine is killed; one whose output ended is reaped for its exit status.
    EngineReply reply;
    reply.status = status;
    bool hung = status == ReadResult::Timeout;
    // A hang gets no grace, since its deadline has already passed; after the output ended, up to a
    // second is allowed so that the exit status can go into the detail.
    std::string ending = stop(false, hung ? 0 : 1000);
    reply.detail = hung ? "no " + word + " in time" : "output ended (" + ending + ")";
    return reply;
}

// The moves after "pv" in an info line; empty when it has none.
static std::vector<std::string> lineMoves(const std::string& line) {
    std::vector<std::string> moves;
    std::istringstream words(line);
    std::string word;
    bool inLine = false;
    while (words >> word) {
        // Every word behind "pv" counts as a move. The whole word is compared, so "multipv" does
        // not start the list.
        if (inLine)
            moves.push_back(word);
        else
            inLine = word == "pv";
    }
    return moves;
}

// "cp 35" or "mate -3" from an info line with an exact score of the first line of play; ""
// for a bound, a later MultiPV line or no score.
static std::string exactScore(const std::string& line) {
    std::istringstream words(line);
    std::string word, score;
    while (words >> word) {
        // Only moves follow "pv", so the scan can stop there.
        if (word == "pv") break;
        if (word == "multipv") {
            words >> word;
            if (word != "1") return "";
        } else if (word == "lowerbound" || word == "upperbound") {
            // The bound may stand after the value, as in "score cp 35 lowerbound", so the score is
            // returned only once the words before "pv" are read.
            return "";
        } else if (word == "score") {
            std::string kind, value;
            words >> kind >> value;
            if (kind == "cp" || kind == "mate") score = kind + " " + value;
        }
    }
    return score;
}

// Reads and drops lines until one starts with word, leaving that one in line. score is filled only
// when lines is given as well.
EngineReply UciEngine::awaitWord(const std::string& word, ProcessClock::time_point deadline,
                                 std::string& line, std::vector<std::vector<std::string>>* lines,
                                 std::string* score) {
    std::vector<std::vector<std::string>> found;
    for (;;) {
        ReadResult status = process_.readLine(line, deadline);
        if (status != ReadResult::Line) return failure(status, word);
        const std::string first = firstWord(line);
        if (lines != nullptr && first == "info") {
            std::vector<std::string> moves = lineMoves(line);
            if (!moves.empty()) found.push_back(std::move(moves));
            if (score != nullptr) {
                std::string exact = exactScore(line);
                // A line without an exact score leaves the earlier one standing: "cp 35" survives
                // a later bound.
                if (!exact.empty()) *score = std::move(exact);
            }
        }
        if (first != word) continue;
        EngineReply reply;
        // Stamped as soon as the awaited line is recognised, so that unpacking the reply is not
        // added to the engine's time.
        reply.arrived = ProcessClock::now();
        // Handed over only on success, unlike the score, which is written as lines come in.
        if (lines != nullptr) *lines = std::move(found);
        return reply;
    }
}

EngineReply UciEngine::open(int timeoutMs) {
    if (process_.running()) stop(true, 1000);
    // exec: the engine itself is the child, so that a kill reaches it and not only a shell.
    ChildOptions options;
    options.workingDirectory = logDirectory_;
    if (!process_.startShell("exec " + spec_.command, options)) {
        EngineReply reply;
        reply.status = ReadResult::Closed;
        reply.detail = "cannot start " + spec_.command;
        return reply;
    }
    // One deadline covers the whole handshake, so an engine that keeps printing cannot stretch it.
    auto deadline = ProcessClock::now() + std::chrono::milliseconds(timeoutMs);
    process_.writeLine("uci");
    // The command stands in as the name until an "id name" line replaces it.
    name_ = spec_.command;
    std::string line;
    for (;;) {
        ReadResult status = process_.readLine(line, deadline);
        if (status != ReadResult::Line) return failure(status, "uciok");
        if (line.rfind("id name ", 0) == 0) name_ = line.substr(8);
        if (firstWord(line) == "uciok") break;
    }
    if (!logDirectory_.empty()) process_.writeLine("debug on");
    // Sent in list order without waiting for an answer; the isready in prepareGame is what
    // confirms the engine has worked through them.
    for (const std::string& option : spec_.options) process_.writeLine(setOptionLine(option));
    return EngineReply{};
}

EngineReply UciEngine::prepareGame(int timeoutMs, const std::string& logDirectory) {
    if (!logDirectory.empty()) {
        // The working directory takes effect only at a start, so the old process has to go first,
        // and the directory must exist before open runs.
        close();
        std::error_code error;
        std::filesystem::create_directories(logDirectory, error);
        if (error) {
            EngineReply reply;
            reply.status = ReadResult::Closed;
            reply.detail = "cannot make " + logDirectory + ": " + error.message();
            return reply;
        }
        logDirectory_ = logDirectory;
    }
    if (!process_.running()) {
        EngineReply opened = open(timeoutMs);
        if (opened.status != ReadResult::Line) return opened;
    }
    process_.writeLine("ucinewgame");
    process_.writeLine("isready");
    std::string line;
    // open and this wait each get the full timeoutMs, so a fresh start may take up to twice that.
    return awaitWord("readyok", ProcessClock::now() + std::chrono::milliseconds(timeoutMs), line);
}

EngineReply UciEngine::awaitBestMove(ProcessClock::time_point deadline) {
    std::string line;
    std::vector<std::vector<std::string>> lines;
    std::string score;
    EngineReply reply = awaitWord("bestmove", deadline, line, &lines, &score);
    // Lines and score gathered before a failure are dropped with it.
    if (reply.status != ReadResult::Line) return reply;
    reply.lines = std::move(lines);
    reply.score = std::move(score);
    std::istringstream words(line);
    std::string word;
    // "bestmove e2e4 ponder e7e5" gives move e2e4 and ponder e7e5; the first extraction only skips
    // "bestmove".
    words >> word >> reply.move;
    if (words >> word && word == "ponder") words >> reply.ponder;
    return reply;
}
