// The command-line words that are no mode of play: help, version, and a word the engine does
// not know. Each answers and exits at once, even with standard input left open.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "protocol/engine_process.h"

namespace {

// Generous: sanitizer builds on a loaded machine are slow, and a hang must still fail.
constexpr int EXIT_MS = 10000;

struct Outcome {
    int exitCode;
    std::vector<std::string> out; // standard output, line by line
    std::string error;            // standard error, as it is
};

// Everything left to read on fd until its end, or until the time is up.
std::string readToEnd(int fd, int timeoutMs) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left)) <= 0) break;
        char chunk[4096];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) break;
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

// Runs the engine with the arguments; its standard input stays open throughout. EngineProcess
// leaves the engine our standard error, so for the moment it starts, ours is a pipe.
Outcome run(const std::vector<std::string>& arguments) {
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) return {-1, {}, "no pipe"};
    const int ourError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    dup2(errorPipe[1], STDERR_FILENO);
    auto engine = std::make_unique<EngineProcess>("", arguments);
    dup2(ourError, STDERR_FILENO);
    close(ourError);
    close(errorPipe[1]);

    Outcome outcome{engine->waitExit(EXIT_MS), {}, ""};
    if (outcome.exitCode >= 0) {
        while (auto line = engine->readLine(EXIT_MS)) outcome.out.push_back(*line);
        outcome.error = readToEnd(errorPipe[0], EXIT_MS);
    }
    close(errorPipe[0]);
    return outcome;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(CommandLine, HelpPrintsTheModesOnStandardOutput) {
    const Outcome help = run({"--help"});
    ASSERT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.error, "");
    const std::string text = joined(help.out);
    for (const char* mode : {"\n  perft DEPTH", "\n  eval ", "\n  bench "})
        EXPECT_NE(text.find(mode), std::string::npos) << mode << "\n" << text;
    // and what the engine does without a mode
    EXPECT_TRUE(std::regex_search(text, std::regex("Without a mode.*UCI"))) << text;

    const Outcome shortHelp = run({"-h"});
    EXPECT_EQ(shortHelp.exitCode, 0);
    EXPECT_EQ(shortHelp.error, "");
    EXPECT_EQ(shortHelp.out, help.out);
}

TEST(CommandLine, VersionPrintsTheNameAndVersionOnly) {
    const Outcome version = run({"--version"});
    ASSERT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::vector<std::string>{"Morvek 4.25"});
    EXPECT_EQ(version.error, "");
}

TEST(CommandLine, AnUnknownWordIsAnErrorWithTheUsage) {
    const Outcome unknown = run({"frobnicate"});
    ASSERT_EQ(unknown.exitCode, 2); // not the UCI loop waiting for input
    EXPECT_EQ(unknown.out, std::vector<std::string>{});
    const std::string help = joined(run({"--help"}).out);
    // A Windows build writes CR LF.
    const std::string error = std::regex_replace(unknown.error, std::regex("\r\n"), "\n");
    EXPECT_NE(error.find("frobnicate"), std::string::npos) << error;
    EXPECT_NE(error.find(help), std::string::npos) << error;
}

} // namespace
