/*
 * Sends bytes through real pipes to check how LineReader cuts them into lines, how long it waits,
 * and when writeAll fails. A test holds both ends of a Pipe: writeAll fills one, and a LineReader
 * attached to the other hands out lines until it reports Timeout or Closed. The end of input
 * becomes visible only once the write end is closed.
 */
#include "process/line_reader.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Far beyond any wait here: a reader that does not return fails instead of hanging.
constexpr auto PATIENCE = std::chrono::seconds(10);

struct Pipe {
    int ends[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0); }
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    // Setting the end to -1 lets a test close it early without the destructor closing the same
    // number again, which might by then belong to another file.
    void closeEnd(int end) {
        if (ends[end] >= 0) close(ends[end]);
        ends[end] = -1;
    }
    int readEnd() const { return ends[0]; }
    int writeEnd() const { return ends[1]; }
};

struct LinesCase {
    const char* text;
    std::vector<std::string> lines;
};

void PrintTo(const LinesCase& c, std::ostream* out) {
    *out << testing::PrintToString(std::string(c.text));
}

class LineReaderLines : public testing::TestWithParam<LinesCase> {};

TEST_P(LineReaderLines, SplitsAtLineEndsThenReportsTheEnd) {
    Pipe pipe;
    // These texts fit into the pipe, so they can be written in full before anything reads.
    ASSERT_TRUE(writeAll(pipe.writeEnd(), GetParam().text));
    pipe.closeEnd(1);
    LineReader reader;
    reader.attach(pipe.readEnd());
    std::vector<std::string> lines;
    std::string line;
    ReadResult result;
    while ((result = reader.readLine(line, ProcessClock::now() + PATIENCE)) == ReadResult::Line)
        lines.push_back(line);
    EXPECT_EQ(result, ReadResult::Closed);
    EXPECT_EQ(lines, GetParam().lines);
}

// Only the one carriage return right before a line feed is dropped: "a\rb\r\r\n" gives "a\rb\r".
// Text after the last line feed still counts as a line, while an empty text gives none.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineReaderLines,
    testing::Values(LinesCase{"uciok\nreadyok\n", {"uciok", "readyok"}},
                    LinesCase{"uciok\r\nreadyok\r\n", {"uciok", "readyok"}},
                    LinesCase{"\n\r\n\n", {"", "", ""}}, LinesCase{"a\rb\r\r\n", {"a\rb\r"}},
                    LinesCase{"bestmove e2e4\nno line feed", {"bestmove e2e4", "no line feed"}},
                    LinesCase{"", {}}));

TEST(LineReader, APartLineWaitsForTheRestUntilTheDeadline) {
    Pipe pipe;
    LineReader reader;
    reader.attach(pipe.readEnd());
    ASSERT_TRUE(writeAll(pipe.writeEnd(), "best"));
    std::string line = "untouched";
    const auto asked = ProcessClock::now();
    EXPECT_EQ(reader.readLine(line, asked + std::chrono::milliseconds(100)), ReadResult::Timeout);
    const auto waited = ProcessClock::now() - asked;
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    EXPECT_LT(waited, PATIENCE);
    EXPECT_EQ(line, "untouched");

    ASSERT_TRUE(writeAll(pipe.writeEnd(), "move e2e4\r"));
    // The line end is split over two writes, and "best" must have survived the timeout inside the
    // reader for the whole line to come out.
    ASSERT_TRUE(writeAll(pipe.writeEnd(), "\nnext"));
    EXPECT_EQ(reader.readLine(line, ProcessClock::now() + PATIENCE), ReadResult::Line);
    EXPECT_EQ(line, "bestmove e2e4");
}

TEST(LineReader, ADeadlineInThePastStillTakesABufferedLine) {
    Pipe pipe;
    LineReader reader;
    reader.attach(pipe.readEnd());
    ASSERT_TRUE(writeAll(pipe.writeEnd(), "one\ntwo\n"));
    std::string line;
    ASSERT_EQ(reader.readLine(line, ProcessClock::now() + PATIENCE), ReadResult::Line);
    // Both lines were in the pipe before the first read, so this one needs no waiting; checking
    // the deadline before the buffer would give Timeout.
    EXPECT_EQ(reader.readLine(line, ProcessClock::now() - std::chrono::seconds(1)),
              ReadResult::Line);
    EXPECT_EQ(line, "two");
}

TEST(WriteAll, WritesATextLargerThanThePipeHolds) {
    Pipe pipe;
    // 1 << 20 is 1048576 bytes, far above a pipe's default size on Linux, so writeAll can finish
    // only while the thread is reading.
    std::string text(1 << 20, 'x');
    text += "\n";
    std::string received;
    std::thread reader([&] {
        LineReader lines;
        lines.attach(pipe.readEnd());
        lines.readLine(received, ProcessClock::now() + PATIENCE);
    });
    EXPECT_TRUE(writeAll(pipe.writeEnd(), text));
    // The join must come before the size check, because the thread fills the received text.
    reader.join();
    EXPECT_EQ(received.size(), text.size() - 1);
}

TEST(WriteAll, FailsOnceTheReaderHasGone) {
    // Ignoring SIGPIPE makes the write fail with an error; by default the signal would end the
    // whole test process.
    signal(SIGPIPE, SIG_IGN);
    Pipe pipe;
    pipe.closeEnd(0);
    EXPECT_FALSE(writeAll(pipe.writeEnd(), "isready\n"));
    EXPECT_FALSE(writeAll(-1, "isready\n"));
}

} // namespace
