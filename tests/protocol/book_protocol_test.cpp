// The opening book through the real binary: the answer from the book, analysis that never uses
// it, bad files, and the "book" command-line mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "book/book_files.h"
#include "protocol/engine_process.h"
#include "protocol/uci_lines.h"

namespace {

// Generous: sanitizer builds on a loaded machine are slow, and a hang must still fail.
constexpr int REPLY_MS = 60000;

// Both castlings are legal here; the book castles short, stored as the king taking the rook.
const std::string CASTLING = "fen r3k2r/pppq1ppp/2n2n2/3pP3/8/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 8";
// Ra8 and Re8 mate; the book's move here, Kf1, does not.
const std::string TWO_MATES = "fen 6k1/5ppp/8/8/8/8/5PPP/R3R1K1 w - - 0 1";

// "info string" lines among the lines.
std::vector<std::string> infoStrings(const std::vector<std::string>& lines) {
    std::vector<std::string> strings;
    for (const std::string& line : lines)
        if (startsWith(line, "info string")) strings.push_back(line);
    return strings;
}

bool hasDepthLine(const std::vector<std::string>& lines) {
    return !lastDepthLine(lines).empty();
}

class BookProtocol : public BookFiles {
  protected:
    EngineProcess engine;
    std::string bookPath;

    void SetUp() override {
        BookFiles::SetUp();
        std::vector<BookEntry> entries = {{keyOf("startpos"), bookMoveWord("b1c3"), 5, 0},
                                          {keyOf(CASTLING), bookMoveWord("e1h1"), 7, 0},
                                          {keyOf(TWO_MATES), bookMoveWord("g1f1"), 3, 0}};
        std::sort(entries.begin(), entries.end(),
                  [](const BookEntry& a, const BookEntry& b) { return a.key < b.key; });
        std::filesystem::create_directory(directory_ / "opening books");
        bookPath = file("opening books/small book.bin", bookBytes(entries));
        engine.send("uci");
        ASSERT_TRUE(engine.waitFor("uciok", REPLY_MS));
        engine.send("setoption name OwnBook value true");
        ASSERT_EQ(setBookFile(bookPath),
                  std::vector<std::string>{"info string book " + bookPath + " loaded: 3 entries"});
    }

    // Sets BookFile and waits for "isready" to load it: the "info string" lines it sent.
    std::vector<std::string> setBookFile(const std::string& path) {
        engine.send("setoption name BookFile value " + path);
        engine.send("isready");
        std::vector<std::string> seen;
        EXPECT_TRUE(engine.waitFor("readyok", REPLY_MS, &seen)) << path;
        return infoStrings(seen);
    }

    // The lines up to "bestmove" after the position and the "go".
    std::vector<std::string> play(const std::string& position, const std::string& go) {
        engine.send("position " + position);
        engine.send(go);
        std::vector<std::string> seen;
        EXPECT_TRUE(engine.waitFor("bestmove", REPLY_MS, &seen)) << go;
        return seen;
    }
};

TEST_F(BookProtocol, AnswersFromTheBookWithOneLineAndNoPonderMove) {
    EXPECT_EQ(
        play("startpos", "go wtime 60000 btime 60000"),
        (std::vector<std::string>{"info string book move b1c3 weight 5 of 5", "bestmove b1c3"}));
    // a fixed time too: a search would take the whole minute
    EXPECT_EQ(
        play("startpos", "go movetime 60000"),
        (std::vector<std::string>{"info string book move b1c3 weight 5 of 5", "bestmove b1c3"}));
    // the king takes its rook in the book and castles in the engine's notation
    EXPECT_EQ(
        play(CASTLING, "go wtime 60000 btime 60000 winc 1000 binc 1000"),
        (std::vector<std::string>{"info string book move e1g1 weight 7 of 7", "bestmove e1g1"}));
    // in Chess960's move text the same castling is the king taking its rook
    engine.send("setoption name UCI_Chess960 value true");
    EXPECT_EQ(
        play(CASTLING, "go wtime 60000 btime 60000 winc 1000 binc 1000"),
        (std::vector<std::string>{"info string book move e1h1 weight 7 of 7", "bestmove e1h1"}));
    engine.send("setoption name UCI_Chess960 value false");
    // a stop after the answer finds nothing owed
    engine.send("stop");
    engine.send("isready");
    std::vector<std::string> seen;
    ASSERT_TRUE(engine.waitFor("readyok", REPLY_MS, &seen));
    EXPECT_EQ(countBestMoves(seen), 0);
}

// The "go" after an infinite or ponder search that "stop" ended (a ponder miss) is answered at
// once as well.
TEST_F(BookProtocol, AnswersFromTheBookAfterAStoppedInfiniteSearch) {
    for (const char* go : {"go infinite", "go ponder wtime 60000 btime 60000"}) {
        engine.send("position startpos");
        engine.send(go);
        ASSERT_TRUE(engine.waitFor("info depth ", REPLY_MS)) << go;
        engine.send("stop");
        ASSERT_TRUE(engine.waitFor("bestmove", REPLY_MS)) << go;
        // the stopped search may still send its last lines before it has unwound
        const std::vector<std::string> lines = play("startpos", "go wtime 60000 btime 60000");
        ASSERT_GE(lines.size(), 2u) << go;
        EXPECT_EQ(
            std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"info string book move b1c3 weight 5 of 5", "bestmove b1c3"}))
            << go;
        EXPECT_EQ(countBestMoves(lines), 1) << go;
    }
}

TEST_F(BookProtocol, SearchesWhereTheBookHasNoMove) {
    const std::vector<std::string> lines = play("startpos moves b1c3", "go wtime 4000 btime 4000");
    EXPECT_TRUE(infoStrings(lines).empty());
    EXPECT_TRUE(hasDepthLine(lines));
}

TEST_F(BookProtocol, AnalysisNeverAnswersFromTheBook) {
    const struct {
        std::string position;
        const char* go;
        bool needsStop;
        std::vector<std::string> best; // empty for any
    } cases[] = {
        {"startpos", "go depth 2", false, {}},
        {"startpos", "go nodes 3000", false, {}},
        {TWO_MATES, "go mate 1", false, {"a1a8", "e1e8"}},
        {"startpos", "go wtime 60000 btime 60000 depth 2", false, {}},
        {"startpos", "go wtime 60000 btime 60000 searchmoves a2a3", false, {"a2a3"}},
        {"startpos", "go infinite", true, {}},
        {"startpos", "go ponder wtime 60000 btime 60000", true, {}},
    };
    for (const auto& c : cases) {
        engine.send("position " + c.position);
        engine.send(c.go);
        std::vector<std::string> seen;
        if (c.needsStop) {
            // an iteration is there before the stop (with helpers the main thread may skip
            // depths they have completed)
            ASSERT_TRUE(engine.waitFor("info depth ", REPLY_MS, &seen)) << c.go;
            engine.send("stop");
        }
        ASSERT_TRUE(engine.waitFor("bestmove", REPLY_MS, &seen)) << c.go;
        EXPECT_TRUE(infoStrings(seen).empty()) << c.go;
        EXPECT_TRUE(hasDepthLine(seen)) << c.go;
        if (!c.best.empty()) {
            EXPECT_NE(std::find(c.best.begin(), c.best.end(), bestMoveOf(seen.back())),
                      c.best.end())
                << c.go << ": " << seen.back();
        }
    }
}

TEST_F(BookProtocol, OwnBookOffSearchesWithTheBookLoaded) {
    engine.send("setoption name OwnBook value false");
    const std::vector<std::string> lines = play("startpos", "go wtime 4000 btime 4000");
    EXPECT_TRUE(infoStrings(lines).empty());
    EXPECT_TRUE(hasDepthLine(lines));
}

TEST_F(BookProtocol, AnEmptyBookFileDropsTheBook) {
    EXPECT_EQ(setBookFile("<empty>"), std::vector<std::string>{});
    const std::vector<std::string> lines = play("startpos", "go wtime 4000 btime 4000");
    EXPECT_TRUE(infoStrings(lines).empty());
    EXPECT_TRUE(hasDepthLine(lines));
}

TEST_F(BookProtocol, ABadFileIsNamedWithItsFaultAndLeavesNoBook) {
    const std::string good = bookBytes({{keyOf("startpos"), bookMoveWord("b1c3"), 5, 0}});
    std::filesystem::create_directory(directory_ / "folder");
    const struct {
        std::string path;
        const char* fault;
    } cases[] = {
        {(directory_ / "missing.bin").string(), "not found"},
        {(directory_ / "folder").string(), "is not a regular file"},
        {file("odd size.bin", good + "abc"), "size 19 bytes is not a multiple of 16"},
        {file("unsorted.bin", bookBytes({{2, 0, 1, 0}, {1, 0, 1, 0}})),
         "entry 2 is out of key order"},
    };
    for (const auto& c : cases) {
        // a good book first: the bad one must not leave it in place
        ASSERT_EQ(setBookFile(bookPath).size(), 1u);
        EXPECT_EQ(setBookFile(c.path), std::vector<std::string>{"info string book " + c.path +
                                                                " not loaded: " + c.fault});
        const std::vector<std::string> lines = play("startpos", "go wtime 4000 btime 4000");
        EXPECT_TRUE(infoStrings(lines).empty()) << c.path;
        EXPECT_TRUE(hasDepthLine(lines)) << c.path;
    }
    // and the engine goes on
    engine.send("isready");
    EXPECT_TRUE(engine.waitFor("readyok", REPLY_MS));
}

// "morvek book FILE [POSITION...]", run to its end with standard input left open.
struct ListingRun {
    int exitCode;
    std::vector<std::string> out;
    std::string error;
};

ListingRun runBookMode(const std::vector<std::string>& arguments) {
    EngineProcess mode("", arguments);
    ListingRun run{mode.waitExit(REPLY_MS), {}, ""};
    while (auto line = mode.readLine(REPLY_MS)) run.out.push_back(*line);
    run.error = mode.errorText();
    return run;
}

TEST_F(BookProtocol, TheBookModeListsTheKeyAndTheMoves) {
    const ListingRun castling = runBookMode({"book", bookPath, CASTLING});
    EXPECT_EQ(castling.exitCode, 0);
    char key[32];
    std::snprintf(key, sizeof key, "key %016llx", static_cast<unsigned long long>(keyOf(CASTLING)));
    EXPECT_EQ(castling.out, (std::vector<std::string>{key, "e1g1 weight 7 share 100.00%"}));

    // the position as the other modes take it, in words
    const ListingRun start = runBookMode({"book", bookPath, "startpos", "moves", "e2e4"});
    EXPECT_EQ(start.exitCode, 0);
    EXPECT_EQ(start.out, (std::vector<std::string>{"key 823c9b50fd114196", "no book moves"}));

    const std::string missing = (directory_ / "missing.bin").string();
    const ListingRun bad = runBookMode({"book", missing});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.out.empty());
    EXPECT_NE(bad.error.find(missing + ": not found"), std::string::npos) << bad.error;

    EXPECT_EQ(runBookMode({"book"}).exitCode, 2);
}

} // namespace
