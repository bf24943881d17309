/*
 * Pins down the results of the text helpers at their edges: overlapping matches, empty strings,
 * letter case and numbers too large for an int. replaceAll and trimSpaces change the caller's
 * buffer in place, so their tests work on writable arrays. findText, equalsIgnoringCase and
 * readDecimal are checked by their return values alone.
 */
#include "support/text_utils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <string>

namespace {

struct ReplaceCase {
    const char* name;
    const char* text;
    const char* pattern;
    const char* replacement;
    int count;
    const char* result;
};

// Matches are taken from left to right and the replacement is not searched again. In "aaaaa" the
// pairs at 0 and 2 each become one a and the last a stays, which gives "aaa" and a count of 2.
const ReplaceCase replaceCases[] = {
    {"three line feeds lose one pair", "a\n\n\nb", "\n\n", "\n", 1, "a\n\nb"},
    {"absent pattern changes nothing", "a\nb", "\n\n", "\n", 0, "a\nb"},
    {"same length in place", "abcabc", "b", "X", 2, "aXcaXc"},
    {"shrinking at the end", "ab  ", "  ", " ", 1, "ab "},
    {"occurrences do not overlap", "aaaaa", "aa", "a", 2, "aaa"},
    {"empty replacement deletes", "-a-b-", "-", "", 3, "ab"},
    {"whole text replaced", "&H", "&H", "09", 1, "09"},
};

class ReplaceAllTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, ReplacesEveryOccurrenceInOnePass) {
    const ReplaceCase& c = GetParam();
    char buffer[64];
    // The text and its terminating null must fit the 64 bytes, also for cases added later.
    std::strcpy(buffer, c.text);
    EXPECT_EQ(replaceAll(buffer, c.pattern, c.replacement), c.count);
    EXPECT_STREQ(buffer, c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAllTest, testing::ValuesIn(replaceCases),
                         [](const auto& caseInfo) {
                             std::string name = caseInfo.param.name;
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must still differ after the change. The cast keeps
                             // isalnum defined for negative char values.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// One pass over three line feeds turns the first two into one, which forms a new pair with the
// third. A caller that wants no pair left must therefore call until the count is 0.
TEST(ReplaceAll, RepeatingUntilZeroLeavesNoDoubleLineFeed) {
    char buffer[] = "a\n\n\nb";
    EXPECT_EQ(replaceAll(buffer, "\n\n", "\n"), 1);
    EXPECT_STREQ(buffer, "a\n\nb");
    EXPECT_EQ(replaceAll(buffer, "\n\n", "\n"), 1);
    EXPECT_STREQ(buffer, "a\nb");
    EXPECT_EQ(replaceAll(buffer, "\n\n", "\n"), 0);
}

// Only the space character counts as blank: a tab or carriage return stays and also shields spaces
// further in. Text of nothing but spaces becomes empty.
TEST(TrimSpaces, RemovesOnlyLeadingAndTrailingBlanks) {
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"  a b  ", "a b"}, {"   ", ""},    {"", ""},         {"x", "x"},
        {"\ta ", "\ta"},    {" \t ", "\t"}, {"a  b", "a  b"}, {"a\r ", "a\r"},
    };
    for (const auto& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.text);
        trimSpaces(buffer);
        EXPECT_STREQ(buffer, c.trimmed) << "text \"" << c.text << "\"";
    }
}

TEST(FindText, EmptyPatternGivesTheTextAndAbsentGivesNull) {
    const char* text = "go wtime 100";
    EXPECT_EQ(findText(text, ""), text);
    // Compares pointers, not characters: the match starts after the three characters of "go ".
    EXPECT_EQ(findText(text, "wtime "), text + 3);
    EXPECT_EQ(findText(text, "btime "), nullptr);
    EXPECT_EQ(findText(text, "WTIME"), nullptr);
}

TEST(EqualsIgnoringCase, ComparesWholeWords) {
    EXPECT_TRUE(equalsIgnoringCase("IsReady", "isready"));
    EXPECT_TRUE(equalsIgnoringCase("UCI", "uci"));
    EXPECT_TRUE(equalsIgnoringCase("", ""));
    EXPECT_FALSE(equalsIgnoringCase("uc", "uci"));
    EXPECT_FALSE(equalsIgnoringCase("ucinewgame", "uci"));
    EXPECT_FALSE(equalsIgnoringCase("", "go"));
    // These two characters differ by 0x20, just as a capital and its small letter do, so folding
    // by that bit alone would wrongly match them.
    EXPECT_FALSE(equalsIgnoringCase("g[", "g{")); // only letters fold
}

// Leading blanks and one sign are accepted, reading stops at the first other character, and no
// digits give 0. Values beyond int end at INT_MAX or INT_MIN, where atoi itself promises nothing.
TEST(ReadDecimal, ReadsLikeAtoiAndSaturates) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"64", 64},
        {"  -5x", -5},
        {"+7 ", 7},
        {"abc", 0},
        {"", 0},
        {"12ab34", 12},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(readDecimal(c.text), c.value) << c.text;
}

} // namespace
