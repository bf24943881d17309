#include "search/search_report.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/move_text.h"
#include "search/node_search.h"
#include "search/root_moves.h"
#include "search/search_limits.h"
#include "search/search_output.h"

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
    if (score < -MATE_BOUND)
        std::snprintf(out, SCORE_TEXT_BYTES, "mate %d", (-MATE_SCORE - score) / 2);
    else if (score > MATE_BOUND)
        std::snprintf(out, SCORE_TEXT_BYTES, "mate %d", (INFINITE_SCORE - score) / 2);
    else
        std::snprintf(out, SCORE_TEXT_BYTES, "cp %d", score * 100 / 256);
}

void reportInfo(int kind) {
    publishBestMove();
    if (!reportsEnabled || isHelperThread) return;

    const int64_t nodes = searchedNodes();
    const uint32_t time = searchElapsedMs();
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
            length +=
                std::snprintf(lineText + length, static_cast<size_t>(LINE_TEXT_BYTES - length),
                              "%s%s", i == 0 ? " pv " : " ", moveToText(reportedRoot->line[i]));
    }

    sendSearchLine("info depth %d seldepth %d score %s time %u nodes %lld nps %lld%s",
                   iterationDepth, selDepth, scoreText, time, static_cast<long long>(nodes),
                   static_cast<long long>(nps), lineText);
}

void reportBestMove(int kind) {
    Move best = NO_MOVE;
    Move ponder = NO_MOVE;
    if (kind != 0) {
        // may run on the reader thread during a search: only the published word is read
        best = static_cast<Move>(publishedBestMove.load(std::memory_order_acquire));
    } else {
        reportInfo(0);
        answerMoves(best, ponder);
    }

    char bestText[MOVE_TEXT_BYTES];
    copyMoveText(best, bestText);
    if (bestText[0] == '\0') {
        sendSearchLine("bestmove 0000");
        return;
    }
    char ponderText[MOVE_TEXT_BYTES];
    copyMoveText(ponder, ponderText);
    if (ponderText[0] != '\0')
        sendSearchLine("bestmove %s ponder %s", bestText, ponderText);
    else
        sendSearchLine("bestmove %s", bestText);
}
