// Syzygy tables through the real binary: what "isready" says after SyzygyPath changes, bad
// paths, and the tbhits and scores of the iteration lines. Skipped for an engine built without
// the tablebase library (it offers no SyzygyPath).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "protocol/engine_process.h"
#include "protocol/uci_lines.h"

namespace {

namespace fs = std::filesystem;

// Generous: sanitizer builds and Wine on a loaded machine are slow, and a hang must still fail.
constexpr int REPLY_MS = 60000;

// KRvK, KQvK, KQvKR, KRvKB and KBvK.
const std::string TABLES = std::string(MORVEK_TEST_DATA) + "/syzygy";
const std::string FOUND_ALL = "info string found 5 tablebases with up to 4 pieces";
// White wins by force, but not by a mate within a few plies.
const std::string QUEEN_AGAINST_ROOK = "position fen 3k4/8/8/8/8/1r6/8/QK6 w - - 0 1";

// Starts the engine and reads its "uci" answer; false when it offers no tablebase option.
bool startWithTables(EngineProcess& engine) {
    engine.send("uci");
    std::vector<std::string> seen;
    if (!engine.waitFor("uciok", REPLY_MS, &seen)) return false;
    for (const std::string& line : seen)
        if (line == "option name SyzygyPath type string default <empty>") return true;
    return false;
}

// The lines up to and without "readyok".
std::vector<std::string> readyAnswer(EngineProcess& engine) {
    engine.send("isready");
    std::vector<std::string> seen;
    EXPECT_TRUE(engine.waitFor("readyok", REPLY_MS, &seen));
    if (!seen.empty()) seen.pop_back();
    return seen;
}

// The iteration lines and the "bestmove" of a search.
std::vector<std::string> searchLines(EngineProcess& engine, const std::string& go) {
    engine.send(go);
    std::vector<std::string> seen;
    EXPECT_TRUE(engine.waitFor("bestmove", REPLY_MS, &seen)) << go;
    std::vector<std::string> lines;
    for (const std::string& line : seen)
        // iteration lines only: a search past a second also sends signs of life, without a score
        if ((startsWith(line, "info depth") && line.find(" score ") != std::string::npos) ||
            startsWith(line, "bestmove"))
            lines.push_back(line);
    return lines;
}

TEST(TablebaseProtocol, IsReadyLoadsTheTablesOnceAfterThePathChanges) {
    EngineProcess engine;
    if (!startWithTables(engine)) GTEST_SKIP() << "the engine offers no tablebase options";
    EXPECT_EQ(readyAnswer(engine), std::vector<std::string>{});
    engine.send("setoption name SyzygyPath value " + TABLES);
    EXPECT_EQ(readyAnswer(engine), std::vector<std::string>{FOUND_ALL});
    EXPECT_EQ(readyAnswer(engine), std::vector<std::string>{});
    // the same path set again is no change
    engine.send("setoption name SyzygyPath value " + TABLES);
    EXPECT_EQ(readyAnswer(engine), std::vector<std::string>{});
    engine.send("setoption name SyzygyPath value <empty>");
    EXPECT_EQ(readyAnswer(engine), std::vector<std::string>{});
    engine.send("setoption name SyzygyPath value " + TABLES);
    EXPECT_EQ(readyAnswer(engine), std::vector<std::string>{FOUND_ALL});
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(REPLY_MS), 0);
}

TEST(TablebaseProtocol, ABadPathIsReportedAndTheEngineGoesOnWithout) {
    const fs::path scratch = fs::temp_directory_path() /
                             ("morvek-protocol-tables-" + std::to_string(std::random_device{}()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "empty");
    fs::create_directories(scratch / "broken");
    std::ofstream(scratch / "broken" / "KRvK.rtbw", std::ios::binary) << std::string(150, 'x');
    const std::string missing = (scratch / "missing").string();
    const std::string empty = (scratch / "empty").string();
    const std::string broken = (scratch / "broken").string();
    const struct {
        std::string path;
        std::vector<std::string> lines; // the engine's own, as the last lines before readyok
    } cases[] = {
        {missing,
         {"info string SyzygyPath: folder " + missing + " does not exist",
          "info string no tablebases found in " + missing,
          "info string found 0 tablebases with up to 0 pieces"}},
        {empty,
         {"info string no tablebases found in " + empty,
          "info string found 0 tablebases with up to 0 pieces"}},
        {broken,
         {"info string " + (scratch / "broken" / "KRvK.rtbw").string() +
              " is incomplete (150 bytes): not used",
          "info string no tablebases found in " + broken,
          "info string found 0 tablebases with up to 0 pieces"}},
    };
    for (const auto& c : cases) {
        EngineProcess engine;
        if (!startWithTables(engine)) GTEST_SKIP() << "the engine offers no tablebase options";
        engine.send("setoption name SyzygyPath value " + c.path);
        // a Windows engine joins a folder and a file name with a backslash
        std::vector<std::string> answer = readyAnswer(engine);
        for (std::string& line : answer) std::replace(line.begin(), line.end(), '\\', '/');
        ASSERT_GE(answer.size(), c.lines.size()) << c.path;
        EXPECT_EQ(std::vector<std::string>(answer.end() - static_cast<long>(c.lines.size()),
                                           answer.end()),
                  c.lines)
            << c.path;
        for (const std::string& line : answer) EXPECT_TRUE(startsWith(line, "info string")) << line;
        // searches as without tables: no tbhits
        engine.send(QUEEN_AGAINST_ROOK);
        const std::vector<std::string> lines = searchLines(engine, "go depth 5");
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(startsWith(lines.back(), "bestmove ")) << c.path;
        for (const std::string& line : lines)
            EXPECT_EQ(line.find("tbhits"), std::string::npos) << line;
        engine.send("quit");
        EXPECT_EQ(engine.waitExit(REPLY_MS), 0) << c.path;
    }
    fs::remove_all(scratch);
}

TEST(TablebaseProtocol, IterationLinesCountTheHitsAndShowTheWinAsCentipawns) {
    EngineProcess engine;
    if (!startWithTables(engine)) GTEST_SKIP() << "the engine offers no tablebase options";
    // no tables loaded: the lines are as ever
    engine.send(QUEEN_AGAINST_ROOK);
    for (const std::string& line : searchLines(engine, "go depth 4"))
        EXPECT_EQ(line.find("tbhits"), std::string::npos) << line;

    engine.send("setoption name SyzygyPath value " + TABLES);
    ASSERT_EQ(readyAnswer(engine), std::vector<std::string>{FOUND_ALL});
    const std::vector<std::string> lines = searchLines(engine, "go depth 6");
    ASSERT_GE(lines.size(), 2u);
    long long lastHits = 0;
    for (const std::string& line : lines) {
        if (startsWith(line, "bestmove")) continue;
        const long long hits = infoField(line, "tbhits");
        EXPECT_GE(hits, lastHits) << line;
        lastHits = hits;
        // the root's value from the tables, not a mate the search has not seen
        EXPECT_GE(infoField(line, "cp"), 10000) << line;
        EXPECT_EQ(line.find(" mate "), std::string::npos) << line;
    }
    EXPECT_GT(lastHits, 0);

    // Five pieces, beyond the tables but within the limit of 7: the root is searched as
    // ever and the captures into the tables are probed.
    engine.send("setoption name SyzygyProbeLimit value 7");
    engine.send("position fen 3k4/8/8/8/8/1r6/p7/QK6 w - - 0 1");
    const std::vector<std::string> fivePieces = searchLines(engine, "go depth 7");
    ASSERT_GE(fivePieces.size(), 2u);
    EXPECT_GT(infoField(fivePieces[fivePieces.size() - 2], "tbhits"), 0)
        << fivePieces[fivePieces.size() - 2];
    EXPECT_TRUE(startsWith(fivePieces.back(), "bestmove ")) << fivePieces.back();

    // SyzygyProbeLimit 0 probes nothing, while the hits are still shown
    engine.send("setoption name SyzygyProbeLimit value 0");
    engine.send(QUEEN_AGAINST_ROOK);
    const std::vector<std::string> none = searchLines(engine, "go depth 4");
    ASSERT_GE(none.size(), 2u);
    EXPECT_EQ(infoField(none[none.size() - 2], "tbhits"), 0) << none[none.size() - 2];
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(REPLY_MS), 0);
}

} // namespace
