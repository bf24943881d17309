#include "support/random_source.h"

#include <chrono>
#include <random>

uint64_t RandomSource::next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t processSeed() {
    std::random_device device;
    // some platforms give a fixed sequence from random_device: the clock tells processes apart
    const auto ticks =
        static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    return (uint64_t{device()} << 32 ^ device()) ^ ticks;
}
