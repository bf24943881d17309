// Byte-string helpers shared by both threads; bytes are compared exactly, case included.
#pragma once

// Input lines up to 1 MiB are taken whole; longer ones are dropped. Every buffer that holds a
// command's text has room for this many bytes and a terminator.
constexpr int MAX_LINE_BYTES = 1 << 20;

// First occurrence of pattern in text, or null; an empty pattern gives text itself.
const char* findText(const char* text, const char* pattern);
char* findText(char* text, const char* pattern);
// Replaces every occurrence in one left-to-right pass and gives their count. The replacement
// is no longer than the pattern, so the text never grows.
int replaceAll(char* text, const char* pattern, const char* replacement);
// Removes leading and trailing blanks (byte 32 only).
void trimSpaces(char* text);

// The two texts are equal when ASCII letter case is ignored (command words).
bool equalsIgnoringCase(const char* a, const char* b);
// The decimal number at the start of text as atoi reads it (blanks skipped, optional sign,
// digits up to the first other byte, 0 without digits), saturated to the int range.
int readDecimal(const char* text);
