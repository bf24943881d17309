// The 781 random numbers the Polyglot book key is made of.
#pragma once

#include <cstdint>

constexpr int POLYGLOT_RANDOM_COUNT = 781;
// Where each group starts: 64 entries per piece kind (black pawn 0, white pawn 1, black knight
// 2, ... white king 11), each indexed by 8 * rank + file; then white short, white long, black
// short and black long castling; then the en passant file a..h; then white to move.
constexpr int POLYGLOT_CASTLE_OFFSET = 768;
constexpr int POLYGLOT_EN_PASSANT_OFFSET = 772;
constexpr int POLYGLOT_TURN_OFFSET = 780;

extern const uint64_t POLYGLOT_RANDOM[POLYGLOT_RANDOM_COUNT];
