// What a search reports, as records: the front end turns them into protocol text, bench reads
// them as they are.
#pragma once

#include <cstdint>

#include "search/search.h"

// Which side of the window a reported score lies on: exact, or a bound the search crossed.
enum class ScoreBound { Exact, Lower, Upper };

// A score as it is shown: a mate in value moves (negative when the side to move is mated), or
// value centipawns.
struct ShownScore {
    bool mate;
    int value;
};

ShownScore shownScore(int score);

// The principal variation shows at most this many moves of the 64 a line holds.
constexpr int SHOWN_LINE_MOVES = 63;

// The state of the search at a report: the iteration, the reported root move's score and line,
// and the count of every thread so far.
struct IterationReport {
    int depth;
    int selDepth;
    int multiPv; // the line's number when several are wanted; 0 when one is
    ShownScore score;
    ScoreBound bound;
    int64_t nodes;
    bool tablebasesLoaded; // tablebaseHits is shown only then
    int64_t tablebaseHits;
    uint32_t timeMs;
    int lineLength;
    Move line[SHOWN_LINE_MOVES];
};

// The root move the search turns to, numbered from 1 in the root list.
struct CurrentMoveReport {
    Move move;
    int number;
};

// Signs of life during a long iteration: the count so far and the table's fill in permille.
struct ProgressReport {
    int depth;
    int selDepth;
    uint32_t timeMs;
    int64_t nodes;
    int hashFull;
};

// The answer: the best move and the move expected in reply, NO_MOVE for none.
struct SearchAnswer {
    Move best;
    Move ponder;
};

// Receives the main thread's reports while it searches, on the searching thread.
class ReportSink {
  public:
    virtual ~ReportSink() = default;
    virtual void iteration(const IterationReport& report) = 0;
    virtual void currentMove(const CurrentMoveReport& report) = 0;
    virtual void progress(const ProgressReport& report) = 0;
};

// The report of the search's state now, with the reported root move's score as bound.
IterationReport iterationReport(const Search& s, ScoreBound bound);
// Publishes the answer so far, then sends the report to the sink: the main thread's only.
void reportIteration(Search& s, ScoreBound bound);
// With several lines wanted, after a complete iteration: keeps the first lineCount root moves
// as the iteration's lines, publishes the answer and sends every line, best first.
void reportCompletedLines(Search& s, int lineCount);
// The report after the search: with one line wanted the line as reportIteration sends it;
// with several, the last complete iteration's lines, and when a search cut short has found a
// new best move, that one as line 1 before the others.
void reportFinalLines(Search& s);
// The answer from the search's own state, for when it has ended.
SearchAnswer searchAnswer(const Search& s);
// The best move published so far, without a ponder move; safe on any thread during a search.
SearchAnswer publishedAnswer(const SearchShared& shared);
