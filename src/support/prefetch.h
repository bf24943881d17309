// A hint to start loading memory that will be read soon; nothing on compilers without one.
#pragma once

// Always inlined, as every caller of it must be: a compiler may find a function that only
// prefetches free of effects and drop the calls it has not inlined.
#if defined(__GNUC__) || defined(__clang__)
#define MORVEK_PREFETCH_INLINE [[gnu::always_inline]] inline
#else
#define MORVEK_PREFETCH_INLINE inline
#endif

MORVEK_PREFETCH_INLINE void prefetchMemory(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}
