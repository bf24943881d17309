// Several lines: what the search keeps and sends when a stop cuts an iteration short.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/move_fit.h"
#include "search/search_fixture.h"

namespace {

constexpr int LINES = 3;

class MultiPvTest : public SearchTest {
  protected:
    // The lines sent after the search, as the front end asks for them before "bestmove".
    std::vector<IterationReport> finalLines() {
        reports.records.clear();
        reportFinalLines(*search);
        return reports.iterations();
    }
};

// Stopped by the node count at many points of an iteration: the final lines are numbered from
// 1, have distinct legal first moves, and the answer is line 1's; lines 2 on are lines the
// search sent complete. The search sends nothing but complete iterations.
TEST_F(MultiPvTest, ACutSearchSendsTheLinesOfItsLastCompleteIteration) {
#ifdef MORVEK_SLOW_CHECKS
    search->pos.slowChecks = false; // many searches; the lines are the point
#endif
    const char* setups[] = {
        "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "startpos moves e2e4 c7c5"};
    const int64_t nodeLimits[] = {3000, 9000, 20000, 45000, 80000, 130000};
    for (const char* setup : setups) {
        for (int64_t nodes : nodeLimits) {
            SCOPED_TRACE(std::string(setup) + " nodes " + std::to_string(nodes));
            setUp(setup);
            table.clear();
            SearchLimits limits = depthLimit(0);
            limits.nodeLimit = nodes;
            limits.multiPv = LINES;
            const std::vector<IterationReport> sent = go(limits).iterations();
            std::set<std::vector<Move>> sentLines;
            for (const IterationReport& report : sent) {
                EXPECT_EQ(report.bound, ScoreBound::Exact);
                sentLines.insert(std::vector<Move>(report.line, report.line + report.lineLength));
            }
            const std::vector<IterationReport> lines = finalLines();
            // before the first complete iteration there is line 1 alone
            const int expected = sent.empty() ? 1 : LINES;
            ASSERT_EQ(lines.size(), static_cast<size_t>(expected));
            std::set<Move> firstMoves;
            for (int i = 0; i < expected; ++i) {
                const IterationReport& line = lines[static_cast<size_t>(i)];
                EXPECT_EQ(line.multiPv, i + 1);
                ASSERT_GT(line.lineLength, 0);
                EXPECT_EQ(legalLinePrefix(search->pos, line.line, line.lineLength),
                          line.lineLength);
                firstMoves.insert(line.line[0]);
                if (i > 0) {
                    EXPECT_EQ(
                        sentLines.count(std::vector<Move>(line.line, line.line + line.lineLength)),
                        1u);
                }
            }
            EXPECT_EQ(firstMoves.size(), static_cast<size_t>(expected));
            EXPECT_EQ(searchAnswer(*search).best, lines[0].line[0]);
            EXPECT_EQ(publishedAnswer(shared).best, lines[0].line[0]);
        }
    }
}

} // namespace
