// The single way protocol lines leave the engine.
#pragma once

// Formats one line, writes it with its line feed in one piece, and logs it in debug mode.
void sendToGui(const char* format, ...) __attribute__((format(printf, 1, 2)));
