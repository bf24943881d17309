// The search's records as protocol text: "info" and "bestmove" lines.
#pragma once

#include <cstddef>

#include "board/move_text.h"
#include "search/search_report.h"
#include "support/log_book.h"

// "mate N" or "cp N".
void formatScore(const ShownScore& score, char* out, size_t size);
// Each line goes out through sendToGui, logged while debug mode is on (never for a null one).
// No "wdl" in the info lines.
constexpr int NO_WDL = -1;

// "info depth ... pv ..."; with a material count other than NO_WDL the score is followed by
// "wdl W D L", the side to move's chances at that material, before its bound as Stockfish has
// it.
void sendInfoLine(const IterationReport& report, CastlingText castling = CastlingText::KingToSquare,
                  int wdlMaterial = NO_WDL, const DebugMode* debug = nullptr);
// "info depth D seldepth S time T nodes N nps X hashfull H".
void sendProgressLine(const ProgressReport& report, const DebugMode* debug = nullptr);
// "bestmove B ponder P", "bestmove B" or, with no move, "bestmove 0000".
void sendBestMove(const SearchAnswer& answer, CastlingText castling = CastlingText::KingToSquare,
                  const DebugMode* debug = nullptr);

// Sends every report of a search as its line, from the searching thread.
class UciReports : public ReportSink {
  public:
    explicit UciReports(const DebugMode* sessionDebug = nullptr) : debug(sessionDebug) {}

    void iteration(const IterationReport& report) override;
    void currentMove(const CurrentMoveReport& report) override;
    void progress(const ProgressReport& report) override;

    // How the moves are written, in the reports and in the answer: set by the main thread
    // before a search; the reader reads it to answer "stop" once it has seen the search
    // running.
    CastlingText castlingText = CastlingText::KingToSquare;
    // The root position's material for the "wdl" of each line, NO_WDL for none: set by the
    // main thread before a search.
    int wdlMaterial = NO_WDL;
    const DebugMode* const debug; // the session's
};
