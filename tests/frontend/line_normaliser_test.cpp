/*
 * Feeds raw input to a LineNormaliser in pieces and checks the command lines it hands out. Bytes
 * go in through feed, finished lines come out through takeLine until it returns false, and finish
 * completes a line that has no line end. The helpers normalise and normaliseInReads drive this
 * cycle, and an unfinished rest has to survive from one read to the next inside the same object.
 * Lines over MAX_LINE_BYTES are discarded and counted in droppedLines.
 */
#include "frontend/line_normaliser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/gui_output.h"
#include "support/text_utils.h"

namespace {

std::vector<std::string> linesOf(LineNormaliser& normaliser) {
    std::vector<std::string> lines;
    std::string line;
    while (normaliser.takeLine(line)) lines.push_back(line);
    return lines;
}

// Feeds each read in turn and collects every line handed out.
std::vector<std::string> normalise(const std::vector<std::string>& reads,
                                   LineNormaliser& normaliser) {
    std::vector<std::string> lines;
    for (const std::string& read : reads) {
        normaliser.feed(read.data(), read.size());
        for (std::string& line : linesOf(normaliser)) lines.push_back(line);
    }
    return lines;
}

struct NormaliseCase {
    const char* name;
    // One element per call of feed, so a row can put a read boundary inside a word or between CR
    // and LF.
    std::vector<std::string> reads;
    std::vector<std::string> lines;
};

// CR, LF and CR LF each end a line once: "go\r" followed by "\nstop\r\n" gives two lines with no
// empty one between them. The row with a zero byte passes the length 9, because a string built
// from the literal alone would stop at that byte.
const std::vector<NormaliseCase> normaliseCases = {
    {"CR LF", {"go\r\n"}, {"go"}},
    {"lone CR", {"uci\risready\r"}, {"uci", "isready"}},
    {"lone LF", {"uci\nisready\n"}, {"uci", "isready"}},
    {"blank lines dropped", {"uci\n\n\r\n\r\risready\n"}, {"uci", "isready"}},
    {"blanks-only lines dropped", {"   \n\t \t\nstop\n"}, {"stop"}},
    {"tabs and runs of blanks", {"  debug\t   on  \n"}, {"debug on"}},
    {"inside the arguments",
     {"position  startpos \t moves\te2e4   e7e5\n"},
     {"position startpos moves e2e4 e7e5"}},
    {"line split across reads", {"isre", "ady\n"}, {"isready"}},
    {"CR LF split across reads", {"go\r", "\nstop\r\n"}, {"go", "stop"}},
    {"two commands in one read", {"uci\nisready\n"}, {"uci", "isready"}},
    {"case kept", {"Position StartPos\n"}, {"Position StartPos"}},
    {"zero bytes ignored", {std::string("is\0ready\n", 9)}, {"isready"}},
    {"no line end yet", {"isready"}, {}},
};

TEST(LineNormaliser, TurnsReadsIntoCommandLines) {
    for (const NormaliseCase& c : normaliseCases) {
        LineNormaliser normaliser;
        EXPECT_EQ(normalise(c.reads, normaliser), c.lines) << c.name;
        // Blank lines are left out without being counted; the counter is for overlong lines.
        EXPECT_EQ(normaliser.droppedLines(), 0) << c.name;
    }
}

// The rest "isre" stays in the object and can be looked at through incompleteLine without being
// used up, so "ady\n" still completes it to "isready".
TEST(LineNormaliser, KeepsAnIncompleteLineForTheNextRead) {
    LineNormaliser normaliser;
    normaliser.feed("uci\nisre", 8);
    EXPECT_EQ(linesOf(normaliser), std::vector<std::string>{"uci"});
    ASSERT_TRUE(normaliser.hasIncompleteLine());
    EXPECT_STREQ(normaliser.incompleteLine(), "isre");
    normaliser.feed("ady\n", 4);
    EXPECT_EQ(linesOf(normaliser), std::vector<std::string>{"isready"});
    EXPECT_FALSE(normaliser.hasIncompleteLine());
}

TEST(LineNormaliser, EndOfInputCompletesTheLastLine) {
    LineNormaliser normaliser;
    normaliser.feed("uci\nisready", 12);
    normaliser.finish();
    EXPECT_EQ(linesOf(normaliser), (std::vector<std::string>{"uci", "isready"}));
    normaliser.feed("\r\n", 2); // nothing waiting: no empty line appears
    normaliser.finish();
    EXPECT_EQ(linesOf(normaliser), std::vector<std::string>{});
}

// Sends text in reads of at most 16383 bytes, as the reader thread does.
std::vector<std::string> normaliseInReads(const std::string& text, LineNormaliser& normaliser) {
    std::vector<std::string> reads;
    for (size_t at = 0; at < text.size(); at += TEXT_BUFFER_BYTES - 1)
        reads.push_back(text.substr(at, TEXT_BUFFER_BYTES - 1));
    return normalise(reads, normaliser);
}

TEST(LineNormaliser, TakesLongLinesWhole) {
    const std::string moves = "position startpos moves" + std::string(20000 / 5, 'x') + " e2e4";
    // The opening text has 23 bytes, so the line is exactly MAX_LINE_BYTES long, the longest that
    // is still accepted; the CR LF after it does not count.
    const std::string atLimit = "setoption name x value " + std::string(MAX_LINE_BYTES - 23, 'v');
    ASSERT_EQ(atLimit.size(), static_cast<size_t>(MAX_LINE_BYTES));
    LineNormaliser normaliser;
    auto lines = normaliseInReads(moves + "\n" + atLimit + "\r\nisready\n", normaliser);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], moves);
    EXPECT_EQ(lines[1], atLimit);
    EXPECT_EQ(lines[2], "isready");
    EXPECT_EQ(normaliser.droppedLines(), 0);
}

TEST(LineNormaliser, DropsOverlongLinesWholeThroughTheirLineEnd) {
    // 24 + 2 * 1048576 = 2097176 bytes, which has to stay above MAX_LINE_BYTES for the checks
    // below to hold.
    const std::string huge = "position startpos moves " + std::string(2 << 20, 'e');
    {
        LineNormaliser normaliser; // arriving over many reads
        auto lines = normaliseInReads("uci\n" + huge + "\r\nisready\n", normaliser);
        EXPECT_EQ(lines, (std::vector<std::string>{"uci", "isready"}));
        // The line counts once, however many reads it spans, and the command after it comes
        // through.
        EXPECT_EQ(normaliser.droppedLines(), 1);
    }
    {
        LineNormaliser normaliser; // complete within one read
        std::string text = huge + "\nisready\n";
        normaliser.feed(text.data(), text.size());
        EXPECT_EQ(linesOf(normaliser), std::vector<std::string>{"isready"});
        EXPECT_EQ(normaliser.droppedLines(), 1);
    }
    {
        LineNormaliser normaliser; // one byte over the limit
        std::string text = std::string(MAX_LINE_BYTES + 1, 'a') + "\nstop\n";
        auto lines = normaliseInReads(text, normaliser);
        EXPECT_EQ(lines, std::vector<std::string>{"stop"});
        EXPECT_EQ(normaliser.droppedLines(), 1);
    }
}

} // namespace
