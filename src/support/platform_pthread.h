// What the platform files of the systems with POSIX threads share (platform_pthread.cpp):
// POSIX itself and WebAssembly. Each system's own file supplies raiseThreadPriority.
#pragma once

#include <cstdint>

// The steady clock in milliseconds, truncated to 32 bits.
uint32_t steadyMilliseconds();

// Raises the priority of the calling thread one step, where the system allows it; the thread
// that startThread starts calls it first.
void raiseThreadPriority();
