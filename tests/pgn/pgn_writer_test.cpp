#include "pgn/pgn_writer.h"

#include <sstream>

#include "board/board_test_support.h"

namespace {

const char* const GAME = "[Event \"club\"]\n[WhiteACPL \"old\"]\n\n"
                         "1. e4 $1 {kept} e5 ; a remark to the end of the line\n"
                         "% an escape line\n"
                         "2. Nf3 (2. Bc4 Nf6) Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 "
                         "d6 8. c3 O-O 9. h3 Nb8 10. d4 Nbd7\n";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

TEST(PgnWriter, AddsTheAnnotationsAndKeepsEverythingItRead) {
    initBoardTables();
    const PgnGame game = readPgnText(GAME).at(0);
    ASSERT_EQ(game.fault, "");
    std::vector<MoveAnnotation> annotations(game.moves.size());
    annotations[0] = {0, "[%eval 0.30]", ""};
    annotations[1] = {2, "[%eval 1.10]", "1... c5 2. Nf3"}; // after "; a remark"
    annotations[3] = {4, "", "2... d6"};                    // before the input's own variation
    const std::string text =
        writePgnGame(game, {{"WhiteACPL", "12"}, {"BlackACPL", "3"}}, annotations);

    const PgnGame back = readPgnText(text).at(0);
    ASSERT_EQ(back.fault, "") << text;
    EXPECT_EQ(back.moves, game.moves) << text;
    EXPECT_EQ(back.tag("Event"), "club");
    EXPECT_EQ(back.tag("WhiteACPL"), "12");
    EXPECT_EQ(back.tag("BlackACPL"), "3");
    ASSERT_EQ(back.tags.size(), 3u); // replaced in place, not repeated
    EXPECT_EQ(back.tags[1].name, "WhiteACPL");

    // every token of the input, in its order, among the written ones
    size_t next = 0;
    for (const PgnToken& token : back.tokens)
        if (next < game.tokens.size() && token.text == game.tokens[next].text) ++next;
    EXPECT_EQ(next, game.tokens.size()) << text;

    auto after = [&](size_t ply) {
        std::string words;
        for (size_t i = back.moveTokens[ply] + 1;
             i < (ply + 1 < back.moveTokens.size() ? back.moveTokens[ply + 1] : back.tokens.size());
             ++i)
            words += back.tokens[i].text + " ";
        return words;
    };
    EXPECT_EQ(after(0), "$1 {[%eval 0.30]} {kept} ");
    EXPECT_EQ(after(1), "$2 {[%eval 1.10]} ; a remark to the end of the line ( 1... c5 2. Nf3 ) "
                        "% an escape line 2. ");
    EXPECT_EQ(after(3), "$4 ( 2... d6 ) 3. ");

    for (const std::string& line : linesOf(text)) EXPECT_LE(line.size(), 79u) << line;
}

TEST(PgnWriter, AGameWithoutAResultGetsItsTagsOrAStar) {
    initBoardTables();
    const std::string withTag =
        writePgnGame(readPgnText("[Result \"1-0\"]\n\n1. e4\n").at(0), {}, {});
    EXPECT_EQ(withTag, "[Result \"1-0\"]\n\n1. e4 1-0\n\n");
    const std::string without = writePgnGame(readPgnText("1. e4 e5\n").at(0), {}, {});
    EXPECT_EQ(without, "\n1. e4 e5 *\n\n");
}

} // namespace
