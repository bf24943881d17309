#include "search/search_report.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/move_text.h"
#include "frontend/frontend_state.h"
#include "frontend/gui_output.h"
#include "support/platform.h"
#include "search/node_search.h"
#include "search/search_driver.h"

int reportsEnabled = 1;

namespace {

constexpr int SCORE_TEXT_BYTES = 64;
constexpr int LINE_TEXT_BYTES = 16384;
// The principal variation shows at most this many moves of the 64 a line holds.
constexpr int SHOWN_LINE_MOVES = 63;
// Longest move text ("e7e8q") and its terminator.
constexpr int MOVE_TEXT_BYTES = 8;

void copyMoveText(Move move, char* out) {
    std::snprintf(out, MOVE_TEXT_BYTES, "%s", moveToText(move));
}

} // namespace

void formatScore(int score, char* out) {
    if (score < -31000)
        std::snprintf(out, SCORE_TEXT_BYTES, "mate %d", (-MATE_SCORE - score) / 2);
    else if (score > 31000)
        std::snprintf(out, SCORE_TEXT_BYTES, "mate %d", (INFINITE_SCORE - score) / 2);
    else
        std::snprintf(out, SCORE_TEXT_BYTES, "cp %d", score * 100 / 256);
}

void reportInfo(int kind) {
    publishBestMove();
    if (!reportsEnabled) return;

    const int64_t nodes =
        static_cast<int64_t>(searchLimits.nodeCountHigh) * 1024 + searchLimits.nodeCountLow;
    const uint32_t time = tickCount() - searchLimits.startTick;
    const int64_t nps = time != 0 ? nodes / time * 1000 : 0;

    char scoreText[SCORE_TEXT_BYTES + 16];
    formatScore(reportedRoot != nullptr ? reportedRoot->score : 0, scoreText);
    if (kind == -1) std::strcat(scoreText, " upperbound");
    if (kind == 1) std::strcat(scoreText, " lowerbound");

    char lineText[LINE_TEXT_BYTES];
    int length = 0;
    lineText[0] = '\0';
    if (reportedRoot != nullptr) {
        for (int i = 0; i < SHOWN_LINE_MOVES && (reportedRoot->line[i] & NO_MOVE) == 0; ++i)
            length += std::snprintf(lineText + length, LINE_TEXT_BYTES - length, "%s%s",
                                    i == 0 ? " pv " : " ", moveToText(reportedRoot->line[i]));
    }

    sendToGui("info depth %d seldepth %d score %s time %u nodes %lld nps %lld%s", iterationDepth,
              selDepth, scoreText, time, static_cast<long long>(nodes), static_cast<long long>(nps),
              lineText);
}

void reportBestMove(int kind) {
    Move best = NO_MOVE;
    Move ponder = NO_MOVE;
    if (kind != 0) {
        // may run on the reader thread during a search: only the published word is read
        best = static_cast<Move>(publishedBestMove.load(std::memory_order_acquire));
    } else {
        reportInfo(0);
        if (reportedRoot != nullptr && (reportedRoot->line[0] & NO_MOVE) == 0) {
            best = reportedRoot->line[0];
            ponder = reportedRoot->line[1];
        } else if (reportedRoot != nullptr && rootMoveCount > 0) {
            // no line recorded yet: the first root move rather than no move at all
            best = rootMoves[0].move;
        }
    }

    char bestText[MOVE_TEXT_BYTES];
    copyMoveText(best, bestText);
    if (bestText[0] == '\0') {
        sendToGui("bestmove 0000");
        return;
    }
    char ponderText[MOVE_TEXT_BYTES];
    copyMoveText(ponder, ponderText);
    if (ponderText[0] != '\0')
        sendToGui("bestmove %s ponder %s", bestText, ponderText);
    else
        sendToGui("bestmove %s", bestText);
}
