// One job of "morvek analyse": its own table and search, the engine's search run on one
// position at a time.
#pragma once

#include <memory>
#include <string>

#include "board/position.h"
#include "search/search.h"
#include "search/search_limits.h"
#include "search/search_report.h"
#include "search/shared_state.h"
#include "search/trans_table.h"

// The longest better line shown for a mistake, in plies.
constexpr int VERDICT_LINE_MOVES = 12;

// The search's verdict on a position, from the side to move's view.
struct PositionVerdict {
    ShownScore score; // a mate in value moves (negative: mated), or value centipawns
    bool terminal;    // no legal move: mated when score.mate, else stalemate
    int lineLength;
    Move line[VERDICT_LINE_MOVES]; // the best line, its first move the best
};

// The verdict on a position without legal moves (mated or stalemate): true and the verdict
// then, false for a position with a move.
bool terminalVerdict(const Position& pos, PositionVerdict& verdict);

class PositionAnalyser {
  public:
    explicit PositionAnalyser(int hashMegabytes);
    // The message of a table the heap refused, "" when the table has its size; without one
    // the searches run on no table.
    const std::string& tableRefusal() const { return tableRefusal_; }

    // Searches the position within the limits on an empty table, so that the verdict depends
    // on the position and the limits alone. A position without legal moves is judged without a
    // search.
    PositionVerdict analyse(const Position& pos, const SearchLimits& limits);

  private:
    TransTable table_;
    SearchShared shared_{table_};
    std::string tableRefusal_;
};
