#include "board/position_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board/attacks.h"
#include "board/hash_keys.h"
#include "support/thread_state.h"

// The description of the last difference found.
static constinit SEARCH_THREAD_LOCAL char report[160]{};

template <typename... Args> static const char* fail(const char* format, Args... args) {
    std::snprintf(report, sizeof report, format, args...);
    return report;
}

const char* checkPositionConsistency() {
    int count[2][8] = {};
    int total = 0;
    int material = 0;
    uint64_t occupied = 0;
    for (Square q = 0; q < 256; ++q) {
        const BoardCell& cell = position.board[q];
        if (cell.piece == NO_PIECE) continue;
        if (!onBoard(q)) return fail("piece %d on off-board cell %d", cell.piece, q);
        if (cell.piece < KING || cell.piece > PAWN || cell.colour < WHITE || cell.colour > BLACK)
            return fail("cell %d holds colour %d piece %d", q, cell.colour, cell.piece);
        Colour c = cell.colour;
        PieceCode p = cell.piece;
        ++count[c][p];
        ++total;
        occupied |= uint64_t{1} << denseIndex(q);
        if (p != PAWN) material += PieceValue[p];
        const int* row = position.pieceList[c][p];
        int n = position.pieceCount[c][p];
        if (std::count(row, row + std::clamp(n, 0, 16), q) != 1)
            return fail("square %d is not listed once in row [%d][%d]", q, c, p);
    }
    for (Colour c = WHITE; c <= BLACK; ++c) {
        for (PieceCode p = 0; p < 8; ++p)
            if (position.pieceCount[c][p] != count[c][p])
                return fail("pieceCount[%d][%d] is %d, board has %d", c, p,
                            position.pieceCount[c][p], count[c][p]);
        if (count[c][KING] != 1) return fail("colour %d has %d kings", c, count[c][KING]);
        Square k = kingSquare(c);
        if (!onBoard(k) || position.board[k].piece != KING || position.board[k].colour != c)
            return fail("king slot of colour %d names square %d", c, k);
    }
    if (position.pieceTotal != total)
        return fail("pieceTotal is %d, board has %d", position.pieceTotal, total);
    if (position.nonPawnMaterial != material)
        return fail("nonPawnMaterial is %d, board gives %d", position.nonPawnMaterial, material);
    if (position.occupied != occupied)
        return fail("occupied is %016llx, board gives %016llx",
                    static_cast<unsigned long long>(position.occupied),
                    static_cast<unsigned long long>(occupied));
    for (Colour c = WHITE; c <= BLACK; ++c)
        for (PieceCode p = 0; p < 8; ++p) {
            uint64_t set = 0;
            for (Square q = 0; q < 128; ++q)
                if (onBoard(q) && position.board[q].piece == p && p != NO_PIECE &&
                    position.board[q].colour == c)
                    set |= uint64_t{1} << denseIndex(q);
            if (position.pieceSets[c][p] != set)
                return fail("pieceSets[%d][%d] is %016llx, board gives %016llx", c, p,
                            static_cast<unsigned long long>(position.pieceSets[c][p]),
                            static_cast<unsigned long long>(set));
            const int* row = position.pieceList[c][p];
            for (int i = 0, n = std::clamp(position.pieceCount[c][p], 0, 16); i < n; ++i)
                if (onBoard(row[i]) && position.listSlot[row[i]] != i)
                    return fail("listSlot[%d] is %d, row [%d][%d] holds it in slot %d", row[i],
                                position.listSlot[row[i]], c, p, i);
        }
    if (position.otherSide != (position.sideToMove ^ 1))
        return fail("sides are %d and %d", position.sideToMove, position.otherSide);
    HashKeys keys = computeKeys();
    if (keys.checkKey != position.keys.checkKey || keys.indexKey != position.keys.indexKey)
        return fail("keys are %08x/%08x, board gives %08x/%08x", position.keys.indexKey,
                    position.keys.checkKey, keys.indexKey, keys.checkKey);
    report[0] = 0;
    return report;
}

#ifdef MORVEK_SLOW_CHECKS
bool slowChecksEnabled = false;

static void abortWhenBroken(const char* when) {
    const char* difference = checkPositionConsistency();
    if (difference[0] == 0) return;
    std::fprintf(stderr, "position broken after %s: %s\n", when, difference);
    std::abort();
}

void slowCheckAfterMake() {
    position.sideToMove ^= 1;
    position.otherSide ^= 1;
    abortWhenBroken("makeMove");
    position.sideToMove ^= 1;
    position.otherSide ^= 1;
}

void slowCheckAfterUnmake() {
    abortWhenBroken("unmakeMove");
}

void slowCheckPassedMove() {
    if (!isSquareAttacked(position.otherSide, kingSquare(position.sideToMove))) return;
    std::fprintf(stderr, "king attacked after a move off the exposing squares\n");
    std::abort();
}
#endif
