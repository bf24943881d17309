#include "search/move_lookup.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

struct LookupCase {
    const char* name;
    int count;                // entries in use
    std::vector<int> holding; // indexes that hold the wanted move, past the count too
    int first;                // where the look starts
    int expected;             // the index found, count for none
};

constexpr Move WANTED = 0x1234;

const LookupCase LookupCases[] = {
    {"empty list", 0, {0}, 0, 0},
    {"only entry", 1, {0}, 0, 0},
    {"last of a full group", 8, {7}, 0, 7},
    {"first of the second group", 9, {8}, 0, 8},
    {"match past the count is none", 9, {9, 12}, 0, 9},
    {"first of two matches", 20, {5, 13}, 0, 5},
    {"start skips an earlier match", 20, {5, 13}, 6, 13},
    {"start inside a group", 20, {10}, 9, 10},
    {"start past the match", 20, {3}, 4, 20},
    {"no match", 33, {}, 0, 33},
    {"last entry of a long list", MAX_MOVES - 1, {MAX_MOVES - 2}, 0, MAX_MOVES - 2},
};

class MoveLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(MoveLookup, BothFormsFindTheFirstMatchWithinTheCount) {
    const LookupCase& c = GetParam();
    MoveList list{};
    // The words around the wanted one differ from it in a single bit each, so a compare that
    // looks at part of a word would match them.
    for (int i = 0; i < MAX_MOVES; ++i) list.moves[i] = WANTED ^ (1u << (i % 24));
    for (int index : c.holding) list.moves[index] = WANTED;
    list.count = c.count;
    EXPECT_EQ(findMovePlain(list, c.first, WANTED), c.expected);
#if defined(__GNUC__) || defined(__clang__)
    EXPECT_EQ(findMoveVector(list, c.first, WANTED), c.expected);
#endif
    EXPECT_EQ(findMove(list, c.first, WANTED), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveLookup, testing::ValuesIn(LookupCases),
                         [](const testing::TestParamInfo<LookupCase>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace
