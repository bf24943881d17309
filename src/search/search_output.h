// Where the search's protocol lines go. The search formats its lines itself and hands each
// finished one to the sink the front end chose, so it needs nothing from the front end.
#pragma once

// Takes one finished line, without its line end; must be safe to call from either thread.
using LineSink = void (*)(const char* line);

// Set once at start-up, before the reader thread starts; null sends nothing (bench, tests).
extern LineSink searchOutput;

// Formats one line and hands it to the sink.
void sendSearchLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
