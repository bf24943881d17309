// Where the state of a searching thread lives.
#pragma once

// Each searching thread has its own position, search frames, killers and counters, reached as
// thread-local variables. That costs what a global costs where the toolchain addresses them
// from the thread pointer (ELF and Mach-O systems). MinGW's GCC emulates thread-local storage
// with a call per access, which doubles the time of a search; there the state stays global,
// and one thread searches.
#if defined(__MINGW32__) && !defined(__clang__)
#define SEARCH_THREAD_LOCAL
constexpr bool PER_THREAD_SEARCH_STATE = false;
#else
#define SEARCH_THREAD_LOCAL thread_local
constexpr bool PER_THREAD_SEARCH_STATE = true;
#endif
