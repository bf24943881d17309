/*
 * Builds the root move list, narrows it, sorts it and reads the answer off it. Generation comes
 * first, because the tablebase ranking and the helpers' use of its result only filter the list
 * already there. A filter that matches nothing leaves the list as it was, so a position with legal
 * moves keeps at least one. The answer comes from the recorded lines, and the main thread
 * publishes it as one atomic value.
 */
#include "search/root_moves.h"

#include <algorithm>

#include "board/make_move.h"
#include "board/move_fit.h"

static void clearLine(Move* line) {
    std::fill(line, line + LINE_LENGTH, NO_MOVE);
}

// "searchmoves": only the named moves stay at the root, in generation order; when none of them
// is among the legal moves, all stay.
static void keepOnlySearchMoves(Search& s) {
    const SearchLimits& limits = s.shared.limits;
    if (limits.searchMoveCount == 0) return;
    const Move* named = limits.searchMoves;
    const Move* namedEnd = named + limits.searchMoveCount;
    int kept = 0;
    for (int i = 0; i < s.rootMoveCount; ++i)
        if (std::find(named, namedEnd, s.rootMoves[i].move) != namedEnd)
            s.rootMoves[kept++] = s.rootMoves[i];
    // With kept at 0 no entry was overwritten, so the full list is still intact.
    if (kept > 0) s.rootMoveCount = kept;
}

int materialBalance(const Position& pos) {
    const int us = pos.sideToMove;
    const int them = pos.otherSide();
    int balance = 0;
    for (PieceCode piece = QUEEN; piece <= PAWN; ++piece)
        balance += PieceValue[piece] * (pos.pieceCount[us][piece] - pos.pieceCount[them][piece]);
    return balance;
}

void generateRootMoves(Search& s) {
    MoveList& list = s.frames[0].moveList;
    generateLegalMoves(s.pos, list);
    s.rootMoveCount = list.count;
    for (int i = 0; i < list.count; ++i) {
        RootMove& entry = s.rootMoves[i];
        entry.score = 0;
        entry.move = list.moves[i];
        clearLine(entry.line);
    }
    keepOnlySearchMoves(s);
    // Entry 0 is reset even without a legal move, since reportedRoot may point at it and must find
    // NO_MOVE there.
    if (s.rootMoveCount == 0) {
        s.rootMoves[0].score = 0;
        clearLine(s.rootMoves[0].line);
    }
}

void keepOnlyRootMoves(Search& s, const Move* moves, int count) {
    // Gathered in a copy, because the wanted order can differ from the list's and writing in place
    // would overwrite entries still needed. The named moves must not repeat, or an entry would be
    // kept twice.
    RootMove kept[MAX_MOVES];
    int keptCount = 0;
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < s.rootMoveCount; ++i)
            if (s.rootMoves[i].move == moves[k]) kept[keptCount++] = s.rootMoves[i];
    if (keptCount == 0) return;
    std::copy(kept, kept + keptCount, s.rootMoves);
    s.rootMoveCount = keptCount;
}

void rankRootByTablebases(Search& s) {
    SearchShared& shared = s.shared;
    shared.rootInTablebase = false;
    const SearchLimits& limits = shared.limits;
    if (limits.tablebasePieces == 0 || shared.tablebases == nullptr || s.rootMoveCount == 0 ||
        s.pos.pieceTotal > limits.tablebasePieces)
        return;
    Move* moves = shared.tablebaseRootMoves;
    for (int i = 0; i < s.rootMoveCount; ++i) moves[i] = s.rootMoves[i].move;
    const TablebaseRoot root = shared.tablebases->rankRootMoves(s.pos, limits.tablebaseRule50 != 0,
                                                                moves, s.rootMoveCount);
    if (root.keptCount == 0) return;
    // Counts a hit for each move ranked, so it must run before the list shrinks.
    shared.tablebaseHits.fetch_add(s.rootMoveCount, std::memory_order_relaxed);
    shared.rootInTablebase = true;
    shared.tablebaseRootScore = root.score;
    shared.tablebaseRootMoveCount = root.keptCount;
    keepOnlyRootMoves(s, moves, root.keptCount);
}

// Each pass ends at the last exchange of the one before, as everything after it is in order.
// Scores 10, 30, 20 become 30, 20, 10 in the first pass; the second exchanges nothing and ends the
// sort. The strict comparison keeps equal scores in their order.
void sortRootMoves(Search& s, int first, int last) {
    RootMove* rootMoves = s.rootMoves;
    int bound = last;
    while (bound > first) {
        int lastExchange = -1;
        for (int k = first; k < bound; ++k) {
            if (rootMoves[k + 1].score > rootMoves[k].score) {
                std::swap(rootMoves[k], rootMoves[k + 1]);
                lastExchange = k;
            }
        }
        if (lastExchange <= first) break;
        bound = lastExchange;
    }
}

void answerMoves(const Search& s, Move& best, Move& ponder) {
    best = NO_MOVE;
    ponder = NO_MOVE;
    // a picked line stands for the best one while it is picked
    const RootMove* reported =
        (s.chosenLine.line[0] & NO_MOVE) == 0 ? &s.chosenLine : s.reportedRoot;
    if (reported == nullptr) return;
    if ((reported->line[0] & NO_MOVE) == 0) {
        best = reported->line[0];
        // The ponder move is given only if both moves can be played in turn from the root.
        if (legalLinePrefix(s.pos, reported->line, 2) == 2) ponder = reported->line[1];
    } else if (s.rootMoveCount > 0) {
        // no line recorded yet: the first root move rather than no move at all
        best = s.rootMoves[0].move;
    }
}

void publishBestMove(Search& s) {
    if (s.isHelper) return; // the answer is the main thread's
    Move best;
    Move ponder;
    answerMoves(s, best, ponder);
    // Best in the low half, ponder in the high half: one store, so a reader never pairs moves of
    // two different answers.
    s.shared.publishedBestMove.store(best | (static_cast<uint64_t>(ponder) << 32),
                                     std::memory_order_release);
}
