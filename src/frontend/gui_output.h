// The single way protocol lines leave the engine.
#pragma once

// The longest line formatted in place, and the size of one read from standard input.
constexpr int TEXT_BUFFER_BYTES = 16384;

// Formats one line, writes it with its line feed in one piece, and logs it in debug mode.
void sendToGui(const char* format, ...) __attribute__((format(printf, 1, 2)));
