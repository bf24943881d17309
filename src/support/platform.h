// The few operating-system services the front end needs; a port replaces platform_posix.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

// Blocking read from standard input: bytes read, 0 at the end of input, -1 on failure.
int readStandardInput(char* buffer, int capacity);
// Writes the bytes to standard output at once, whole.
void writeStandardOutput(const char* bytes, size_t length);
// Starts a detached thread running entry(parameter), with its priority raised if allowed.
void startThread(int (*entry)(void*), void* parameter);
void sleepMilliseconds(int milliseconds);
// A monotonic millisecond counter, truncated to 32 bits.
uint32_t tickCount();
