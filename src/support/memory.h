// Zero-filled allocation that reports its own failure, and the one-line message sink.
#pragma once

#include <cstddef>
#include <cstdint>

extern char messageText[82];  // the last message formatted by reportMessage
extern char messageToConsole; // while not 0, reportMessage writes to standard output

// The heap behind allocZeroed: malloc, replaced only by tests that need a refusing heap.
extern void* (*heapAllocate)(size_t size);

// size zero bytes from the heap, or null after reporting the failure on standard output.
void* allocZeroed(uint32_t size);
void reportMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
