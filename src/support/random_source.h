// A random source an object owns, for choices that should differ between runs; the hash keys
// keep their own fixed generator.
#pragma once

#include <cstdint>

class RandomSource {
  public:
    explicit RandomSource(uint64_t seed) : state(seed) {}
    // The next 64 random bits (splitmix64: every seed gives a full-period sequence).
    uint64_t next();

  private:
    uint64_t state;
};

// A seed that differs from process to process: the system's entropy mixed with the time.
uint64_t processSeed();
