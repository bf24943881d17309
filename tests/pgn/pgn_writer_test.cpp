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

MoveAnnotation evaluated(const std::string& eval, int nag = 0, const std::string& line = "") {
    return MoveAnnotation{nag, {{"eval", eval}}, line};
}

// The token texts after main-line move ply up to the next main-line move, line breaks as
// blanks.
std::string after(const PgnGame& game, size_t ply) {
    std::string words;
    const size_t end =
        ply + 1 < game.moveTokens.size() ? game.moveTokens[ply + 1] : game.tokens.size();
    for (size_t i = game.moveTokens[ply] + 1; i < end; ++i) words += game.tokens[i].text + " ";
    for (char& c : words)
        if (c == '\n') c = ' ';
    return words;
}

TEST(PgnWriter, OneCommentPerMoveAfterItsNagsAndTheLineAfterTheComment) {
    initBoardTables();
    const PgnGame game = readPgnText(GAME).at(0);
    ASSERT_EQ(game.fault, "");
    std::vector<MoveAnnotation> annotations(game.moves.size());
    annotations[0] = evaluated("0.30");
    annotations[0].commands.push_back({"wdl", "300 500 200"});
    annotations[1] = evaluated("1.10", 2, "1... c5 2. Nf3");
    annotations[2] = MoveAnnotation{4, {}, "2. d4"}; // before the input's own variation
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

    EXPECT_EQ(after(back, 0), "$1 { [%eval 0.30] [%wdl 300 500 200] kept } ");
    // the ';' comment joins the move's comment; the escape line stays after the variation
    EXPECT_EQ(after(back, 1),
              "$2 { [%eval 1.10] a remark to the end of the line } ( 1... c5 2. Nf3 ) "
              "% an escape line 2. ");
    EXPECT_EQ(after(back, 2), "$4 ( 2. d4 ) ( 2. Bc4 Nf6 ) 2... "); // Black's number again
    EXPECT_EQ(after(back, 3), "3. ");
    for (const std::string& line : linesOf(text)) EXPECT_LE(line.size(), 79u) << line;
}

// The input's [%eval] and [%wdl], its mark NAGs and, in a game annotated before, the better
// line of a marked move are replaced; what else the move had stays.
TEST(PgnWriter, ASecondAnnotationReplacesItsOwnAndKeepsTheRest) {
    initBoardTables();
    struct Case {
        const char* movetext;
        bool annotatedBefore;
        MoveAnnotation annotation;
        const char* written; // after 1. e4
    };
    const Case cases[] = {
        // an earlier evaluation, in a comment of its own or in the move's comment
        {"1. e4 {[%eval 0.20]} {[%clk 0:01:00] good} e5 *", false, evaluated("0.35"),
         "{ [%eval 0.35] [%clk 0:01:00] good } "},
        {"1. e4 { [%eval\n0.20] [%wdl 1 2 997] } e5 *", false, evaluated("0.35"),
         "{ [%eval 0.35] } "},
        // a mark is replaced, other NAGs stay; a NAG after a comment comes before it
        {"1. e4 $6 {x} $14 e5 *", false, evaluated("0.35", 2, "1. d4"),
         "$2 $14 { [%eval 0.35] x } ( 1. d4 ) 1... "},
        {"1. e4 $2 $1 e5 *", false, evaluated("0.35"), "$1 { [%eval 0.35] } "},
        // the earlier better line of a marked move goes in a game annotated before...
        {"1. e4 $4 {[%eval -3.00]} (1. d4 d5) (1. c4) e5 *", true, evaluated("0.35", 6, "1. Nf3"),
         "$6 { [%eval 0.35] } ( 1. Nf3 ) ( 1. c4 ) 1... "},
        // ...but not in another game, nor without its mark, nor when it is not the move's
        {"1. e4 $4 {[%eval -3.00]} (1. d4 d5) e5 *", false, evaluated("0.35"),
         "{ [%eval 0.35] } ( 1. d4 d5 ) 1... "},
        {"1. e4 {[%eval -3.00]} (1. d4 d5) e5 *", true, evaluated("0.35"),
         "{ [%eval 0.35] } ( 1. d4 d5 ) 1... "},
        {"1. e4 $4 {[%eval -3.00]} (2. d4 d5) e5 *", true, evaluated("0.35"),
         "{ [%eval 0.35] } ( 2. d4 d5 ) 1... "},
        // a comment after the move's variations joins its comment too
        {"1. e4 (1. d4) {after} (1. c4) e5 *", false, evaluated("0.35"),
         "{ [%eval 0.35] after } ( 1. d4 ) ( 1. c4 ) 1... "},
        // found by the fuzzer: a command begun in one comment and ended in the next is one
        // once they are written as one comment
        {"1. e4 {[%cal a} {b]} e5 *", false, evaluated("0.35"), "{ [%eval 0.35] [%cal a b] } "},
        {"1. e4 {[%eval a} {b]} e5 *", false, evaluated("0.35"), "{ [%eval 0.35] } "},
        // a ';' comment with a brace cannot join the comment
        {"1. e4 ; a } b\ne5 *", false, evaluated("0.35"), "{ [%eval 0.35] } ; a } b "},
        // a mating move has no evaluation: its comment stays
        {"1. e4 {a   b\nc} e5 *", false, MoveAnnotation{}, "{ a b c } "},
    };
    for (const Case& c : cases) {
        const PgnGame game = readPgnText(c.movetext).at(0);
        ASSERT_EQ(game.fault, "") << c.movetext;
        const std::string text = writePgnGame(game, {}, {c.annotation}, c.annotatedBefore);
        const PgnGame back = readPgnText(text).at(0);
        ASSERT_EQ(back.fault, "") << text;
        EXPECT_EQ(back.moves, game.moves) << text;
        EXPECT_EQ(after(back, 0), c.written) << c.movetext;
        // and once more with its own output: nothing changes
        EXPECT_EQ(writePgnGame(back, {}, {c.annotation}, true), text) << c.movetext;
    }
}

TEST(PgnWriter, AGameIsAnnotatedBeforeWhenItCarriesTheAnnotatorOrItsFigures) {
    initBoardTables();
    struct Case {
        const char* tags;
        bool before;
    };
    const Case cases[] = {
        {"[Annotator \"Morvek 4.25\"]", true},
        {"[Annotator \"Morvek\"]", true},
        {"[Annotator \"Morvekian\"]", false},
        {"[Annotator \"lichess.org\"]", false},
        {"[Annotator \"lichess.org\"]\n[WhiteACPL \"12\"]", true},
        {"[Event \"x\"]", false},
    };
    for (const Case& c : cases) {
        const PgnGame game = readPgnText(std::string(c.tags) + "\n\n1. e4 *\n").at(0);
        EXPECT_EQ(annotatedBefore(game, "Morvek 4.26"), c.before) << c.tags;
    }
}

TEST(PgnWriter, AGameWithoutAResultGetsItsTagsOrAStar) {
    initBoardTables();
    const std::string withTag =
        writePgnGame(readPgnText("[Result \"1-0\"]\n\n1. e4\n").at(0), {}, {});
    EXPECT_EQ(withTag, "[Result \"1-0\"]\n\n1. e4 1-0\n\n");
    const std::string without = writePgnGame(readPgnText("1. e4 e5\n").at(0), {}, {});
    EXPECT_EQ(without, "\n1. e4 e5 *\n\n");
    // found by the fuzzer: what follows the result stays on its line, else it would start
    // the next game
    const std::string tail = std::string(70, 'x');
    const std::string after = writePgnGame(
        readPgnText("1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O 1-0 {" + tail + "} ; " + tail)
            .at(0),
        {}, {});
    EXPECT_EQ(readPgnText(after).size(), 1u) << after;
    EXPECT_NE(after.find("1-0 { " + tail + " } ; " + tail + "\n"), std::string::npos) << after;
    // found by the fuzzer: "2-0" after the moves reads as a move number and a move
    const std::string bogus =
        writePgnGame(readPgnText("[Result \"2-0\"]\n\n1. e4\n").at(0), {}, {});
    EXPECT_EQ(bogus, "[Result \"2-0\"]\n\n1. e4 *\n\n");
}

TEST(PgnWriter, NewGamesFromTheirMoves) {
    initBoardTables();
    const std::string start =
        writeNewPgnGame({{"Event", "m"}, {"Result", "1-0"}}, "startpos", {"f3", "e5", "g4", "Qh4#"},
                        "Black mates, and a } brace", "0-1");
    EXPECT_EQ(start, "[Event \"m\"]\n[Result \"1-0\"]\n\n1. f3 e5 2. g4 Qh4# { Black mates, "
                     "and a ) brace } 0-1\n\n");
    const std::string fen = "8/5k2/8/8/8/8/5PK1/8 b - - 0 40";
    const std::string ending =
        writeNewPgnGame({{"FEN", fen}}, "fen " + fen, {"Kg6", "Kg3", "Kf5"}, "", "*");
    EXPECT_EQ(ending, "[FEN \"" + fen + "\"]\n\n40... Kg6 41. Kg3 Kf5 *\n\n");
    const PgnGame back = readPgnText(ending).at(0);
    EXPECT_EQ(back.fault, "");
    EXPECT_EQ(back.moves.size(), 3u);

    // a long game breaks its lines before 80 columns, a move number on its move's line
    std::vector<std::string> moves;
    for (int i = 0; i < 30; ++i) {
        moves.push_back(i % 4 < 2 ? (i % 2 == 0 ? "Nf3" : "Nf6") : (i % 2 == 0 ? "Ng1" : "Ng8"));
    }
    const std::string shuffle = writeNewPgnGame({}, "startpos", moves, "", "1/2-1/2");
    for (const std::string& line : linesOf(shuffle)) {
        EXPECT_LE(line.size(), 79u) << line;
        if (!line.empty()) {
            EXPECT_NE(line.back(), '.') << line;
        }
    }
    EXPECT_EQ(readPgnText(shuffle).at(0).moves.size(), 30u);
}

} // namespace
