// Fuzz target: arbitrary bytes as a PGN file. The reader must keep every line of the input in
// its games' texts, every game it read must replay its main line legally, and writing a read
// game with annotations must give PGN that reads back with the same moves and that a second
// annotation of its own output leaves exactly as it is.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "board/hash_keys.h"
#include "board/move_generation.h"
#include "board/move_text.h"
#include "board/san.h"
#include "pgn/pgn_reader.h"
#include "pgn/pgn_writer.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_pgn: %s\n", what);
    std::fwrite(detail.data(), 1, detail.size(), stderr); // it may hold zero bytes
    std::fputc('\n', stderr);
    std::fflush(stderr);
    __builtin_trap();
}

// The input as the reader sees it: LF line ends, no byte-order mark, a line end after the last
// line.
std::string normalised(const std::string& input) {
    std::string text;
    size_t start = 0;
    bool first = true;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        first = false;
        text += line + "\n";
        start = end + 1;
    }
    return text;
}

bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

// Annotations as the analysis writes them: an evaluation on every move, and on every third a
// mistake with a better line (the first legal move that was not played).
std::vector<MoveAnnotation> annotationsOf(const PgnGame& game) {
    std::vector<MoveAnnotation> annotations(game.moves.size());
    Position walk = game.start;
    int fullmove = game.startFullmove;
    for (size_t i = 0; i < game.moves.size(); ++i) {
        annotations[i].commands.push_back({"eval", std::to_string(i % 7) + ".25"});
        if (i % 3 == 1) {
            annotations[i].commands.push_back({"wdl", "300 400 300"});
            MoveList legal;
            generateLegalMoves(walk, legal);
            for (int m = 0; m < legal.count; ++m)
                if (legal.moves[m] != game.moves[i]) {
                    annotations[i].nag = 2;
                    annotations[i].variation = sanLine(walk, &legal.moves[m], 1, fullmove);
                    break;
                }
        }
        if (walk.sideToMove == BLACK) ++fullmove;
        playGameMove(walk, game.moves[i]);
    }
    return annotations;
}

void checkGame(const PgnGame& game) {
    if (game.moves.size() != game.moveTokens.size()) fail("moves and tokens differ", game.text);
    Position walk = game.start;
    for (Move move : game.moves) {
        MoveList legal;
        generateLegalMoves(walk, legal);
        bool found = false;
        for (int m = 0; m < legal.count; ++m) found = found || legal.moves[m] == move;
        if (!found) fail("a main-line move that is not legal", game.text);
        playGameMove(walk, move);
    }
    const std::vector<PgnTag> tags{{"WhiteACPL", "1"}, {"BlackACPL", "2"}};
    const std::vector<MoveAnnotation> annotations = annotationsOf(game);
    const std::string once =
        writePgnGame(game, tags, annotations, annotatedBefore(game, "Morvek 1"));
    const std::vector<PgnGame> back = readPgnText(once);
    if (back.size() != 1) fail("the written game does not read back as one game", once);
    if (!back[0].fault.empty())
        fail(("the written game reads with a fault: " + back[0].fault).c_str(), once);
    if (back[0].moves != game.moves) fail("the written game reads back with other moves", once);
    const std::string twice =
        writePgnGame(back[0], tags, annotations, annotatedBefore(back[0], "Morvek 1"));
    if (twice != once) fail("a second annotation changes the game", once + "----\n" + twice);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initBoardTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<PgnGame> games = readPgnText(input);
    std::string texts;
    for (const PgnGame& game : games) {
        texts += game.text;
        if (game.fault.empty()) checkGame(game);
    }
    // nothing of the input is lost: what no game holds is the blank end of the input
    const std::string whole = normalised(input);
    if (whole.compare(0, texts.size(), texts) != 0 || !blank(whole.substr(texts.size())))
        fail("the games' texts are not the input", whole);
    return 0;
}
