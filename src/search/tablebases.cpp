#include "search/tablebases.h"

#include <algorithm>
#include <cstdio>

#include "board/castling_rights.h"
#include "board/history_draw.h"
#include "board/move_generation.h"
#include "search/tablebase_files.h"

#ifdef MORVEK_TABLEBASES
#include <tbprobe.h>
#endif

#ifdef MORVEK_TABLEBASES

namespace {

struct RankedMove {
    Move move;
    int rank;     // the library's: higher is better
    int distance; // plies to zeroing after the move; 0 when unknown
};

} // namespace

// Kept behind a pointer so that the header needs none of the library's types. rankRootMoves still
// reads it after releasing the mutex, so two such calls must not overlap.
struct Tablebases::RootScratch {
    TbRootMoves ranked;
    unsigned results[TB_MAX_MOVES];
    RankedMove moves[MAX_MOVES];
};

namespace {

// The position as the library takes it: a bit per square, a1 bit 0 and h8 bit 63, the same
// numbering as the position's own square sets.
struct BoardSets {
    uint64_t white;
    uint64_t black;
    uint64_t kings;
    uint64_t queens;
    uint64_t rooks;
    uint64_t bishops;
    uint64_t knights;
    uint64_t pawns;
    unsigned enPassant; // the square a double push just passed over, 0 for none
    bool whiteToMove;
};

BoardSets boardSets(const Position& pos) {
    BoardSets sets{};
    for (PieceCode p = KING; p <= PAWN; ++p) {
        sets.white |= pos.pieceSets[WHITE][p];
        sets.black |= pos.pieceSets[BLACK][p];
    }
    auto both = [&pos](PieceCode p) { return pos.pieceSets[WHITE][p] | pos.pieceSets[BLACK][p]; };
    sets.kings = both(KING);
    sets.queens = both(QUEEN);
    sets.rooks = both(ROOK);
    sets.bishops = both(BISHOP);
    sets.knights = both(KNIGHT);
    sets.pawns = both(PAWN);
    const Move previous = (pos.stackTop - 1)->move;
    if (isDoublePush(previous))
        sets.enPassant = static_cast<unsigned>(denseIndex(doublePushPassedSquare(previous)));
    sets.whiteToMove = pos.sideToMove == WHITE;
    return sets;
}

// The move as the library writes it: from and to squares, and the piece of a promotion.
unsigned libraryMove(Move move) {
    unsigned promotes = TB_PROMOTES_NONE;
    if (move & MOVE_PROMOTION) {
        switch (movedPiece(move)) {
        case QUEEN:
            promotes = TB_PROMOTES_QUEEN;
            break;
        case ROOK:
            promotes = TB_PROMOTES_ROOK;
            break;
        case BISHOP:
            promotes = TB_PROMOTES_BISHOP;
            break;
        default:
            promotes = TB_PROMOTES_KNIGHT;
            break;
        }
    }
    // Six bits for each square: e2 to e4 is 12 * 64 + 28 = 796. rankRootMoves compares these
    // numbers for equality, so the layout must stay the library's.
    return promotes << 12 | static_cast<unsigned>(denseIndex(moveFrom(move))) << 6 |
           static_cast<unsigned>(denseIndex(moveTo(move)));
}

} // namespace

Tablebases::Tablebases() = default;
Tablebases::~Tablebases() = default;

std::vector<std::string> Tablebases::load(const std::string& path) {
    // Held to the end, so that no probe runs while the tables are exchanged.
    std::lock_guard<std::mutex> lock(probeMutex_);
    std::vector<std::string> lines;
    path_ = path;
    // Stays 0 when the path is empty or holds no table, which keeps rankRootMoves from probing.
    largest_ = 0;
    if (!rootScratch_) rootScratch_ = std::make_unique<RootScratch>();
    if (path.empty()) {
        tb_init(""); // unloads; the library's own free leaves it unusable for a later load
        return lines;
    }
    const TablebaseFolders folders = checkTablebaseFolders(path);
    lines = folders.problems;
    if (folders.tableCount == 0) {
        tb_init("");
        lines.push_back("no tablebases found in " + path);
    } else {
        tb_init(folders.usablePath.c_str());
        // TB_LARGEST is set by tb_init, so it is read afterwards. If the library reaches 7 pieces
        // but the checked files only 5, the limit is 5.
        largest_ = std::min(static_cast<int>(TB_LARGEST), folders.largestPieces);
    }
    // the library reports an incomplete file on its own buffered output: out before our lines
    std::fflush(stdout);
    lines.push_back("found " + std::to_string(folders.tableCount) + " tablebases with up to " +
                    std::to_string(largest_) + " pieces");
    return lines;
}

WdlResult Tablebases::probeWdl(const Position& pos, bool rule50) const {
    const BoardSets b = boardSets(pos);
    unsigned result;
    {
        std::lock_guard<std::mutex> lock(probeMutex_);
        // The two zeros are the fifty-move count and the castling rights. Neither is looked up in
        // pos, so the caller must have ruled both out.
        result = tb_probe_wdl(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights,
                              b.pawns, 0, 0, b.enPassant, b.whiteToMove);
    }
    switch (result) {
    case TB_LOSS:
        return WdlResult::Loss;
    case TB_BLESSED_LOSS:
        return rule50 ? WdlResult::Draw : WdlResult::Loss;
    case TB_DRAW:
        return WdlResult::Draw;
    case TB_CURSED_WIN:
        return rule50 ? WdlResult::Draw : WdlResult::Win;
    case TB_WIN:
        return WdlResult::Win;
    // Includes the library's failure code, as for a missing table; callers must not take it for a
    // draw.
    default:
        return WdlResult::Failed;
    }
}

TablebaseRoot Tablebases::rankRootMoves(const Position& pos, bool rule50, Move* moves,
                                        int count) const {
    TablebaseRoot root;
    if (largest_ == 0 || count == 0 || pos.pieceTotal > largest_ || keepsCastlingRight(pos))
        return root;
    const BoardSets b = boardSets(pos);
    const unsigned fifty = rule50 ? static_cast<unsigned>(fiftyMoveCount(pos)) : 0;
    const bool repeated = historyHasRepeated(pos);
    TbRootMoves& ranked = rootScratch_->ranked;
    unsigned* results = rootScratch_->results;
    bool resultsKnown = false;
    {
        std::lock_guard<std::mutex> lock(probeMutex_);
        root.byDtz = tb_probe_root_dtz(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops,
                                       b.knights, b.pawns, fifty, 0, b.enPassant, b.whiteToMove,
                                       repeated, rule50, &ranked) != 0;
        if (!root.byDtz &&
            !tb_probe_root_wdl(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights,
                               b.pawns, fifty, 0, b.enPassant, b.whiteToMove, rule50, &ranked))
            return root;
        // each move's own distance, to order the moves of one rank
        if (root.byDtz)
            resultsKnown = tb_probe_root(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops,
                                         b.knights, b.pawns, fifty, 0, b.enPassant, b.whiteToMove,
                                         results) != TB_RESULT_FAILED;
    }

    RankedMove* list = rootScratch_->moves;
    for (int i = 0; i < count; ++i) {
        const unsigned wanted = libraryMove(moves[i]);
        const TbRootMove* found = nullptr;
        for (unsigned k = 0; k < ranked.size; ++k)
            if (ranked.moves[k].move == wanted) found = &ranked.moves[k];
        if (found == nullptr) return root; // a move the library does not know: no ranking
        int distance = 0;
        for (unsigned k = 0; resultsKnown && results[k] != TB_RESULT_FAILED; ++k)
            if ((TB_GET_FROM(results[k]) << 6 | TB_GET_TO(results[k]) |
                 TB_GET_PROMOTES(results[k]) << 12) == wanted)
                distance = static_cast<int>(TB_GET_DTZ(results[k]));
        list[i] = {moves[i], found->tbRank, distance};
    }
    int best = list[0].rank;
    for (int i = 1; i < count; ++i) best = std::max(best, list[i].rank);
    // The best-ranked moves to the front, a win as fast as it goes and a loss as slowly; an
    // insertion sort, stable, needs no memory of its own.
    auto before = [best](const RankedMove& x, const RankedMove& y) {
        if ((x.rank == best) != (y.rank == best)) return x.rank == best;
        if (x.rank != best) return false;
        return best > 0 ? x.distance < y.distance : best < 0 && x.distance > y.distance;
    };
    for (int i = 1; i < count; ++i) {
        const RankedMove entry = list[i];
        int j = i;
        for (; j > 0 && before(entry, list[j - 1]); --j) list[j] = list[j - 1];
        list[j] = entry;
    }
    int keptCount = 0;
    while (keptCount < count && list[keptCount].rank == best) ++keptCount;
    for (int i = 0; i < count; ++i) moves[i] = list[i].move;
    root.keptCount = keptCount;
    // with the fifty-move rule a win beyond it ranks between 1 and 899, and draws
    const int bound = rule50 ? 900 : 1;
    root.score = best >= bound ? TABLEBASE_WIN : best <= -bound ? -TABLEBASE_WIN : 0;
    return root;
}

#else // built without the library: nothing loads

// Empty but complete, so that the unique_ptr can still be destroyed.
struct Tablebases::RootScratch {};

Tablebases::Tablebases() = default;
Tablebases::~Tablebases() = default;

std::vector<std::string> Tablebases::load(const std::string& path) {
    // Only the path is remembered; largest_ stays 0.
    path_ = path;
    return {};
}

WdlResult Tablebases::probeWdl(const Position&, bool) const {
    return WdlResult::Failed;
}

TablebaseRoot Tablebases::rankRootMoves(const Position&, bool, Move*, int) const {
    return {};
}

#endif

// In either build, made at the first call and never destroyed (tablebases.h says why).
Tablebases& Tablebases::ofProcess() {
    static Tablebases& tables = *new Tablebases;
    return tables;
}
