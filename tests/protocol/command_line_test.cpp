// The command-line words that are no mode of play: help, version, and a word the engine does
// not know. Each answers and exits at once, even with standard input left open.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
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

// Runs the engine with the arguments; its standard input stays open throughout.
Outcome run(const std::vector<std::string>& arguments) {
    EngineProcess engine("", arguments);
    Outcome outcome{engine.waitExit(EXIT_MS), {}, ""};
    if (outcome.exitCode >= 0) {
        while (auto line = engine.readLine(EXIT_MS)) outcome.out.push_back(*line);
        outcome.error = engine.errorText();
    }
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

// A mode's number argument that is no number in its range is refused with the mode's usage,
// before anything runs: bench as perft.
TEST(CommandLine, AModeRefusesANumberOutOfItsRangeWithItsUsage) {
    for (const auto& [mode, usage] : {std::pair{"perft", "usage: morvek perft DEPTH"},
                                      std::pair{"bench", "usage: morvek bench [DEPTH] [THREADS]"}})
        for (const char* number : {"x", "0", "99"}) {
            const Outcome refused = run({mode, number});
            EXPECT_EQ(refused.exitCode, 2) << mode << " " << number;
            EXPECT_EQ(refused.out, std::vector<std::string>{}) << mode << " " << number;
            EXPECT_NE(refused.error.find(usage), std::string::npos) << mode << " " << number << "\n"
                                                                    << refused.error;
        }
}

} // namespace
