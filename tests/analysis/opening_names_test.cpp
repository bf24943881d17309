/*
 * Checks which ECO, Opening and Variation tags a game gets from a table of opening names.
 * sampleNames fills an OpeningNames from a small PGN file, where read returns an empty text on
 * success and a message on failure. The tests then parse short PGN texts and compare the result of
 * tagsFor, or feed read inputs that hold no names and expect the message.
 */
#include "analysis/opening_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/hash_keys.h"

namespace {

// A failed read is reported with EXPECT because gtest's ASSERT macros return void and do not
// compile in a function with a result.
OpeningNames sampleNames() {
    initBoardTables();
    OpeningNames names;
    std::ifstream file(MORVEK_TEST_DATA "/eco_sample.pgn", std::ios::binary);
    EXPECT_EQ(names.read(file), "");
    return names;
}

TEST(OpeningNames, TheLongestMatchNamesTheGameAlsoByTransposition) {
    const OpeningNames names = sampleNames();
    EXPECT_EQ(names.size(), 8u); // the leading comment is no entry
    struct Case {
        const char* movetext;
        const char* eco; // "" for none
        const char* variation;
    };
    // The first two games share the gap at 3... a6: the first is still matched beyond it (C68),
    // the second falls back to the entry before it (C60).
    const Case cases[] = {
        {"1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 dxc6 *", "C68", "exchange variation"},
        {"1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 *", "C60", ""}, // 3... a6 has no entry
        {"1. e4 e5 *", "C20", ""},
        {"1. Nf3 Nc6 2. e4 e5 3. Bc4 *", "C44", ""}, // 1. e4 e5 2. Nf3 Nc6 in another order
        {"1. Nf3 Nf6 2. g3 g6 *", "A05", "King's Indian attack"},
        {"1. e4 e5 2. Nf3 Nc6 3. d4 exd4 4. Nxd4 *", "C45", ""}, // two entries: the first
        {"1. d4 d5 *", "", ""},
        {"1. e4 c5 *", "", ""}, // 1. e4 alone is no entry
    };
    for (const Case& c : cases) {
        const PgnGame game = readPgnText(c.movetext).at(0);
        ASSERT_EQ(game.fault, "");
        const std::vector<PgnTag> tags = names.tagsFor(game);
        // Leaves before tags[0] is read, since the list is empty here.
        if (*c.eco == 0) {
            EXPECT_TRUE(tags.empty()) << c.movetext;
            continue;
        }
        ASSERT_GE(tags.size(), 2u) << c.movetext;
        EXPECT_EQ(tags[0].name, "ECO");
        EXPECT_EQ(tags[0].value, c.eco) << c.movetext;
        EXPECT_EQ(tags[1].name, "Opening");
        // An empty variation must leave the tag out, not write it with an empty value.
        EXPECT_EQ(tags.size(), *c.variation == 0 ? 2u : 3u) << c.movetext;
        if (tags.size() == 3) {
            EXPECT_EQ(tags[2].name, "Variation");
            EXPECT_EQ(tags[2].value, c.variation);
        }
    }
}

TEST(OpeningNames, AGameThatHasANameOrASetUpStartGetsNone) {
    const OpeningNames names = sampleNames();
    const char* const games[] = {
        "[ECO \"B00\"]\n\n1. e4 e5 *\n",
        "[Opening \"mine\"]\n\n1. e4 e5 *\n",
        // one game over two lines: the brackets keep the pieces one literal
        ("[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n"
         "[Variant \"Chess960\"]\n\n1. e4 e5 *\n"),
    };
    // Without these tags 1. e4 e5 gets C20 in the test above, so the tags alone explain the empty
    // result.
    for (const char* text : games) EXPECT_TRUE(names.tagsFor(readPgnText(text).at(0)).empty());
}

TEST(OpeningNames, AFileWithoutNamesIsRefused) {
    initBoardTables();
    const char* const texts[] = {"", "{ only a comment }\n", "[Event \"x\"]\n\n1. e4 *\n"};
    for (const char* text : texts) {
        OpeningNames names;
        std::istringstream in(text);
        EXPECT_NE(names.read(in), "") << text;
    }
}

} // namespace
