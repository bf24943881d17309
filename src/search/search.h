// The state of one searching thread: its position and everything its search changes. Every
// searching thread has its own; the search code works on the one it is handed.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/attacks.h"
#include "board/move_generation.h"
#include "board/position.h"
#include "search/killers.h"
#include "search/scores.h"
#include "search/shared_state.h"
#include "support/platform.h"

// The stages of a node's move loop, in the order they are tried; a frame records the stage of
// the move being tried.
enum class MoveStage : int16_t {
    Null,      // the null move
    Principal, // the move of the previous iteration's line through this position
    Hash,      // the table's move
    Capture,   // captures and promotions, recaptures first
    Killer,    // quiet moves that ended nodes at this ply
    Rest,      // every other move, in generation order
};

// One frame per ply, scores in 16 bits as the search keeps them.
struct SearchFrame {
    int16_t alpha;          // lower bound of the window, raised as moves improve on it
    int16_t beta;           // upper bound of the window
    int16_t depth;          // remaining depth; 0 or less at a quiescence node
    int16_t best;           // best score so far
    int16_t balance;        // material after the move into this node, for the side that made it
    MoveStage stage;        // of the move being tried
    bool exposingKnown;     // exposing holds this node's squares; searchNode clears it
    bool checkSquaresKnown; // the same for checkSquares
    Move* parentLine;       // where this node writes its best line (indexed by absolute ply)
    // exposingSquares for the node's side to move, found at the first move that needs it: most
    // moves then skip the attack test.
    uint64_t exposing;
    // findCheckSquares for the side to move and the other side's king, found at the first plain
    // move that may be settled without making it.
    CheckSquares checkSquares;
    Move line[LINE_LENGTH]; // the best line below the move being tried, from index ply + 1
    MoveList moveList;      // the node's generated moves; tried ones overwritten with NO_MOVE
};

// One legal move of the root position.
struct RootMove {
    int32_t score; // from the root side's view, from the move's last finished search
    Move move;
    Move line[LINE_LENGTH]; // principal variation, the root move first, ended by NO_MOVE
};

// The nodes one searching thread has counted in the current search.
struct NodeCount {
    int low;  // nodes since the last time test, 0..4095
    int high; // nodes in units of 1024, grows by 4 per time test
};

class ReportSink;

// Milliseconds of a search before its first signs of life, and between two.
constexpr uint32_t PROGRESS_INTERVAL_MS = 1000;

struct Search {
    explicit Search(SearchShared& searchShared) : shared(searchShared), table(searchShared.table) {}
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    SearchShared& shared;
    TransTable& table; // shared.table, one step nearer for the probes
    // The main thread's reports go here; null sends none (bench, helpers, tests).
    ReportSink* sink = nullptr;
    // A helper never ends the search by itself: it leaves the clock and the node limit to the
    // main thread, and it reports nothing.
    bool isHelper = false;

    Position pos;
    SearchFrame frames[SEARCH_FRAMES]{}; // indexed by ply
    KillerLists killers{};
    int ply = 0;      // distance of the current node from the root, 0..62
    int selDepth = 0; // deepest ply a full-window search reached this iteration
    NodeCount nodeCount{};

    // The root of the current (or last) search; the main thread's is the one reported, also
    // after the search.
    RootMove rootMoves[MAX_MOVES]{};  // best first once rotated or sorted
    int rootMoveCount = 0;            // entries in use; 0 when no legal move
    RootMove* reportedRoot = nullptr; // the entry reported; normally rootMoves[0]
    int iterationDepth = 0;           // the current iteration, 1..62
    int easyMove = 0;                 // 1 while the best move led by more than 383 early on
    // With several lines wanted (main thread only): the lines of the last complete iteration
    // of the current (or last) search, best first, as they were reported.
    RootMove completedLines[MAX_MOVES]{};
    int completedLineCount = 0; // 0 before the first iteration completes
    int completedDepth = 0;
    int completedSelDepth = 0;
    // Main thread, with a root choice in the limits: the line picked at the last complete
    // iteration when it is not the best; the answer follows it. line[0] is NO_MOVE when none.
    RootMove chosenLine{0, NO_MOVE, {NO_MOVE}};
    // Main thread: the search time at which the next signs of life are due.
    uint32_t nextProgressMs = 0;

    // Nodes this thread has counted so far in the current (or last) search.
    int64_t threadNodes() const { return int64_t{nodeCount.high} * 1024 + nodeCount.low; }
    // Nodes of every thread in the current (or last) search, as the reports show them.
    int64_t searchedNodes() const {
        return threadNodes() + shared.helperNodes.load(std::memory_order_relaxed);
    }
    int stopIsRequested() const { return shared.stopIsRequested(); }
    // The lines the main thread finds per iteration; a helper searches for the best alone.
    int wantedLines() const {
        return isHelper || shared.limits.multiPv < 1 ? 1 : shared.limits.multiPv;
    }
};

// How a node's polls treat the clock. TimedPolls: the count's carry every 4096 nodes runs the
// tests by time, and reading the clock may suspend the program for a turn of the host's
// (CLOCK_MAY_SUSPEND). UntimedPolls count their nodes and leave the carry, the tests by time
// with it, to the next timed poll. Where the clock may suspend, the quiescence search polls
// untimed: the program then never suspends inside it, and it carries none of the bookkeeping
// that suspending needs. Elsewhere every node polls timed.
struct TimedPolls {
    static constexpr bool CARRY = true;
};
struct UntimedPolls {
    static constexpr bool CARRY = false;
};
// The polls of a node at or below the horizon whose parent polls with Polls.
template <typename Polls>
using HorizonPolls = std::conditional_t<CLOCK_MAY_SUSPEND, UntimedPolls, Polls>;

// Starts the count of a new search: the request copied, the clock started, the flags reset.
void startSearchCount(Search& s, const SearchLimits& limits);
// pollSearchLimits past its common case: the count's carry every 4096 nodes with the tests by
// time (timed polls only; a timed poll carries one block of 4096, so a backlog that untimed
// polls left is carried over the next timed ones), and the node limit.
template <typename Polls> bool pollSearchLimitsFully(Search& s);
// Sends the signs of life to the sink once the time for the next has come: the main thread's,
// between its tests of the clock. With the reports (search_report.cpp), declared here so that
// the count can call it.
void reportProgressWhenDue(Search& s);

// Counts one node; whether the search is to end (stopRequested set) after the call. Asked at
// every node, so the common case is inline.
template <typename Polls = TimedPolls> inline bool pollSearchLimits(Search& s) {
    if (s.shared.stopRequested.load(std::memory_order_acquire) != 0) return true;
    if (s.nodeCount.low < 4095 && s.shared.limits.nodeLimit == 0) {
        ++s.nodeCount.low;
        return false;
    }
    return pollSearchLimitsFully<Polls>(s);
}
// Milliseconds since the current (or last) search started; wraps harmlessly.
uint32_t searchElapsedMs(const SearchShared& shared);
