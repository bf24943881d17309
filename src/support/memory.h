// Zero-filled allocation from a heap that a test may replace, and the message of a refusal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Where blocks come from: malloc, or a heap of a test's own (one that refuses, or counts).
using Heap = void* (*)(size_t size);

// size zero bytes from the heap, or null when the heap refused them. Reports nothing: the
// caller says what the refusal means.
void* allocZeroed(uint32_t size, Heap heap = std::malloc);
// The line the engine shows when a block of size bytes was refused.
std::string refusedBlockMessage(uint32_t size);
