// "morvek analyse" through the real binary: annotated games on standard output, messages on
// standard error, and the exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/hash_keys.h"
#include "pgn/pgn_reader.h"
#include "protocol/engine_process.h"
#include "support/temporary_directory.h"

namespace {

// Generous: sanitizer builds on a loaded machine are slow, and a hang must still fail.
constexpr int RUN_MS = 120000;

const std::string GAMES = MORVEK_TEST_DATA "/analyse_games.pgn";

struct Outcome {
    int exitCode;
    std::string out;
    std::string error;
};

// Runs "morvek analyse" with the arguments; input, when given, is sent to standard input.
Outcome analyse(const std::vector<std::string>& arguments, const std::string* input = nullptr) {
    std::vector<std::string> words{"analyse"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    EngineProcess engine("", words);
    if (input != nullptr) {
        engine.sendRaw(*input);
        engine.closeInput();
    }
    Outcome outcome{0, "", ""};
    while (auto line = engine.readLine(RUN_MS)) outcome.out += *line + "\n";
    outcome.exitCode = engine.waitExit(RUN_MS);
    outcome.error = std::regex_replace(engine.errorText(), std::regex("\r\n"), "\n");
    return outcome;
}

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The token texts that follow the main-line move number ply (from 0) up to the next one.
std::string afterMove(const PgnGame& game, size_t ply) {
    std::string text;
    const size_t end =
        ply + 1 < game.moveTokens.size() ? game.moveTokens[ply + 1] : game.tokens.size();
    for (size_t i = game.moveTokens[ply] + 1; i < end; ++i) text += game.tokens[i].text + " ";
    return text;
}

TEST(Analyse, TheMoveIntoMateIsABlunderAndTheFileReadsBackWithTheSameMoves) {
    initBoardTables();
    const Outcome run = analyse({"--depth", "6", "--jobs", "3", GAMES});
    EXPECT_EQ(run.exitCode, 3) << run.error; // one game could not be read
    const std::vector<PgnGame> input = readPgnText(fileText(GAMES));
    const std::vector<PgnGame> output = readPgnText(run.out);
    ASSERT_EQ(output.size(), input.size()) << run.out;
    for (size_t i = 0; i < input.size(); ++i) {
        EXPECT_EQ(output[i].fault.empty(), input[i].fault.empty()) << i;
        EXPECT_EQ(output[i].moves, input[i].moves) << i;
        for (const PgnTag& tag : input[i].tags) EXPECT_EQ(output[i].tag(tag.name), tag.value);
    }

    const PgnGame& fool = output[0];
    EXPECT_NE(afterMove(fool, 2).find("$4"), std::string::npos) << afterMove(fool, 2);
    EXPECT_NE(afterMove(fool, 2).find("$4 { [%eval #-1] } ( 2."), std::string::npos);
    EXPECT_NE(afterMove(fool, 2).find("( 2."), std::string::npos) << "a better line";
    EXPECT_EQ(fool.tag("WhiteBlunders"), "1");
    EXPECT_EQ(fool.tag("BlackBlunders"), "0");
    EXPECT_NE(fool.tag("WhiteACPL"), "");

    // Every move of a read game has its evaluation, in the one comment it has; the comments
    // and variations stay.
    const PgnGame& clocks = output[1];
    for (size_t ply = 0; ply < clocks.moves.size(); ++ply) {
        const std::string after = afterMove(clocks, ply);
        EXPECT_NE(after.find("{ [%eval "), std::string::npos) << after; // first in the comment
        EXPECT_EQ(after.find("[%eval "), after.rfind("[%eval ")) << after;
        EXPECT_EQ(after.find('{'), after.rfind('{')) << after;
    }
    EXPECT_NE(afterMove(clocks, 0).find(" [%clk 0:03:00] }"), std::string::npos);
    EXPECT_NE(afterMove(clocks, 2).find("$1 { [%eval"), std::string::npos);
    EXPECT_NE(afterMove(clocks, 2).find("( 2. Bc4 Nf6 )"), std::string::npos);
    EXPECT_NE(afterMove(clocks, 5).find(" a side remark }"), std::string::npos);

    // The broken game: as it was, and named on standard error with its line and move.
    EXPECT_NE(run.out.find(input[2].text), std::string::npos);
    EXPECT_NE(run.error.find("game 3"), std::string::npos) << run.error;
    EXPECT_NE(run.error.find("line 24: 3. Bb6 is an illegal move"), std::string::npos) << run.error;
    // no progress line: standard error is a pipe here
    EXPECT_EQ(run.error.find("positions/s"), std::string::npos) << run.error;
}

TEST(Analyse, TheNumberOfJobsDoesNotChangeTheOutput) {
    const Outcome one = analyse({"--depth", "5", "--jobs", "1", GAMES});
    const Outcome eight = analyse({"--depth", "5", "--jobs", "8", GAMES});
    EXPECT_EQ(one.exitCode, 3);
    EXPECT_EQ(eight.exitCode, 3);
    EXPECT_NE(one.out, "");
    EXPECT_EQ(one.out, eight.out);
}

TEST(Analyse, StandardInputAndShardsGiveTheSameGames) {
    initBoardTables();
    const std::string text = fileText(GAMES);
    const Outcome whole = analyse({"--depth", "3", "-"}, &text);
    EXPECT_EQ(whole.out, analyse({"--depth", "3", GAMES}).out);
    // The shards are contiguous blocks: joined in order they are the whole output, from a
    // file and from standard input alike, also with more shards than games.
    for (int count : {2, 3, 7}) {
        std::string joined;
        std::string joinedFromInput;
        for (int k = 1; k <= count; ++k) {
            const std::string shard = std::to_string(k) + "/" + std::to_string(count);
            joined += analyse({"--depth", "3", "--shard", shard, GAMES}).out;
            joinedFromInput += analyse({"--depth", "3", "--shard", shard, "-"}, &text).out;
        }
        EXPECT_EQ(joined, whole.out) << count;
        EXPECT_EQ(joinedFromInput, whole.out) << count;
    }
    // 5 games in 2 shards: 2 and 3
    EXPECT_EQ(readPgnText(analyse({"--depth", "3", "--shard", "1/2", GAMES}).out).size(), 2u);
}

TEST(Analyse, ItsOwnOutputAnalysedAgainIsTheSame) {
    initBoardTables();
    const std::string input = fileText(MORVEK_TEST_DATA "/annotated_games.pgn");
    const Outcome once = analyse({"--depth", "4", "-"}, &input);
    ASSERT_EQ(once.exitCode, 0) << once.error;
    const Outcome twice = analyse({"--depth", "4", "-"}, &once.out);
    EXPECT_EQ(twice.out, once.out);

    // What was not the engine's stays: comments, clocks, NAGs, variations, the annotator.
    std::string flat = once.out;
    for (char& c : flat)
        if (c == '\n') c = ' ';
    for (const char* kept :
         {"A game with remarks of its own.", "[%clk 0:04:58]", "$1", "$5", "$14", "the main move }",
          "(2. c3 { the Alapin } d5)", "Najdorf the most popular }",
          "after the lines } (6. Be3 e5 (6... e6) 7. Nb3)", "[Annotator \"a club trainer\"]",
          "Inaccuracy. Nf3 was best. }", "(2. Nf3 Nc6)", "opposition }", "(51. Ke4 Ke6)", "c5?!",
          "g6??"})
        EXPECT_NE(flat.find(kept), std::string::npos) << kept << "\n" << once.out;

    // At another depth: still one evaluation and at most one mark per move, and the tags once.
    const Outcome again = analyse({"--depth", "2", "-"}, &once.out);
    ASSERT_EQ(again.exitCode, 0) << again.error;
    const std::vector<PgnGame> games = readPgnText(again.out);
    const std::vector<PgnGame> original = readPgnText(input);
    ASSERT_EQ(games.size(), original.size());
    for (size_t g = 0; g < games.size(); ++g) {
        EXPECT_EQ(games[g].moves, original[g].moves);
        size_t annotators = 0;
        for (const PgnTag& tag : games[g].tags) annotators += tag.name == "Annotator" ? 1 : 0;
        EXPECT_EQ(annotators, 1u);
        for (size_t ply = 0; ply < games[g].moves.size(); ++ply) {
            const std::string after = afterMove(games[g], ply);
            EXPECT_EQ(after.find("[%eval"), after.rfind("[%eval")) << after;
            int marks = 0;
            for (const char* mark : {"$2 ", "$4 ", "$6 "})
                marks += after.find(mark) != std::string::npos ? 1 : 0;
            EXPECT_LE(marks, 1) << after;
        }
    }
    EXPECT_EQ(readPgnText(once.out).size(), original.size());
}

TEST(Analyse, OutputGoesToAFileOnlyWhenComplete) {
    const std::filesystem::path directory = makeTemporaryDirectory("morvek-output-");
    ASSERT_FALSE(directory.empty());
    const std::string file = (directory / "games.annotated.pgn").string();
    const Outcome run = analyse({"--depth", "3", "--output", file, GAMES});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(fileText(file), analyse({"--depth", "3", GAMES}).out);
    // nothing else is left beside it
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
    // a file that cannot be made: an error, no output
    const Outcome refused =
        analyse({"--depth", "3", "--output", (directory / "no/such/dir.pgn").string(), GAMES});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.error.find("cannot write"), std::string::npos) << refused.error;
    std::filesystem::remove_all(directory);
}

TEST(Analyse, ProgressLinesCountThePositions) {
    const Outcome run = analyse({"--depth", "2", "--jobs", "2", "--progress", GAMES});
    EXPECT_EQ(run.exitCode, 3);
    std::istringstream lines(run.error);
    std::string line;
    unsigned long long searched = 0;
    unsigned long long known = 0;
    int progressLines = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("progress ", 0) != 0) continue;
        unsigned long long s = 0;
        unsigned long long k = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "progress %llu %llu", &s, &k), 2) << line;
        EXPECT_EQ(s, searched + 1) << line; // one line per position, in order
        EXPECT_LE(s, k);
        EXPECT_GE(k, known);
        searched = s;
        known = k;
        ++progressLines;
    }
    // 4 read games of 4, 10, 4 and 3 moves: 5 + 11 + 5 + 4 positions
    EXPECT_EQ(progressLines, 25) << run.error;
    EXPECT_EQ(known, 25u);
    // without the option: no such line
    EXPECT_EQ(analyse({"--depth", "2", GAMES}).error.find("progress"), std::string::npos);
}

TEST(Analyse, OpeningNamesComeFromTheEcoFile) {
    initBoardTables();
    const Outcome run =
        analyse({"--depth", "2", "--eco", MORVEK_TEST_DATA "/eco_sample.pgn", GAMES});
    EXPECT_EQ(run.exitCode, 3);
    const std::vector<PgnGame> games = readPgnText(run.out);
    ASSERT_EQ(games.size(), 5u);
    EXPECT_EQ(games[0].tag("ECO"), ""); // 1. f3: no name in the sample
    EXPECT_EQ(games[1].tag("ECO"), "C60");
    EXPECT_EQ(games[1].tag("Opening"), "Ruy Lopez (Spanish opening)");
    EXPECT_EQ(games[3].tag("ECO"), ""); // from a position
    // a second run names nothing again
    const Outcome again =
        analyse({"--depth", "2", "--eco", MORVEK_TEST_DATA "/eco_sample.pgn", "-"}, &run.out);
    EXPECT_EQ(again.out, run.out);
    // without names, no such tag
    EXPECT_EQ(analyse({"--depth", "2", "--no-eco", GAMES}).out.find("[ECO "), std::string::npos);
    for (const std::string& bad : {std::string("/nonexistent/eco.pgn"), GAMES}) {
        const Outcome refused = analyse({"--depth", "2", "--eco", bad, GAMES});
        EXPECT_EQ(refused.exitCode, 1) << bad;
        EXPECT_NE(refused.error.find("cannot read the opening names in " + bad), std::string::npos)
            << refused.error;
        EXPECT_EQ(refused.out, "");
    }
}

TEST(Analyse, GraphsAreWrittenPerGame) {
    const std::filesystem::path directory = makeTemporaryDirectory("morvek-graphs-");
    ASSERT_FALSE(directory.empty());
    const Outcome run = analyse({"--depth", "3", "--graph", directory.string(), GAMES});
    EXPECT_EQ(run.exitCode, 3);
    const std::string svg = fileText((directory / "game-000001.svg").string());
    EXPECT_EQ(svg.rfind("<svg", 0), 0u) << svg;
    EXPECT_NE(svg.find("Careless - Quick, 0-1"), std::string::npos);
    EXPECT_NE(svg.find("<circle"), std::string::npos); // the blunder
    EXPECT_NE(fileText((directory / "game-000002.svg").string()).find("Lichess &quot;User&quot;"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(directory / "game-000003.svg")); // not read
    std::filesystem::remove_all(directory);
}

TEST(Analyse, JudgeEvalsJudgesTheGivenScoresAndNamesAMoveWithoutOne) {
    initBoardTables();
    // as a site exports a game with its analysis, the marks stripped; the second game has a
    // move without a score
    const std::string input =
        "[Event \"a\"]\n[Result \"0-1\"]\n\n"
        "1. e4 { [%eval 0.18] [%clk 0:05:00] } 1... e5 { [%eval 0.25] } 2. Bc4 { [%eval 0.10] }\n"
        "2... Nc6 { [%eval 0.15] } 3. Qh5 { [%eval -0.30] } 3... g6 { [%eval -0.40] }\n"
        "4. Qf3 { [%eval -0.35] } 4... Nf6 { [%eval -0.30] } 5. g4 { [%eval -2.80] }\n"
        "5... Nd4 { [%eval #-4] } 0-1\n\n"
        "[Event \"b\"]\n\n1. d4 { [%eval 0.20] } 1... d5 2. c4 { [%eval 0.30] } *\n\n";
    const Outcome run = analyse({"--judge-evals", "-"}, &input);
    EXPECT_EQ(run.exitCode, 3) << run.error;
    const std::vector<PgnGame> output = readPgnText(run.out);
    ASSERT_EQ(output.size(), 2u) << run.out;
    const PgnGame& judged = output[0];
    // 3. Qh5: 0.15 -> -0.30, a drop of 0.082: none; 5. g4: -0.30 -> -2.80, 0.419: a blunder;
    // 5... Nd4: from -2.80 for White into Black's mate: no mark for Black
    EXPECT_EQ(afterMove(judged, 4).find("$"), std::string::npos) << afterMove(judged, 4);
    EXPECT_NE(afterMove(judged, 8).find("$4"), std::string::npos) << afterMove(judged, 8);
    EXPECT_EQ(afterMove(judged, 9).find("$"), std::string::npos) << afterMove(judged, 9);
    EXPECT_NE(afterMove(judged, 9).find("[%eval #-4]"), std::string::npos);
    // the scores are the given ones, and no engine line: nothing was searched
    EXPECT_NE(afterMove(judged, 8).find("[%eval -2.80]"), std::string::npos);
    EXPECT_EQ(afterMove(judged, 8).find("("), std::string::npos);
    EXPECT_EQ(judged.tag("WhiteBlunders"), "1");
    EXPECT_EQ(judged.tag("BlackBlunders"), "0");
    EXPECT_NE(judged.tag("WhiteAccuracy"), "");
    EXPECT_NE(judged.tag("BlackAccuracy"), "");
    EXPECT_LT(std::stod(judged.tag("WhiteAccuracy")), std::stod(judged.tag("BlackAccuracy")));
    // the game with a move without a score: as it was, named with its move
    EXPECT_EQ(output[1].tag("WhiteAccuracy"), "");
    EXPECT_NE(run.error.find("game 2 (from line 9) is written out unchanged: line 11: 1... d5 "
                             "has no [%eval] to judge"),
              std::string::npos)
        << run.error;
}

// --wdl: the model's chances for White right after each evaluation; the moves, marks and
// evaluations are those of the run without it, which has none.
TEST(Analyse, WdlFollowsEachEvaluationWhenAsked) {
    initBoardTables();
    const Outcome plain = analyse({"--depth", "4", GAMES});
    const Outcome run = analyse({"--depth", "4", "--wdl", GAMES});
    EXPECT_EQ(run.exitCode, 3) << run.error;
    EXPECT_EQ(plain.out.find("%wdl"), std::string::npos);
    const std::vector<PgnGame> with = readPgnText(run.out);
    const std::vector<PgnGame> without = readPgnText(plain.out);
    ASSERT_EQ(with.size(), without.size());
    const std::regex pair("\\[%eval #?(-?)[0-9.]+\\] \\[%wdl (\\d+) (\\d+) (\\d+)\\]");
    int moves = 0;
    for (size_t g = 0; g < with.size(); ++g) {
        if (!with[g].fault.empty()) continue;
        ASSERT_EQ(with[g].moves, without[g].moves);
        for (size_t ply = 0; ply < with[g].moves.size(); ++ply) {
            // a comment's line breaks are layout
            const std::regex blanks("\\s+");
            const std::string text = std::regex_replace(afterMove(with[g], ply), blanks, " ");
            const std::string before = std::regex_replace(afterMove(without[g], ply), blanks, " ");
            std::smatch match;
            if (before.find("[%eval ") == std::string::npos) {
                // the mating move: no evaluation, the mated side has lost
                EXPECT_NE(text.find("[%wdl "), std::string::npos) << text;
                continue;
            }
            ++moves;
            ASSERT_TRUE(std::regex_search(text, match, pair)) << text;
            const int win = std::stoi(match[2]);
            const int loss = std::stoi(match[4]);
            EXPECT_EQ(win + std::stoi(match[3]) + loss, 1000) << text;
            // White's view, as the evaluation
            if (match[1] == "-") {
                EXPECT_LE(win, loss) << text;
            }
            // the rest of the text is the same
            EXPECT_EQ(std::regex_replace(text, std::regex(" \\[%wdl \\d+ \\d+ \\d+\\]"), ""),
                      before);
        }
    }
    EXPECT_GT(moves, 10);
    // Fool's mate: White is mated, whatever the model says of a score
    EXPECT_NE(afterMove(with[0], 2).find("{ [%eval #-1] [%wdl 0 0 1000] }"), std::string::npos)
        << afterMove(with[0], 2);
    EXPECT_NE(afterMove(with[0], 3).find("{ [%wdl 0 0 1000] }"), std::string::npos)
        << afterMove(with[0], 3);

    // analysed again, with or without --wdl, the chances are replaced, not added
    const Outcome twice = analyse({"--depth", "4", "--wdl", "-"}, &run.out);
    EXPECT_EQ(twice.out, run.out);
    const Outcome plainAgain = analyse({"--depth", "4", "-"}, &run.out);
    EXPECT_EQ(plainAgain.out, plain.out);
}

TEST(Analyse, BadArgumentsAndAMissingFileAreRefusedClearly) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
        int exitCode;
    };
    const Case cases[] = {
        {{"--depth", "0", GAMES}, "--depth takes a whole number from 1 to 62", 2},
        {{"--depth", "deep", GAMES}, "not \"deep\"", 2},
        {{"--nodes", "-5", GAMES}, "--nodes", 2},
        {{"--jobs", "0", GAMES}, "--jobs", 2},
        {{"--hash", "5000", GAMES}, "--hash", 2},
        {{"--shard", "3/2", GAMES}, "--shard takes K/N", 2},
        {{"--shard", "1", GAMES}, "--shard takes K/N", 2},
        {{"--depth"}, "--depth needs a value", 2},
        {{"--wdl=yes", GAMES}, "--wdl takes no value", 2},
        {{"--colour", "red", GAMES}, "unknown option --colour", 2},
        {{"--judge-evals", "--depth", "8", GAMES}, "--judge-evals searches nothing", 2},
        {{}, "no input", 2},
        {{GAMES, GAMES}, "more than one input", 2},
        {{"/nonexistent/games.pgn"}, "cannot open /nonexistent/games.pgn", 1},
    };
    for (const Case& c : cases) {
        const Outcome run = analyse(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_NE(run.error.find(c.message), std::string::npos) << run.error;
        EXPECT_EQ(run.out, "") << c.message;
    }
}

} // namespace
