/*
 * Runs small real programs such as cat, sleep and sh through ChildProcess and checks what the
 * parent sees of them: their lines, exit statuses, collected standard error and how they end. The
 * usual path is start or startShell, some traffic through the pipes, then wait, stop or kill.
 * Deadlines are absolute points in time, so a stuck child turns into a failed expectation. Each
 * test builds its own children and shares no state with the others.
 */
#include "process/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

// Far beyond what any child here needs: a hang fails instead of blocking the test run.
constexpr auto PATIENCE = std::chrono::seconds(10);

// Computed anew at each call, so every wait gets the full ten seconds instead of sharing one
// budget.
ProcessClock::time_point patiently() {
    return ProcessClock::now() + PATIENCE;
}

// Uses EXPECT because ASSERT cannot return from a function with a value; after a failed read the
// caller still compares whatever the line holds.
std::string nextLine(ChildProcess& child) {
    std::string line;
    EXPECT_EQ(child.readLine(line, patiently()), ReadResult::Line);
    return line;
}

TEST(ChildProcess, ArgumentsReachTheProgramUnsplit) {
    ChildProcess child;
    // The lone "sh" becomes $0, so the two texts arrive as $1 and $2. Joining and splitting the
    // arguments again would lose the double space or trip over the apostrophe.
    ASSERT_TRUE(child.start(
        {"/bin/sh", "-c", "printf '%s|%s\\n' \"$1\" \"$2\"", "sh", "two  words", "it's"}));
    EXPECT_EQ(nextLine(child), "two  words|it's");
}

TEST(ChildProcess, AShellCommandLineKeepsItsQuotingAndPipes) {
    ChildProcess child;
    ASSERT_TRUE(child.startShell("echo 'go  depth' \"5\" | tr a-z A-Z"));
    EXPECT_EQ(nextLine(child), "GO  DEPTH 5");
}

TEST(ChildProcess, LinesGoBothWaysAndClosingTheInputEndsTheChild) {
    ChildProcess child;
    ASSERT_TRUE(child.start({"cat"}));
    ASSERT_TRUE(child.writeLine("isready"));
    // The "go" has no line feed yet, so it becomes a line only when the next write completes it.
    // The carriage return before the first line feed is not part of the line read back.
    ASSERT_TRUE(child.write("position startpos\r\ngo"));
    ASSERT_TRUE(child.write(" movetime 1\n"));
    EXPECT_EQ(nextLine(child), "isready");
    EXPECT_EQ(nextLine(child), "position startpos");
    EXPECT_EQ(nextLine(child), "go movetime 1");
    child.closeInput();
    std::string line;
    EXPECT_EQ(child.readLine(line, patiently()), ReadResult::Closed);
    const auto status = child.wait(patiently());
    ASSERT_TRUE(status);
    // The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(*status, (ExitStatus{true, 0, 0}));
    EXPECT_FALSE(child.running());
}

// For a death by signal the shell code is 128 plus the signal number: 128 + 15 = 143 for TERM and
// 128 + 9 = 137 for KILL.
struct EndingCase {
    const char* script;
    const char* described;
    int shellCode;
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.script;
}

class ChildEnding : public testing::TestWithParam<EndingCase> {};

TEST_P(ChildEnding, IsReportedAsWaitpidSawIt) {
    ChildProcess child;
    ASSERT_TRUE(child.startShell(GetParam().script));
    const auto status = child.wait(patiently());
    ASSERT_TRUE(status);
    EXPECT_EQ(describe(*status), GetParam().described);
    EXPECT_EQ(shellCode(*status), GetParam().shellCode);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ChildEnding,
    testing::Values(EndingCase{"exit 0", "exit code 0", 0}, EndingCase{"exit 3", "exit code 3", 3},
                    EndingCase{"kill -TERM $$", "signal 15", 143},
                    EndingCase{"kill -KILL $$", "signal 9", 137},
                    EndingCase{"exec /nonexistent/morvek", "exit code 127", 127}));

TEST(ChildProcess, AProgramThatCannotBeRunExitsWith127AndNoOutput) {
    ChildProcess child;
    // The start itself succeeds although the program does not exist; the failure shows only as an
    // output closed without a line and as exit code 127.
    ASSERT_TRUE(child.start({"/nonexistent/morvek", "uci"}));
    std::string line;
    EXPECT_EQ(child.readLine(line, patiently()), ReadResult::Closed);
    const auto status = child.wait(patiently());
    ASSERT_TRUE(status);
    EXPECT_EQ(describe(*status), "exit code 127");
}

TEST(ChildProcess, WaitGivesUpAtTheDeadlineAndKillEndsTheChild) {
    ChildProcess child;
    ASSERT_TRUE(child.start({"sleep", "30"}));
    const auto asked = ProcessClock::now();
    EXPECT_FALSE(child.wait(asked + std::chrono::milliseconds(100)));
    EXPECT_GE(ProcessClock::now() - asked, std::chrono::milliseconds(100));
    EXPECT_TRUE(child.running());
    // The kill returns the final status itself, so no wait is needed before the child counts as
    // ended.
    EXPECT_EQ(describe(child.kill()), "signal 9");
    EXPECT_FALSE(child.running());
}

TEST(ChildProcess, StopReportsAnEndByItselfAndNothingForAKill) {
    ChildProcess polite;
    ASSERT_TRUE(polite.start({"cat"}));
    // cat ends with code 0 only when its input ends, so this status shows that stop closed the
    // input and sent no deadly signal.
    const auto ending = polite.stop(patiently());
    ASSERT_TRUE(ending);
    EXPECT_EQ(describe(*ending), "exit code 0");

    ChildProcess deaf;
    // With exec the sleep takes the shell's place, so the kill hits it directly. A sleep left
    // behind by a killed shell could hold the output open and keep the last read from seeing
    // Closed.
    ASSERT_TRUE(deaf.startShell("exec sleep 30 </dev/null"));
    const auto asked = ProcessClock::now();
    EXPECT_FALSE(deaf.stop(asked + std::chrono::milliseconds(100)));
    EXPECT_LT(ProcessClock::now() - asked, PATIENCE);
    EXPECT_FALSE(deaf.running());
    std::string line;
    EXPECT_EQ(deaf.readLine(line, patiently()), ReadResult::Closed);
}

// A child that held another child's input open would keep that one from ever seeing its end.
TEST(ChildProcess, AChildHoldsNoPipeOfAnotherChild) {
    ChildProcess first;
    ASSERT_TRUE(first.start({"cat"}));
    ChildProcess second;
    // Started while the first child's input is still open, which is when a descriptor could leak.
    // The sleep outlasts PATIENCE, so a leaked copy would make the wait for cat run out.
    ASSERT_TRUE(second.start({"sleep", "30"}));
    first.closeInput();
    const auto status = first.wait(patiently());
    ASSERT_TRUE(status);
    EXPECT_EQ(describe(*status), "exit code 0");
}

TEST(ChildProcess, WritingToAChildThatHasEndedFailsWithoutEndingUs) {
    ChildProcess child;
    ASSERT_TRUE(child.startShell("exit 0"));
    ASSERT_TRUE(child.wait(patiently()));
    // With no reader left, a write raises SIGPIPE, which by default ends the process; a plain
    // false is expected instead.
    EXPECT_FALSE(child.write(std::string(1 << 17, 'x')));
    EXPECT_FALSE(child.writeLine("quit"));
}

TEST(ChildProcess, RunsInTheWorkingDirectoryGiven) {
    // "pwd -P" prints the path with symbolic links resolved, so the expected path must be resolved
    // too.
    const std::filesystem::path directory =
        std::filesystem::canonical(std::filesystem::temp_directory_path());
    ChildOptions options;
    options.workingDirectory = directory.string();
    ChildProcess child;
    ASSERT_TRUE(child.start({"pwd", "-P"}, options));
    EXPECT_EQ(nextLine(child), directory.string());
}

TEST(ChildProcess, CollectedStandardErrorStaysApartFromTheOutputAndIsEchoed) {
    int echo[2];
    ASSERT_EQ(pipe2(echo, O_CLOEXEC), 0);
    ChildOptions options;
    options.collectError = true;
    options.echoErrorTo = echo[1];
    ChildProcess child;
    ASSERT_TRUE(child.startShell("echo out; echo 'err one' >&2; echo 'err two' >&2", options));
    EXPECT_EQ(nextLine(child), "out");
    std::string line;
    EXPECT_EQ(child.readLine(line, patiently()), ReadResult::Closed);
    ASSERT_TRUE(child.wait(patiently()));
    EXPECT_EQ(child.errorText(), "err one\nerr two\n");
    // Our write end is closed before reading, so a missing echo gives a read of 0 bytes instead of
    // a hang. Both lines are 8 bytes with their line feeds, hence 16.
    close(echo[1]);
    char echoed[64] = {};
    EXPECT_EQ(read(echo[0], echoed, sizeof echoed - 1), 16);
    EXPECT_STREQ(echoed, "err one\nerr two\n");
    close(echo[0]);
}

// Unread, a full pipe would stop the child in its write.
TEST(ChildProcess, MuchStandardErrorNeverBlocksTheChild) {
    ChildOptions options;
    options.collectError = true;
    ChildProcess child;
    // The shell prints "done" only after tr has written all 300000 bytes, more than a pipe holds
    // by default on Linux, so standard error must be drained while the parent waits for output.
    ASSERT_TRUE(child.startShell("head -c 300000 /dev/zero | tr '\\0' x >&2; echo done", options));
    EXPECT_EQ(nextLine(child), "done");
    ASSERT_TRUE(child.wait(patiently()));
    EXPECT_EQ(child.errorText(), std::string(300000, 'x'));
}

// Wine leaves its server running with our pipe as its standard error; the end of that pipe
// may come much later than the end of the engine.
TEST(ChildProcess, ErrorTextIsCompleteOnceReapedThoughAnotherProcessHoldsThePipe) {
    ChildOptions options;
    options.collectError = true;
    ChildProcess child;
    // The background sleep keeps only standard error open, since its output goes to /dev/null;
    // "$!" prints its process number for the cleanup.
    ASSERT_TRUE(child.startShell("echo report >&2; sleep 30 >/dev/null & echo $!", options));
    const pid_t leftBehind = std::stoi(nextLine(child));
    const auto asked = ProcessClock::now();
    const auto status = child.wait(patiently());
    ASSERT_TRUE(status);
    EXPECT_EQ(child.errorText(), "report\n");
    EXPECT_LT(ProcessClock::now() - asked, PATIENCE);
    // The sleep is the shell's child, not ours, so the test has to end it by number.
    kill(leftBehind, SIGKILL);
}

TEST(ChildProcess, StartingAgainEndsTheFormerChild) {
    ChildProcess child;
    ASSERT_TRUE(child.start({"sleep", "30"}));
    const pid_t former = child.pid();
    ASSERT_TRUE(child.start({"echo", "second"}));
    EXPECT_NE(child.pid(), former);
    EXPECT_EQ(nextLine(child), "second");
    // Reaped: no process of that number is ours any more.
    EXPECT_NE(kill(former, 0), 0);
}

} // namespace
