/*
 * Compares the limits built straight from analyse's options with those that the parsed words of a
 * "go" command lead to, field by field.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "frontend/analyse_options.h"
#include "frontend/go_command.h"
#include "frontend/time_control.h"

namespace {

// A tuple gives equality and a readable failure in one go; a field of SearchLimits missing from
// this list is not compared.
auto limitFields(const SearchLimits& limits) {
    return std::make_tuple(limits.timeLimitMs, limits.infinite, limits.clockLimited,
                           limits.depthLimit, limits.moveTimeMs, limits.nodeLimit, limits.threads);
}

// analyse's limits are those of a "go" with the same words on one thread and no clock.
TEST(AnalyseLimits, AreTheLimitsOfAGoWithTheSameWords) {
    // Zero means the option was not given; with all three at zero the default node count applies.
    const struct {
        int depth;
        int64_t nodes;
        int moveTimeMs;
        std::string words;
    } cases[] = {
        {0, 0, 0, "nodes " + std::to_string(DEFAULT_ANALYSE_NODES)},
        {7, 0, 0, "depth 7"},
        {MAX_PLY, 0, 0, "depth " + std::to_string(MAX_PLY)},
        {0, 1, 0, "nodes 1"},
        {0, INT64_MAX, 0, "nodes " + std::to_string(INT64_MAX)},
        {0, 0, 86400000, "movetime 86400000"},
        {5, 20000, 300, "depth 5 movetime 300 nodes 20000"},
    };
    for (const auto& c : cases) {
        AnalyseOptions options;
        options.depth = c.depth;
        options.nodes = c.nodes;
        options.moveTimeMs = c.moveTimeMs;
        OptionValues engineOptions;
        // Without this the "go" side could allow for move overhead, which analyse's options do not
        // have.
        engineOptions.moveOverheadMs = 0;
        SearchLimits go{};
        setGoLimits(readGoCommand(c.words.c_str()), WHITE, engineOptions, go);
        // The words name no thread count, so the one thread expected of analyse is set by hand.
        go.threads = 1;
        EXPECT_EQ(limitFields(analyseLimits(options)), limitFields(go)) << c.words;
    }
}

} // namespace
