// Zero-filled allocation that reports its own failure, and the one-line message sink.
#pragma once

#include <cstddef>
#include <cstdint>

extern char messageText[82]; // the last message formatted by reportMessage

// Takes each message of reportMessage as one line without its line feed; null keeps the
// message in messageText only. It starts as a plain write to standard output, and the engine
// points it at the front end's output, so that the line leaves the way every other line does.
extern void (*messageSink)(const char* line);

// The heap behind allocZeroed: malloc, replaced only by tests that need a refusing heap.
extern void* (*heapAllocate)(size_t size);

// size zero bytes from the heap, or null after reporting the failure through messageSink.
void* allocZeroed(uint32_t size);
void reportMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
