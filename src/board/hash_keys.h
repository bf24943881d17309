// The random key table and the position key scheme.
#pragma once

#include <cstdint>

#include "board/position.h"

constexpr int KEY_TABLE_BYTES = 8192;
constexpr uint32_t KEY_TABLE_SEED = 30073;

// 8192 random bytes read as 2048 little-endian 32-bit entries: 0..1023 feed checkKey,
// 1024..2047 feed indexKey. Fixed storage, so the key updates can never meet a missing table.
extern uint32_t keyTable[KEY_TABLE_BYTES / 4];
// keyPairs[i]: entry i (checkKey's) in the high half and entry 1024 + i (indexKey's) in the
// low half, the order of HashKeys in memory, so that one load and one XOR update both keys.
// Both are written once by initBoardTables at start-up, on the main thread, and only read after.
extern uint64_t keyPairs[KEY_TABLE_BYTES / 8];

// Entry number of a piece: square | colour << 3 | piece << 7, in 0..1023.
constexpr int keyIndex(Square q, Colour c, PieceCode p) {
    return q + 8 * c + 128 * p;
}

// Piece code 7 stands for no piece: its entries key castling rights, each on its rook's square.
constexpr PieceCode CASTLING_KEY_CODE = 7;

// The change of both keys (as keyPairs) that the castling rights in the bits of rights make.
inline uint64_t castlingKeyPairs(const Position& pos, int rights) {
    uint64_t pairs = 0;
    for (int i = 0; i < 4; ++i)
        if (rights & (1 << i))
            pairs ^=
                keyPairs[keyIndex(pos.castlingPaths[i].rook, colourOfRight(i), CASTLING_KEY_CODE)];
    return pairs;
}

// The board's one start-up call, before any position is set up: fills the key table from the
// fixed seed, so every call gives the same bytes, and the slider attack table from the rays (the
// attack masks are fixed at compile time).
void initBoardTables();

// The keys of the position computed from scratch: start from 0 (white to move) or
// 0xFFFFFFFF (black to move) and XOR in every piece's entries and those of keyedRights.
HashKeys computeKeys(const Position& pos);
