/*
 * Runs the eval command as the command line would and checks its exit code and printed text.
 * runEval builds the argument list, captures standard output and returns the code; lastLine then
 * picks out the summary line that is compared exactly. The fixture fills the board tables before
 * each test, ahead of any position being set up.
 */
#include "frontend/eval_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/hash_keys.h"

namespace {

class EvalCommand : public testing::Test {
  protected:
    void SetUp() override { initBoardTables(); }
};

// Runs "morvek eval ARGS..." and returns its exit code, with its output in output.
int runEval(const std::vector<std::string>& args, std::string& output) {
    std::vector<std::string> words = {"morvek", "eval"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    // A null pointer ends the list, as in main, and is not part of the count passed below. The
    // pointers refer into words, which must not change from here on.
    argv.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    const int code = runEvalCommand(static_cast<int>(words.size()), argv.data());
    output = ::testing::internal::GetCapturedStdout();
    return code;
}

// Trailing newlines go first, or the search would find the last one and return an empty line.
std::string lastLine(const std::string& output) {
    std::string text = output;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

// In the row with one queen, static follows the ending value 2297 and not 2304 + 35 = 2339. In the
// row with many queens, 33280 + 209 = 33489 is held at 30000.
TEST_F(EvalCommand, EndsWithTheEvalLineOfTheJoinedPosition) {
    const struct {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {{}, "eval static 50 material 0 positional 50 ending none draw 0"},
        {{"startpos", "moves", "e2e4"},
         "eval static -28 material 0 positional -28 ending none draw 0"},
        {{"fen", "4k3/8/8/8/8/8/8/3QK3", "w", "-", "-", "0", "1"},
         "eval static 2297 material 2304 positional 35 ending 2297 draw 0"},
        {{"fen", "6bk/6pp/8/8/QQQQQQQ1/QQQQQQQQ/8/K7", "w", "-", "-", "0", "1"},
         "eval static 30000 material 33280 positional 209 ending none draw 0"},
    };
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(runEval(c.args, output), 0);
        EXPECT_EQ(lastLine(output), c.line) << output;
        EXPECT_NE(output.find("phase "), std::string::npos) << output;
        EXPECT_NE(output.find("material "), std::string::npos) << output;
    }
}

TEST_F(EvalCommand, RefusedPositionPrintsNoEvalLine) {
    std::string output;
    EXPECT_EQ(runEval({"fen", "8/8/8/8/8/8/8/8", "w", "-", "-", "0", "1"}, output), 1);
    EXPECT_EQ(output.find("eval static"), std::string::npos) << output;
}

} // namespace
