// morvek-endgames writes random endgame positions, one FEN a line, for matches from them:
// pieces placed at random for a material drawn from a list, kept when the position is legal
// and, with --quiet, has no capture and no check; with tables loaded, kept only when the
// tables give the side to move the wanted result (a win within the fifty-move rule, or a
// draw under it), and with --critical only when some move of the side to move gives that
// result away.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/hash_keys.h"
#include "board/make_move.h"
#include "board/move_generation.h"
#include "board/position_setup.h"
#include "search/tablebases.h"

namespace {

struct Settings {
    std::string path;
    std::vector<std::string> materials;
    int count = 100;
    std::string want = "any";
    unsigned seed = 1;
    bool quiet = false;
    bool critical = false;
};

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(',', start);
        if (end > start) parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

void usage() {
    std::fprintf(
        stderr,
        "usage: morvek-endgames --materials KRvK,KQvKR,... [--count N] [--seed S]\n"
        "                       [--quiet] [--path SYZYGYPATH --want win|draw [--critical]]\n");
    std::exit(2);
}

// A FEN of the material's pieces on random squares, the side named first (the one before
// 'v') white or black at random, the side to move that side; pawns off the back ranks.
std::string randomFen(const std::string& material, std::mt19937& random) {
    char board[64];
    std::memset(board, 0, sizeof board);
    const bool firstIsWhite = random() % 2 == 0;
    int side = 0; // 0 the first-named side
    for (const char c : material) {
        if (c == 'v') {
            side = 1;
            continue;
        }
        const bool white = (side == 0) == firstIsWhite;
        const char letter = static_cast<char>(white ? c : c + ('a' - 'A'));
        for (;;) {
            const int square = static_cast<int>(random() % 64);
            const int rank = square / 8;
            if (board[square] != 0 || (c == 'P' && (rank == 0 || rank == 7))) continue;
            board[square] = letter;
            break;
        }
    }
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char piece = board[rank * 8 + file];
            if (piece == 0) {
                ++empty;
                continue;
            }
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += piece;
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (rank > 0) fen += '/';
    }
    fen += firstIsWhite ? " w - - 0 1" : " b - - 0 1";
    return fen;
}

bool wanted(Position& pos, const Settings& settings, const Tablebases& tables) {
    if (isSquareAttacked(pos, pos.sideToMove, kingSquare(pos, pos.otherSide()))) return false;
    MoveList legal;
    generateLegalMoves(pos, legal);
    if (legal.count == 0) return false;
    if (settings.quiet) {
        if (isSquareAttacked(pos, pos.otherSide(), kingSquare(pos, pos.sideToMove))) return false;
        MoveList captures;
        captures.count = 0;
        generateCaptures(pos, captures);
        if (captures.count > 0) return false;
    }
    if (settings.want == "any") return true;
    const WdlResult result = tables.probeWdl(pos, true);
    if (result != (settings.want == "win" ? WdlResult::Win : WdlResult::Draw)) return false;
    if (!settings.critical) return true;
    // some move gives the result away: after it the other side wins, or no longer loses
    for (int i = 0; i < legal.count; ++i) {
        pos.stackTop->move = legal.moves[i];
        makeMove(pos, pos.stackTop);
        const WdlResult after = tables.probeWdl(pos, true);
        unmakeMove(pos, pos.stackTop);
        if (after == (settings.want == "win" ? WdlResult::Draw : WdlResult::Win)) return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    initBoardTables();
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quiet" || arg == "--critical") {
            (arg == "--quiet" ? settings.quiet : settings.critical) = true;
            continue;
        }
        if (i + 1 >= argc) usage();
        const std::string value = argv[++i];
        if (arg == "--path")
            settings.path = value;
        else if (arg == "--materials")
            settings.materials = splitCommas(value);
        else if (arg == "--count")
            settings.count = std::atoi(value.c_str());
        else if (arg == "--want")
            settings.want = value;
        else if (arg == "--seed")
            settings.seed = static_cast<unsigned>(std::atoi(value.c_str()));
        else
            usage();
    }
    if (settings.materials.empty() || (settings.want != "any" && settings.path.empty())) usage();
    Tablebases& tables = Tablebases::ofProcess();
    if (!settings.path.empty())
        for (const std::string& line : tables.load(settings.path))
            std::fprintf(stderr, "%s\n", line.c_str());

    std::mt19937 random(settings.seed);
    std::set<std::string> written;
    int tries = 0;
    while (static_cast<int>(written.size()) < settings.count) {
        if (++tries > 1000000) {
            std::fprintf(stderr, "gave up after %d tries\n", tries);
            return 1;
        }
        const std::string& material = settings.materials[random() % settings.materials.size()];
        const std::string fen = randomFen(material, random);
        Position pos;
        if (!setUpPosition(pos, ("fen " + fen).c_str())) continue;
        if (!wanted(pos, settings, tables) || !written.insert(fen).second) continue;
        std::printf("%s\n", fen.c_str());
    }
    return 0;
}
