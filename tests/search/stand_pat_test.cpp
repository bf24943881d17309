// The stand pat, called as searchNode calls it: with the node's side to move on the board.
#include "search/search_fixture.h"

#include "search/node_search.h"

namespace {

struct StandPatCase {
    const char* name;
    const char* setup; // its side to move is the side to move at the node
    int alpha, beta;
    int balance;   // from the view of the side that has just moved
    int low, high; // the stand pat lies in [low, high]
};

const StandPatCase standPatCases[] = {
    // material alone decides when it is more than two pawns outside the window
    {"material far above beta gives beta", "startpos", -100, 100, -768, 100, 100},
    {"material far below alpha gives alpha", "startpos", -100, 100, 768, -100, -100},
    {"material just inside the margin is evaluated", "startpos", -100, 100, -611, 400, 800},
    // the start position is worth its tempo to the side to move
    {"start position", "startpos", -32001, 32001, 0, 1, 100},
    // a known ending replaces material and evaluation, from the side to move's view
    {"queen ending, strong side to move", "fen 8/8/8/3k4/8/8/8/4K2Q w - - 0 1", -100, 100, -2304,
     1500, 2304},
    {"queen ending, defender to move", "fen 8/8/8/3k4/8/8/8/4K2Q b - - 0 1", -100, 100, 2304, -2304,
     -1500},
    {"bare kings", "fen 8/8/8/3k4/8/8/8/4K3 w - - 0 1", -100, 100, 5000, 0, 0},
};

TEST_F(SearchTest, StandPatFromEndingMaterialOrEvaluation) {
    for (const StandPatCase& c : standPatCases) {
        SCOPED_TRACE(c.name);
        setUp(c.setup);
        const int score = standPat(search->pos, c.alpha, c.beta, c.balance);
        EXPECT_GE(score, c.low);
        EXPECT_LE(score, c.high);
    }
}

} // namespace
