// Syzygy endgame tables through the Fathom library: loading them, ranking the root moves by
// their distance to zeroing, and the win-draw-loss probes of the search. Only tablebases.cpp
// sees the library.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/position.h"
#include "eval/evaluation.h"
#include "search/scores.h"

// Built with the library: otherwise nothing loads and the engine offers no tablebase option.
#ifdef MORVEK_TABLEBASES
constexpr bool TABLEBASES_BUILT_IN = true;
#else
constexpr bool TABLEBASES_BUILT_IN = false;
#endif

// A position the tables show won for the side to move, ply plies below the root, scores
// TABLEBASE_WIN - ply: above every static score, below every mate, higher for a shorter path.
constexpr int TABLEBASE_WIN = 30900;
static_assert(TABLEBASE_WIN - MAX_PLY > STATIC_SCORE_LIMIT && TABLEBASE_WIN < MATE_BOUND);

enum class WdlResult { Failed, Loss, Draw, Win };

// The root moves the tables keep: those of the best rank, best first.
struct TablebaseRoot {
    int keptCount = 0;  // 0 when the tables could not rank every move
    int score = 0;      // the root's value as shown: TABLEBASE_WIN, 0 or -TABLEBASE_WIN
    bool byDtz = false; // ranked by distance to zeroing; false: by win-draw-loss alone
};

// The library holds one set of tables for the whole process: it loads them, maps them and
// probes them through functions of its own, with no handle to tell two sets apart. So a process
// has exactly one Tablebases object, ofProcess(), which every engine in the process shares, and
// the lock that serialises the library is static: it guards that process-wide state.
class Tablebases {
  public:
    // The process's one object, made at the first call. Never destroyed: a search on another
    // thread may still probe while the process exits.
    static Tablebases& ofProcess();
    Tablebases(const Tablebases&) = delete;
    Tablebases& operator=(const Tablebases&) = delete;

    // Main thread, no search running: loads the tables of path (folders separated by
    // TABLEBASE_PATH_SEPARATOR), replacing those loaded before; an empty path unloads them.
    // Returns the lines to tell the GUI.
    std::vector<std::string> load(const std::string& path);
    // The path last loaded.
    const std::string& loadedPath() const { return path_; }
    // Pieces of the largest loaded table; 0 when none is loaded.
    int largestPieces() const { return largest_; }

    // The win-draw-loss value for the side to move of a position with no castling right and
    // a fifty-move count of zero; with rule50 the wins and losses the fifty-move rule turns
    // into draws are draws. Safe from every thread.
    WdlResult probeWdl(const Position& pos, bool rule50) const;

    // Main thread: ranks moves[0..count), the legal root moves (or the searched ones), by the
    // tables and moves those of the best rank to the front, the shortest win (the longest
    // loss) first. The fifty-move count and the repetitions come from the position's history;
    // with rule50 off the count is ignored.
    TablebaseRoot rankRootMoves(const Position& pos, bool rule50, Move* moves, int count) const;

  private:
    Tablebases();
    ~Tablebases();

    // The library's tables are loaded and probed by one thread at a time: Debian builds it
    // without its own locks, and it maps each table at its first probe.
    static inline std::mutex probeMutex_;
    // The root ranking's space, made at the first load: too large for the stack.
    struct RootScratch;
    std::unique_ptr<RootScratch> rootScratch_;
    std::string path_;
    int largest_ = 0;
};
