#include "board/hash_keys.h"

#include "board/slider_attacks.h"
#include "support/random.h"

uint32_t keyTable[KEY_TABLE_BYTES / 4];
uint64_t keyPairs[KEY_TABLE_BYTES / 8];

void initBoardTables() {
    // A generator started from the fixed seed makes every build give the same bytes, so the
    // keys of a position stay valid across a rebuild.
    SampleRandom random(KEY_TABLE_SEED);
    for (uint32_t& entry : keyTable) entry = 0;
    for (int filled = 0; filled < KEY_TABLE_BYTES; ++filled) {
        const auto byte = static_cast<uint32_t>(random.randomInRange(0, 255));
        keyTable[filled / 4] |= byte << (8 * (filled % 4)); // little-endian
    }
    for (int i = 0; i < KEY_TABLE_BYTES / 8; ++i)
        keyPairs[i] = uint64_t{keyTable[i]} << 32 | keyTable[1024 + i];
    fillSliderAttacks();
}

HashKeys computeKeys(const Position& pos) {
    uint32_t start = pos.sideToMove == BLACK ? 0xFFFFFFFFu : 0u;
    HashKeys keys{start, start};
    for (Square q = 0; q < 128; ++q) {
        if (!onBoard(q) || pos.board[q].piece == NO_PIECE) continue;
        int index = keyIndex(q, pos.board[q].colour, pos.board[q].piece);
        keys.checkKey ^= keyTable[index];
        keys.indexKey ^= keyTable[1024 + index];
    }
    const uint64_t rights = castlingKeyPairs(pos, pos.keyedRights);
    keys.checkKey ^= static_cast<uint32_t>(rights >> 32);
    keys.indexKey ^= static_cast<uint32_t>(rights);
    return keys;
}
