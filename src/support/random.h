// A repeatable pseudo-random generator: the C standard's sample generator, the same on every
// system, so that the hash keys it fills, and with them node counts, agree across machines.
#pragma once

#include <cstdint>

class SampleRandom {
  public:
    // The C standard's first seed is 1.
    explicit SampleRandom(uint32_t seed = 1) : state_(seed) {}
    // An int from low to high, both included.
    int randomInRange(int low, int high);

  private:
    uint32_t state_;
};
