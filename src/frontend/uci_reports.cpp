/*
 * Formats the search's records as protocol lines and passes each to sendToGui. In the info line
 * the optional parts are built first, each as a string that is either empty or brings its own
 * leading blank, so one format string serves every combination. UciReports adds its stored
 * notation, material and debug pointer to the records it receives and leaves the formatting to the
 * free functions, except for the short currmove line.
 */
#include "frontend/uci_reports.h"

#include <cstdio>
#include <string>

#include "analysis/win_draw_loss.h"
#include "board/move_text.h"
#include "frontend/gui_output.h"

void formatScore(const ShownScore& score, char* out, size_t size) {
    std::snprintf(out, size, "%s %d", score.mate ? "mate" : "cp", score.value);
}

void sendInfoLine(const IterationReport& report, CastlingText castling, int wdlMaterial,
                  const DebugMode* debug) {
    // Whole nodes per millisecond, then times 1000: 12345 nodes in 10 ms give 1234 * 1000 =
    // 1234000. A time of 0 ms reports 0 instead of dividing by zero.
    const int64_t nps = report.timeMs != 0 ? report.nodes / report.timeMs * 1000 : 0;
    char score[64];
    formatScore(report.score, score, sizeof score);
    std::string wdl;
    if (wdlMaterial != NO_WDL) wdl = " wdl " + wdlText(winDrawLoss(report.score, wdlMaterial));
    const char* bound = report.bound == ScoreBound::Upper   ? " upperbound"
                        : report.bound == ScoreBound::Lower ? " lowerbound"
                                                            : "";
    std::string line;
    // The keyword comes with the first move, so an empty line of moves leaves "pv" out altogether.
    for (int i = 0; i < report.lineLength; ++i) {
        line += i == 0 ? " pv " : " ";
        line += moveToText(report.line[i], castling).text;
    }
    char number[32] = "";
    if (report.multiPv > 0) std::snprintf(number, sizeof number, " multipv %d", report.multiPv);
    char hits[32] = "";
    if (report.tablebasesLoaded)
        std::snprintf(hits, sizeof hits, " tbhits %lld",
                      static_cast<long long>(report.tablebaseHits));
    sendToGui(debug, "info depth %d seldepth %d%s score %s%s%s time %u nodes %lld nps %lld%s%s",
              report.depth, report.selDepth, number, score, wdl.c_str(), bound, report.timeMs,
              static_cast<long long>(report.nodes), static_cast<long long>(nps), hits,
              line.c_str());
}

void sendProgressLine(const ProgressReport& report, const DebugMode* debug) {
    const int64_t nps = report.timeMs != 0 ? report.nodes / report.timeMs * 1000 : 0;
    sendToGui(debug, "info depth %d seldepth %d time %u nodes %lld nps %lld hashfull %d",
              report.depth, report.selDepth, report.timeMs, static_cast<long long>(report.nodes),
              static_cast<long long>(nps), report.hashFull);
}

void sendBestMove(const SearchAnswer& answer, CastlingText castling, const DebugMode* debug) {
    const MoveText best = moveToText(answer.best, castling);
    // An empty text stands for no move. The ponder move is then not looked at, and further down an
    // empty ponder text drops only the "ponder" part.
    if (best.text[0] == '\0') {
        sendToGui(debug, "bestmove 0000");
        return;
    }
    const MoveText ponder = moveToText(answer.ponder, castling);
    if (ponder.text[0] != '\0')
        sendToGui(debug, "bestmove %s ponder %s", best.text, ponder.text);
    else
        sendToGui(debug, "bestmove %s", best.text);
}

void UciReports::iteration(const IterationReport& report) {
    sendInfoLine(report, castlingText, wdlMaterial, debug);
}

void UciReports::currentMove(const CurrentMoveReport& report) {
    // The temporary MoveText lives until the whole call has returned, so its text can be passed on
    // directly.
    sendToGui(debug, "info currmove %s currmovenumber %d",
              moveToText(report.move, castlingText).text, report.number);
}

void UciReports::progress(const ProgressReport& report) {
    sendProgressLine(report, debug);
}
