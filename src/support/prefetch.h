// A hint to start loading memory that will be read soon; nothing on compilers without one.
#pragma once

inline void prefetchMemory(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}
