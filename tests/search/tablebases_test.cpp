// The Syzygy tables through the library: loading good and bad folders, the ranking of root
// moves, games the ranking must win or hold, and probes from several threads at once.
#include "search/tablebases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board/attacks.h"
#include "board/history_draw.h"
#include "board/make_move.h"
#include "search/search_fixture.h"
#include "search/tablebase_files.h"
#include "support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

// KRvK, KQvK, KQvKR, KRvKB and KBvK, each with its win-draw-loss and its distance-to-zero file.
const std::string TABLES = std::string(MORVEK_TEST_DATA) + "/syzygy";
// The one line a complete load of TABLES returns. It counts endings, not files: the win-draw-loss
// and distance-to-zero files of one ending make one tablebase. Tests compare the whole vector with
// it, so an additional warning fails them as well.
const std::string FOUND_ALL = "found 5 tablebases with up to 4 pieces";

// A rejected setup is recorded as a failure, but the caller still gets pos and goes on, because
// the fatal ASSERT macros can only be used in functions returning void.
Position positionOf(const std::string& setup) {
    Position pos;
    EXPECT_TRUE(setUpPosition(pos, setup.c_str())) << setup;
    return pos;
}

std::vector<Move> legalMoves(Position pos) {
    MoveList list;
    list.count = 0;
    generateLegalMoves(pos, list);
    return {list.moves, list.moves + list.count};
}

// The tables' value for the side to move after the move.
WdlResult valueAfter(const Tablebases& tables, Position pos, Move move) {
    // makeMove is handed the top stack slot, so the move is written there first and the top
    // advances only afterwards. The probe then speaks for the opponent: a move that wins for the
    // side making it gives Loss here.
    pos.stackTop->move = move;
    makeMove(pos, pos.stackTop);
    ++pos.stackTop;
    return tables.probeWdl(pos, true);
}

// A fresh folder, removed with what it holds at the end of the test.
class ScratchFolder {
  public:
    ScratchFolder() : path_(makeTemporaryDirectory("morvek-tables-")) {}
    ~ScratchFolder() {
        // With an error code remove_all reports a failed deletion instead of throwing; an
        // exception leaving a destructor would end the whole test program.
        std::error_code error;
        fs::remove_all(path_, error);
    }
    // A copy would delete the folder in its own destructor while the first owner still works in
    // it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The folder must exist and must not hold the file yet: copy_file without options throws on an
// existing target, as it does on a missing source.
void copyTable(const std::string& name, const fs::path& folder) {
    fs::copy_file(TABLES + "/" + name, folder / name);
}

// Binary mode keeps the bytes and the file length exactly as given on platforms that translate
// line ends.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// ---------------------------------------------------------------------------------------------
// Loading

TEST(TablebaseLoad, ReportsWhatItFoundAndWhatWasWrong) {
    if (!TABLEBASES_BUILT_IN) GTEST_SKIP() << "built without the tablebase library";
    ScratchFolder scratch;
    const fs::path empty = scratch.path() / "empty";
    fs::create_directory(empty);
    // a truncated file, and one of the right size that is no table
    const fs::path broken = scratch.path() / "broken";
    fs::create_directory(broken);
    copyTable("KQvK.rtbw", broken);
    std::string krvk(208, '\0');
    std::ifstream(TABLES + "/KRvK.rtbw", std::ios::binary).read(krvk.data(), 208);
    writeBytes(broken / "KRvK.rtbw", krvk.substr(0, 150));
    writeBytes(broken / "KBvK.rtbw", std::string(80, 'x'));
    // something the library would try to map: the whole folder stays out
    const fs::path unmappable = scratch.path() / "unmappable";
    fs::create_directory(unmappable);
    copyTable("KQvK.rtbw", unmappable);
    fs::create_directory(unmappable / "KRvK.rtbw");
    const std::string missing = (scratch.path() / "missing").string();
    const char sep = TABLEBASE_PATH_SEPARATOR;

    const struct {
        std::string path;
        std::vector<std::string> lines;
        int largest;
    } cases[] = {
        {TABLES, {FOUND_ALL}, 4},
        {missing,
         {"SyzygyPath: folder " + missing + " does not exist", "no tablebases found in " + missing,
          "found 0 tablebases with up to 0 pieces"},
         0},
        {empty.string(),
         {"no tablebases found in " + empty.string(), "found 0 tablebases with up to 0 pieces"},
         0},
        {missing + sep + TABLES,
         {"SyzygyPath: folder " + missing + " does not exist", FOUND_ALL},
         4},
        // the same tables twice count once
        {TABLES + sep + TABLES, {FOUND_ALL}, 4},
        {broken.string(),
         {(broken / "KBvK.rtbw").string() + " is corrupt (not a Syzygy table): not used",
          (broken / "KRvK.rtbw").string() + " is incomplete (150 bytes): not used",
          "found 1 tablebases with up to 3 pieces"},
         3},
        {unmappable.string(),
         {(unmappable / "KRvK.rtbw").string() + " is not a regular file",
          "SyzygyPath: folder " + unmappable.string() + " left out",
          "no tablebases found in " + unmappable.string(),
          "found 0 tablebases with up to 0 pieces"},
         0},
    };
    for (const auto& c : cases) {
        Tablebases& tables = Tablebases::ofProcess();
        std::vector<std::string> lines = tables.load(c.path);
        // the order of a folder's files is the file system's
        if (lines.size() > 2) std::sort(lines.begin(), lines.end() - 1);
        std::vector<std::string> expected = c.lines;
        if (expected.size() > 2) std::sort(expected.begin(), expected.end() - 1);
        EXPECT_EQ(lines, expected) << c.path;
        EXPECT_EQ(tables.largestPieces(), c.largest) << c.path;
        EXPECT_EQ(tables.loadedPath(), c.path);
    }
}

TEST(TablebaseLoad, GoesOnWithTheValidTablesBesideBrokenOnes) {
    if (!TABLEBASES_BUILT_IN) GTEST_SKIP() << "built without the tablebase library";
    ScratchFolder scratch;
    copyTable("KQvK.rtbw", scratch.path());
    writeBytes(scratch.path() / "KRvK.rtbw", std::string(150, 'x'));
    Tablebases& tables = Tablebases::ofProcess();
    tables.load(scratch.path().string());
    EXPECT_EQ(tables.probeWdl(positionOf("fen 8/8/8/4k3/8/8/8/KQ6 w - - 0 1"), true),
              WdlResult::Win);
    EXPECT_EQ(tables.probeWdl(positionOf("fen 8/8/8/4k3/8/8/8/KR6 w - - 0 1"), true),
              WdlResult::Failed);
}

TEST(TablebaseLoad, AnEmptyPathUnloadsAndALaterPathLoadsAgain) {
    if (!TABLEBASES_BUILT_IN) GTEST_SKIP() << "built without the tablebase library";
    Tablebases& tables = Tablebases::ofProcess();
    tables.load(TABLES);
    const Position krvk = positionOf("fen 8/8/8/4k3/8/8/8/KR6 w - - 0 1");
    EXPECT_EQ(tables.probeWdl(krvk, true), WdlResult::Win);
    EXPECT_TRUE(tables.load("").empty());
    EXPECT_EQ(tables.largestPieces(), 0);
    EXPECT_EQ(tables.load(TABLES), std::vector<std::string>{FOUND_ALL});
    EXPECT_EQ(tables.probeWdl(krvk, true), WdlResult::Win);
}

TEST(TablebaseNames, CountThePiecesOfATableName) {
    // A count of 0 means the name is refused. The cases cover pieces out of order (RKvK), a side
    // without its king (KRvR, KRv), an unknown letter (KRvKX), kings alone (KvK) and size:
    // KQRBvKQN with seven pieces is accepted, KQRBvKQNP with eight is not.
    const struct {
        const char* name;
        int pieces;
    } cases[] = {{"KRvK", 3},      {"KQvKR", 4}, {"KRPvKR", 5}, {"KQRBvKQN", 7},
                 {"KQRBvKQNP", 0}, {"KRvKX", 0}, {"RKvK", 0},   {"KRv", 0},
                 {"KQQQQQvK", 7},  {"KvK", 0},   {"KRvR", 0},   {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(piecesOfTableName(c.name), c.pieces) << c.name;
}

// ---------------------------------------------------------------------------------------------
// The root

class RootRanking : public testing::Test {
  protected:
    Tablebases& tables = Tablebases::ofProcess();
    void SetUp() override {
        if (!TABLEBASES_BUILT_IN) GTEST_SKIP() << "built without the tablebase library";
        initBoardTables();
        ASSERT_EQ(tables.load(TABLES), std::vector<std::string>{FOUND_ALL});
    }

    // The moves kept, best first.
    std::vector<Move> kept(const Position& pos, bool rule50, int& score) {
        // rankRootMoves works on this array in place and puts the kept moves at its front. Cutting
        // the vector to keptCount drops the others; a position that is not ranked therefore gives
        // an empty vector.
        std::vector<Move> moves = legalMoves(pos);
        const TablebaseRoot root =
            tables.rankRootMoves(pos, rule50, moves.data(), static_cast<int>(moves.size()));
        score = root.score;
        moves.resize(static_cast<size_t>(root.keptCount));
        return moves;
    }
};

// Turns a value seen by one side into the value for the other. Draw and Failed, like whatever else
// is neither Win nor Loss, come back unchanged.
WdlResult opposite(WdlResult value) {
    return value == WdlResult::Win    ? WdlResult::Loss
           : value == WdlResult::Loss ? WdlResult::Win
                                      : value;
}

TEST_F(RootRanking, KeepsExactlyTheMovesThatKeepTheResult) {
    const struct {
        const char* setup;
        int score;
    } cases[] = {
        {"fen 8/8/8/4k3/8/8/8/KR6 w - - 0 1", TABLEBASE_WIN},
        {"fen 8/8/8/4k3/8/8/8/KR6 b - - 0 1", -TABLEBASE_WIN},
        {"fen 3k4/8/8/8/8/1r6/8/QK6 w - - 0 1", TABLEBASE_WIN},
        // Rxc4 Kxc4 draws; every other move loses
        {"fen 8/8/8/8/2Q5/1K4k1/8/2r5 b - - 0 1", 0},
        {"fen 8/7K/8/6R1/8/5b2/2k5/8 b - - 0 1", 0},
    };
    for (const auto& c : cases) {
        const Position pos = positionOf(c.setup);
        int score = 1;
        const std::vector<Move> moves = kept(pos, true, score);
        ASSERT_FALSE(moves.empty()) << c.setup;
        EXPECT_EQ(score, c.score) << c.setup;
        // every move that keeps the root's value is kept, and no other
        const WdlResult rootValue = tables.probeWdl(pos, true);
        // Comparing over all legal moves catches both a good move dropped and a bad one kept. In
        // the KRvK case with Black to move the root is a Loss, so a move keeps the result when
        // White's value after it is Win. A lost side has no better move, so all of them must be
        // kept.
        for (const Move move : legalMoves(pos)) {
            const bool keeps = valueAfter(tables, pos, move) == opposite(rootValue);
            const bool isKept = std::find(moves.begin(), moves.end(), move) != moves.end();
            EXPECT_EQ(isKept, keeps) << c.setup << " " << text(move);
        }
    }
}

TEST_F(RootRanking, NothingIsRankedWithCastlingRightsOrTooManyPieces) {
    // The first position is KRvK, a loaded ending, but with a castling right. The second has four
    // pieces, two rooks against a bare king, which is not among the loaded endings. Both must
    // leave no move kept.
    for (const char* setup :
         {"fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1", "fen 4k3/8/8/8/8/8/8/1R2K1R1 w - - 0 1"}) {
        int score = 1;
        EXPECT_TRUE(kept(positionOf(setup), true, score).empty()) << setup;
    }
}

// Chess960 rights of a king and rook off the standard squares keep the position out of the
// tables as the standard ones do, until the history has spent them.
TEST_F(RootRanking, NothingIsRankedWithAChess960CastlingRight) {
    const struct {
        const char* setup;
        bool ranked;
    } cases[] = {
        {"fen 4k3/8/8/8/8/8/8/5KR1 w K - 0 1", false},
        {"fen 4k3/8/8/8/8/8/8/RK6 w Q - 0 1", false},
        {"fen 2rk4/8/8/8/8/8/8/4K3 b q - 0 1", false},
        // in check, so that no castling move is in the list either
        {"fen 4k3/8/8/8/8/7b/8/5KR1 w K - 0 1", false},
        {"fen 2rk4/8/8/B7/8/8/8/4K3 b q - 0 1", false},
        // the rook has moved and come back: the right is gone
        {"fen 4k3/8/8/8/8/8/8/5KR1 w K - 0 1 moves g1h1 e8d8 h1g1 d8e8", true},
    };
    for (const auto& c : cases) {
        Position pos;
        ASSERT_TRUE(setUpPosition(pos, c.setup, CastlingRules::Chess960)) << c.setup;
        ASSERT_NE(pos.castleGranted, 0) << c.setup;
        int score = 1;
        EXPECT_EQ(!kept(pos, true, score).empty(), c.ranked) << c.setup;
    }
}

// The moves the history's reversible plies make the fifty-move count; distinct keys, so that
// no position repeats.
Position withFiftyMoveCount(const std::string& setup, int count) {
    Position pos = positionOf(setup);
    for (int i = 0; i < count; ++i) {
        // Slots are filled from HISTORY_TOP downwards, the newest ply on top.
        MoveStackEntry& slot = pos.moveStack[HISTORY_TOP - i];
        slot.move = static_cast<Move>(KING) << 14; // a king move, reversible
        slot.checkKey = 0x1000u + static_cast<uint32_t>(i);
    }
    // NO_MOVE just below the oldest ply stops the count. With count 37 the king moves occupy
    // HISTORY_TOP down to HISTORY_TOP - 36 and the stop lies at HISTORY_TOP - 37; with count 0 it
    // lies at HISTORY_TOP itself.
    pos.moveStack[HISTORY_TOP - count].move = NO_MOVE;
    return pos;
}

TEST_F(RootRanking, TheFiftyMoveRuleTurnsALateWinIntoADraw) {
    const std::string setup = "fen 8/8/8/8/2Q5/1K4k1/8/2r5 w - - 0 1";
    // Checks the handmade history against the engine's own counter first, since the rest of the
    // test relies on it.
    ASSERT_EQ(fiftyMoveCount(withFiftyMoveCount(setup, 37)), 37);
    int score = 0;
    const std::vector<Move> fresh = kept(withFiftyMoveCount(setup, 0), true, score);
    ASSERT_EQ(score, TABLEBASE_WIN);
    // The count at which the win turns into a draw: before it, the moves kept are the fresh
    // ones that still win in time, the fastest among them at the last count; from it on, a
    // draw however the rest of the list looks. Without the rule the count changes nothing.
    int edge = -1;
    size_t previousCount = fresh.size();
    for (int count = 0; count <= 100 && edge < 0; ++count) {
        const Position pos = withFiftyMoveCount(setup, count);
        const std::vector<Move> moves = kept(pos, true, score);
        ASSERT_FALSE(moves.empty()) << count;
        if (score == 0) {
            edge = count;
            break;
        }
        EXPECT_EQ(score, TABLEBASE_WIN) << count;
        // The choice may shrink or stay equal from one count to the next, but never grow, as less
        // time is left for the same win.
        EXPECT_LE(moves.size(), previousCount) << count;
        previousCount = moves.size();
        for (const Move move : moves)
            EXPECT_NE(std::find(fresh.begin(), fresh.end(), move), fresh.end()) << count;
        int unruledScore = 0;
        // Vector equality includes the order, so without the rule the ranking itself must not
        // depend on the count. The second call overwrites score, which this round no longer needs
        // and the next one sets afresh.
        EXPECT_EQ(kept(pos, false, unruledScore), kept(withFiftyMoveCount(setup, 0), false, score));
        EXPECT_EQ(unruledScore, TABLEBASE_WIN);
    }
    // edge is still -1 if all counts up to 100 were wins. It cannot be 0, because the fresh
    // position was already required to be a win.
    ASSERT_GT(edge, 0) << "the win never reached the fifty-move rule";
    // previousCount now holds the number of moves kept at edge - 1, the last count that still won.
    EXPECT_LT(previousCount, fresh.size()) << "the count never narrowed the choice";
    int unruledScore = 0;
    // The very position that is a draw with the rule must still be a win without it.
    kept(withFiftyMoveCount(setup, edge), false, unruledScore);
    EXPECT_EQ(unruledScore, TABLEBASE_WIN);
}

// ---------------------------------------------------------------------------------------------
// Games: both sides search with the tables, a game as a GUI plays it.

class TablebaseGame : public testing::Test {
  protected:
    Tablebases& tables = Tablebases::ofProcess();
    TransTable table;
    SearchShared shared{table, &tables};
    std::unique_ptr<Search> search = std::make_unique<Search>(shared);
    HelperPool helpers{shared};

    void SetUp() override {
        if (!TABLEBASES_BUILT_IN) GTEST_SKIP() << "built without the tablebase library";
        initBoardTables();
        table.resize(4);
        ASSERT_EQ(tables.load(TABLES), std::vector<std::string>{FOUND_ALL});
    }

    struct Outcome {
        std::string end; // "mate", "stalemate", "fifty moves" or "" when plies ran out
        // Only meaningful when end is "mate". A stalemate also puts the side that moved last here,
        // and the other endings leave it at WHITE.
        Colour winner;
        std::vector<std::string> moves;
        int longestFiftyCount;
    };

    // Plays from the FEN for at most maxPlies, each move a search of nodes nodes. After each
    // move of the checked side, check(position) is asked.
    template <typename Check>
    Outcome play(const std::string& fen, int maxPlies, Colour checkedSide, Check check) {
        Outcome outcome{"", WHITE, {}, 0};
        // One pass more than maxPlies, so that the position after the last move is also checked
        // and tested for the end of the game; that pass leaves the loop before searching.
        for (int ply = 0; ply <= maxPlies; ++ply) {
            // The position is rebuilt from the FEN and the whole move list at each ply, which
            // gives the search the game's history for repetitions and the fifty-move count.
            std::string setup = "fen " + fen;
            if (!outcome.moves.empty()) setup += " moves";
            for (const std::string& m : outcome.moves) setup += " " + m;
            search->pos = positionOf(setup);
            Position& pos = search->pos;
            outcome.longestFiftyCount = std::max(outcome.longestFiftyCount, fiftyMoveCount(pos));
            // 100 plies are fifty moves by each side. This comes before the test for mate, so a
            // mate given on the hundredth reversible ply is recorded as "fifty moves".
            if (fiftyMoveCount(pos) >= 100) {
                outcome.end = "fifty moves";
                return outcome;
            }
            if (legalMoves(pos).empty()) {
                const bool inCheck =
                    isSquareAttacked(pos, pos.otherSide(), kingSquare(pos, pos.sideToMove));
                outcome.end = inCheck ? "mate" : "stalemate";
                outcome.winner = pos.otherSide();
                return outcome;
            }
            // When the other side is to move, the checked side has just moved. Ply 0 is left out
            // because no move has been played yet. Finished games have returned above, so check
            // only sees positions with a legal move.
            if (pos.sideToMove != checkedSide && ply > 0) check(pos);
            if (ply == maxPlies) break;
            SearchLimits limits{};
            limits.nodeLimit = 20000;
            limits.tablebasePieces = tables.largestPieces();
            limits.tablebaseProbeDepth = 1;
            limits.tablebaseRule50 = 1;
            // A missed deadline fails the test but does not stop the game, which goes on with
            // whatever answer the search has.
            EXPECT_TRUE(searchWithinDeadline(*search, &helpers, limits));
            outcome.moves.push_back(text(searchAnswer(*search).best));
        }
        return outcome;
    }
};

TEST_F(TablebaseGame, RankingWinsKRvKAndKQvKRWithinTheFiftyMoveRule) {
    for (const char* fen : {"8/8/8/4k3/8/8/8/KR6 w - - 0 1", "8/8/8/8/2Q5/1K4k1/8/2r5 w - - 0 1",
                            "3k4/8/8/8/8/1r6/8/QK6 w - - 0 1"}) {
        // The check does nothing here, as only the outcome of the game counts.
        const Outcome outcome = play(fen, 200, BLACK, [](const Position&) {});
        EXPECT_EQ(outcome.end, "mate") << fen << " after " << outcome.moves.size() << " plies";
        EXPECT_EQ(outcome.winner, WHITE) << fen;
        EXPECT_LT(outcome.longestFiftyCount, 100) << fen;
    }
}

TEST_F(TablebaseGame, RankingHoldsADrawOfRookAgainstBishop) {
    // Black to move has moves that lose; every move Black plays must keep the draw.
    const std::string fen = "8/7K/8/6R1/8/5b2/2k5/8 b - - 0 1";
    const Position start = positionOf("fen " + fen);
    ASSERT_EQ(tables.probeWdl(start, true), WdlResult::Draw);
    // The root must be a draw that can be thrown away. Win is White's value after a Black move, so
    // each one counted is a losing choice; without any, holding the draw would prove nothing.
    int losing = 0;
    for (const Move move : legalMoves(start))
        if (valueAfter(tables, start, move) == WdlResult::Win) ++losing;
    ASSERT_GT(losing, 0);
    int checked = 0;
    // Called with White to move after each Black move. Black moves at ply 0, 2, 4 and so on, which
    // makes at most 40 checks in 80 plies.
    const Outcome outcome = play(fen, 80, BLACK, [&](const Position& pos) {
        ++checked;
        EXPECT_NE(tables.probeWdl(pos, true), WdlResult::Win) << "White wins after a Black move";
    });
    EXPECT_TRUE(outcome.end == "" || outcome.end == "fifty moves" || outcome.end == "stalemate")
        << outcome.end;
    // Guards against a game that ends, say by stalemate, before Black has had to find many moves.
    EXPECT_GT(checked, 10);
}

TEST_F(TablebaseGame, TheSearchProbesNoNodeWithAChess960CastlingRight) {
    // Bxd1 is Black's only capture and leaves rook against bishop; White's long right (king b1,
    // rook a1) stands in that node, and no White move below it is a capture.
    const struct {
        const char* setup;
        bool probed;
    } cases[] = {
        {"fen 4k3/8/8/8/8/1b6/8/RK1N4 b Q - 0 1", false},
        {"fen 4k3/8/8/8/8/1b6/8/RK1N4 b - - 0 1", true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(setUpPosition(search->pos, c.setup, CastlingRules::Chess960)) << c.setup;
        SearchLimits limits = depthLimit(2);
        limits.tablebasePieces = tables.largestPieces();
        limits.tablebaseProbeDepth = 1;
        limits.tablebaseRule50 = 1;
        ASSERT_TRUE(searchWithinDeadline(*search, &helpers, limits));
        EXPECT_EQ(shared.tablebaseHits.load() > 0, c.probed) << c.setup;
    }
}

// ---------------------------------------------------------------------------------------------
// Threads

TEST(TablebaseThreads, FourThreadsProbingAtOnceGetTheAnswersOfOne) {
    if (!TABLEBASES_BUILT_IN) GTEST_SKIP() << "built without the tablebase library";
    initBoardTables();
    // Positions of every loaded ending, with none of their tables mapped yet when the threads
    // start: the first probes of each table race.
    std::vector<Position> positions;
    std::mt19937 random(7);
    const char* materials[] = {"KRvK", "KQvK", "KQvKR", "KRvKB", "KBvK", "KRvKB", "KQvKR"};
    while (positions.size() < 400) {
        const std::string material = materials[positions.size() % 7];
        std::string board(64, '1');
        bool white = true;
        for (const char c : material) {
            if (c == 'v') {
                white = false;
                continue;
            }
            size_t square;
            do square = random() % 64;
            while (board[square] != '1');
            board[square] = white ? c : static_cast<char>(c + 32);
        }
        std::string placement;
        for (int rank = 0; rank < 8; ++rank)
            placement += board.substr(static_cast<size_t>(rank) * 8, 8) + (rank < 7 ? "/" : "");
        Position pos;
        if (!setUpPosition(
                pos, ("fen " + placement + (random() % 2 ? " w" : " b") + " - - 0 1").c_str()))
            continue;
        if (isSquareAttacked(pos, pos.sideToMove, kingSquare(pos, pos.otherSide()))) continue;
        positions.push_back(pos);
    }

    Tablebases& tables = Tablebases::ofProcess();
    ASSERT_EQ(tables.load(TABLES), std::vector<std::string>{FOUND_ALL});
    std::vector<std::vector<WdlResult>> answers(4, std::vector<WdlResult>(positions.size()));
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // each thread in its own order, several rounds
            std::vector<size_t> order(positions.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::mt19937 shuffler(static_cast<unsigned>(t));
            for (int round = 0; round < 5; ++round) {
                std::shuffle(order.begin(), order.end(), shuffler);
                for (const size_t i : order) answers[t][i] = tables.probeWdl(positions[i], true);
            }
        });
    for (std::thread& thread : threads) thread.join();

    // loaded afresh, and probed by one thread
    tables.load("");
    tables.load(TABLES);
    int decided = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        const WdlResult expected = tables.probeWdl(positions[i], true);
        ASSERT_NE(expected, WdlResult::Failed) << i;
        if (expected != WdlResult::Draw) ++decided;
        for (size_t t = 0; t < 4; ++t) EXPECT_EQ(answers[t][i], expected) << t << " " << i;
    }
    EXPECT_GT(decided, 100); // wins and losses, not only draws
}

} // namespace
