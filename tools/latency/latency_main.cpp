// morvek-latency: how fast engines answer over their pipes. For each engine command line
// (default ./build/release/morvek) it measures, over many repetitions, the idle "isready" to
// "readyok" round trip and the time from "position startpos moves e2e4" + "go movetime 1" to
// "bestmove", and prints the median, 90th percentile and maximum in milliseconds.
//
// With --book FILE it instead gives the engine that book with OwnBook on and times
// "go wtime 60000 btime 60000" from the start position to "bestmove", and counts each move
// played beside the weight the engine's "info string book move" line gives it.
//
//   morvek-latency [-n REPETITIONS] [--book FILE] [ENGINE_COMMAND...]
//   morvek-latency -n 1000 ./build/release/morvek /usr/games/stockfish "gnuchess -u"
//   morvek-latency -n 1000 --book /usr/share/games/gnuchess/book.bin
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "process/child_process.h"

namespace {

using Clock = ProcessClock;

constexpr int DEFAULT_REPETITIONS = 1000;
// Far beyond any answer measured here: a timeout means the engine does not answer at all.
constexpr auto ANSWER_TIMEOUT = std::chrono::seconds(10);

struct Request {
    const char* name;
    const char* text; // written in one go
    const char* answer;
};

const Request REQUESTS[] = {
    {"isready -> readyok", "isready\n", "readyok"},
    {"go movetime 1 -> bestmove", "position startpos moves e2e4\ngo movetime 1\n", "bestmove"},
};

// Reads lines until one starts with prefix; false on timeout or at the end of the output.
// Every line read goes to seen when it is given.
bool waitFor(ChildProcess& engine, const std::string& prefix, Clock::time_point deadline,
             std::vector<std::string>* seen = nullptr) {
    std::string line;
    while (engine.readLine(line, deadline) == ReadResult::Line) {
        if (seen != nullptr) seen->push_back(line);
        if (line.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

// The value at the fraction of the sorted sample (nearest rank).
double atFraction(const std::vector<double>& sorted, double fraction) {
    size_t rank = static_cast<size_t>(fraction * static_cast<double>(sorted.size()) + 0.999999);
    if (rank == 0) rank = 1;
    return sorted[std::min(rank, sorted.size()) - 1];
}

// Milliseconds for each repetition of the request; empty when the engine stopped answering.
std::vector<double> measure(ChildProcess& engine, const Request& request, int repetitions) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const auto sent = Clock::now();
        if (!engine.write(request.text) || !waitFor(engine, request.answer, sent + ANSWER_TIMEOUT))
            return {};
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    }
    return times;
}

// Measures one engine; false when it could not be started or stopped answering.
bool measureEngine(const std::string& command, int repetitions, int width) {
    ChildProcess engine;
    if (!engine.startShell(command)) {
        std::fprintf(stderr, "morvek-latency: cannot start \"%s\"\n", command.c_str());
        return false;
    }
    // the handshake a GUI makes, and one search to warm up caches and tables
    const auto deadline = Clock::now() + ANSWER_TIMEOUT;
    if (!engine.write("uci\n") || !waitFor(engine, "uciok", deadline) ||
        !engine.write("isready\n") || !waitFor(engine, "readyok", deadline) ||
        !engine.write("position startpos\ngo movetime 10\n") ||
        !waitFor(engine, "bestmove", deadline)) {
        std::fprintf(stderr, "morvek-latency: \"%s\" does not answer the UCI handshake\n",
                     command.c_str());
        return false;
    }
    for (const Request& request : REQUESTS) {
        std::vector<double> times = measure(engine, request, repetitions);
        if (times.empty()) {
            std::fprintf(stderr, "morvek-latency: \"%s\" gave no answer to %s\n", command.c_str(),
                         request.name);
            return false;
        }
        std::sort(times.begin(), times.end());
        std::printf("%-*s  %-27s %6d %9.3f %9.3f %9.3f\n", width, command.c_str(), request.name,
                    repetitions, atFraction(times, 0.5), atFraction(times, 0.9), times.back());
    }
    engine.write("quit\n");
    engine.stop(Clock::now() + std::chrono::milliseconds(2000));
    return true;
}

// What one move has been played for, and the weight the engine gave it.
struct BookTally {
    int played = 0;
    unsigned weight = 0;
    unsigned total = 0;
};

// The book answers of one engine: their times and the moves with their weights; false when it
// could not be started, refused the book or stopped answering.
bool measureBook(const std::string& command, const std::string& book, int repetitions) {
    ChildProcess engine;
    if (!engine.startShell(command)) {
        std::fprintf(stderr, "morvek-latency: cannot start \"%s\"\n", command.c_str());
        return false;
    }
    const auto deadline = Clock::now() + ANSWER_TIMEOUT;
    std::vector<std::string> seen;
    const std::string setup = "uci\nsetoption name OwnBook value true\n"
                              "setoption name BookFile value " +
                              book + "\nisready\n";
    if (!engine.write(setup) || !waitFor(engine, "readyok", deadline, &seen)) {
        std::fprintf(stderr, "morvek-latency: \"%s\" does not answer the UCI handshake\n",
                     command.c_str());
        return false;
    }
    for (const std::string& line : seen)
        if (line.find("not loaded") != std::string::npos) {
            std::fprintf(stderr, "morvek-latency: %s\n", line.c_str());
            return false;
        }
    std::vector<double> times;
    std::map<std::string, BookTally> tallies;
    int searched = 0;
    for (int i = 0; i < repetitions; ++i) {
        seen.clear();
        const auto sent = Clock::now();
        if (!engine.write("position startpos\ngo wtime 60000 btime 60000\n") ||
            !waitFor(engine, "bestmove", sent + ANSWER_TIMEOUT, &seen)) {
            std::fprintf(stderr, "morvek-latency: \"%s\" gave no bestmove\n", command.c_str());
            return false;
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        char move[8] = "";
        BookTally found;
        bool fromBook = false;
        for (const std::string& line : seen)
            fromBook =
                fromBook || std::sscanf(line.c_str(), "info string book move %7s weight %u of %u",
                                        move, &found.weight, &found.total) == 3;
        if (!fromBook) {
            ++searched;
            continue;
        }
        BookTally& tally = tallies[move];
        tally.weight = found.weight;
        tally.total = found.total;
        ++tally.played;
    }
    engine.write("quit\n");
    engine.stop(Clock::now() + std::chrono::milliseconds(2000));

    std::sort(times.begin(), times.end());
    const auto slow = std::count_if(times.begin(), times.end(), [](double t) { return t >= 5.0; });
    std::printf("%s, book %s\n", command.c_str(), book.c_str());
    std::printf("go wtime 60000 btime 60000 -> bestmove: %d runs, median %.3f ms, p90 %.3f ms, "
                "max %.3f ms, %ld at 5 ms or more\n",
                repetitions, atFraction(times, 0.5), atFraction(times, 0.9), times.back(),
                static_cast<long>(slow));
    std::printf("answers without a book move: %d\n", searched);
    std::printf("%-6s %7s %7s %9s %7s\n", "move", "weight", "share %", "expected", "played");
    std::vector<std::pair<std::string, BookTally>> rows(tallies.begin(), tallies.end());
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.second.weight > b.second.weight; });
    for (const auto& [move, tally] : rows) {
        const double share =
            tally.total == 0 ? 0.0 : static_cast<double>(tally.weight) / tally.total;
        std::printf("%-6s %7u %7.2f %9.1f %7d\n", move.c_str(), tally.weight, 100.0 * share,
                    share * repetitions, tally.played);
    }
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: morvek-latency [-n REPETITIONS] [--book FILE] [ENGINE_COMMAND...]\n"
                 "Each ENGINE_COMMAND is a shell command line; the default is "
                 "./build/release/morvek.\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int repetitions = DEFAULT_REPETITIONS;
    std::string book;
    std::vector<std::string> commands;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
            repetitions = std::atoi(argv[++i]);
            if (repetitions <= 0) return usage();
        } else if (std::strcmp(argv[i], "--book") == 0 && i + 1 < argc) {
            book = argv[++i];
        } else if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            return usage();
        } else {
            commands.emplace_back(argv[i]);
        }
    }
    if (commands.empty()) commands.emplace_back("./build/release/morvek");
    if (!book.empty()) {
        int failures = 0;
        for (const std::string& command : commands)
            if (!measureBook(command, book, repetitions)) ++failures;
        return failures == 0 ? 0 : 1;
    }

    size_t width = std::strlen("engine");
    for (const std::string& command : commands) width = std::max(width, command.size());
    const int column = static_cast<int>(width);
    std::printf("%-*s  %-27s %6s %9s %9s %9s\n", column, "engine", "request", "runs", "median ms",
                "p90 ms", "max ms");
    int failures = 0;
    for (const std::string& command : commands)
        if (!measureEngine(command, repetitions, column)) ++failures;
    return failures == 0 ? 0 : 1;
}
