// The single way protocol lines leave the engine.
#pragma once

#include "support/log_book.h"

// The longest line formatted in place, and the size of one read from standard input.
constexpr int TEXT_BUFFER_BYTES = 16384;

// Formats one line, writes it with its line feed in one piece, and logs it while the session's
// debug mode is on (never for a null one).
void sendToGui(const DebugMode* debug, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The same for a command-line mode (bench, analyse), which has no session and no debug mode.
void sendModeLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
