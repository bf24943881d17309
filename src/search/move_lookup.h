// Finding a move in a node's list, as the killer stage does for every killer.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "board/move_generation.h"

// The first index from `first` on that holds move, or list.count when none does. The entries
// are compared eight at a time; the eight may reach past the count (the list has room for it),
// and a match there counts as none.
inline int findMovePlain(const MoveList& list, int first, Move move) {
    static_assert(MAX_MOVES % 8 == 0);
    for (int index = first; index < list.count; index += 8) {
        uint32_t hits = 0;
        for (int k = 0; k < 8; ++k) hits |= uint32_t{list.moves[index + k] == move} << k;
        if (hits != 0) return std::min(index + std::countr_zero(hits), list.count);
    }
    return list.count;
}

#if defined(__GNUC__) || defined(__clang__)
// The same with the eight compares spelled as one vector compare and no branch each, which
// the compilers do not find in the loop above.
inline int findMoveVector(const MoveList& list, int first, Move move) {
    for (int index = first; index < list.count; index += 8) {
        using Lanes = Move __attribute__((vector_size(8 * sizeof(Move))));
        Lanes lanes;
        std::memcpy(&lanes, &list.moves[index], sizeof lanes);
        const Lanes bits =
            reinterpret_cast<Lanes>(lanes == move) & Lanes{1, 2, 4, 8, 16, 32, 64, 128};
        // The lanes' bits gathered by halves.
        const auto four = __builtin_shufflevector(bits, bits, 0, 1, 2, 3) |
                          __builtin_shufflevector(bits, bits, 4, 5, 6, 7);
        const auto two =
            __builtin_shufflevector(four, four, 0, 1) | __builtin_shufflevector(four, four, 2, 3);
        const uint32_t hits = two[0] | two[1];
        if (hits != 0) return std::min(index + std::countr_zero(hits), list.count);
    }
    return list.count;
}

inline int findMove(const MoveList& list, int first, Move move) {
    return findMoveVector(list, first, move);
}
#else
inline int findMove(const MoveList& list, int first, Move move) {
    return findMovePlain(list, first, move);
}
#endif
