// Moves from outside the generators (the table's) are tried only where the position has them,
// so that no line or ponder move the search reports holds an en passant capture or castling the
// position does not allow.
#include "search/search_fixture.h"

#include "board/move_fit.h"

namespace {

// The root position's side moves its king once, into the board of the twin: there, with the
// same keys, the twin's en passant capture or castling is not allowed, and the table holds it.
struct StaleMoveCase {
    const char* name;
    const char* root;
    const char* rootMove;
    const char* twin;
    const char* staleMove;
};

const StaleMoveCase staleMoveCases[] = {
    // where it is allowed, the capture makes a pawn the king cannot catch
    {"en passant", "fen 8/7k/8/3pP3/8/8/8/K7 b - - 0 1", "h7h8",
     "fen 7k/8/8/3pP3/8/8/8/K7 w - d6 0 1", "e5d6"},
    {"castling", "fen 3k4/8/8/8/8/8/8/4K2R b - - 0 1", "d8e8", "fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1",
     "e1g1"},
};

// Whether each move of the line is legal after those before it, from pos.
bool lineIsLegal(Position pos, const std::vector<std::string>& line) {
    for (const std::string& moveText : line) {
        MoveList legal;
        generateLegalMoves(pos, legal);
        Move found = NO_MOVE;
        for (int i = 0; i < legal.count; ++i)
            if (text(legal.moves[i]) == moveText) found = legal.moves[i];
        if (found == NO_MOVE) return false;
        pos.stackTop->move = found;
        makeMove(pos, pos.stackTop);
        ++pos.stackTop;
    }
    return true;
}

TEST_F(SearchTest, AStoredMoveThePositionDoesNotAllowIsNeverPlayedNorReported) {
    for (const StaleMoveCase& c : staleMoveCases) {
        SCOPED_TRACE(c.name);
        Position twin;
        ASSERT_TRUE(setUpPosition(twin, c.twin));
        MoveList list;
        generateLegalMoves(twin, list);
        Move stale = NO_MOVE;
        for (int i = 0; i < list.count; ++i)
            if (text(list.moves[i]) == c.staleMove) stale = list.moves[i];
        ASSERT_NE(stale, NO_MOVE);

        table.clear();
        setUp(c.root);
        const Position root = search->pos;
        // a shallow entry: every node searches below it, taking its move first
        table.store(twin.keys, -INFINITE_SCORE, INFINITE_SCORE, 0, 0, stale);
        SearchLimits limits = depthLimit(6);
        limits.searchMoves[0] = legalMove(c.rootMove);
        limits.searchMoveCount = 1;
        go(limits);

        const auto iterations = reports.iterations();
        ASSERT_FALSE(iterations.empty());
        for (const IterationReport& report : iterations) {
            const std::vector<std::string> line = lineOf(report);
            EXPECT_TRUE(lineIsLegal(root, line)) << testing::PrintToString(line);
        }
        const SearchAnswer answer = searchAnswer(*search);
        EXPECT_EQ(text(answer.best), c.rootMove);
        EXPECT_NE(answer.ponder, stale);
        if (answer.ponder != NO_MOVE) {
            EXPECT_TRUE(lineIsLegal(root, {text(answer.best), text(answer.ponder)}));
        }
    }
}

} // namespace
