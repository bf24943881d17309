/*
 * Takes the board array as the truth and recomputes from it the counts, totals, bit sets and keys,
 * which are then compared with the stored fields. The first mismatch ends the check with a
 * one-line report, and an empty string means all agreed. Cell values are range-checked before they
 * index a table, and king counts are settled before a king's square is read. In slow-check builds,
 * small wrappers run this after a make or unmake and turn any report into an abort.
 */
#include "board/position_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board/attacks.h"
#include "board/castling_rights.h"
#include "board/hash_keys.h"

// A report longer than 159 characters is cut short, since snprintf never writes past the buffer it
// is given.
template <typename... Args> static std::string fail(const char* format, Args... args) {
    char report[160];
    std::snprintf(report, sizeof report, format, args...);
    return report;
}

std::string checkPositionConsistency(const Position& pos, const MoveStackEntry* newest) {
    int count[2][8] = {};
    int total = 0;
    int material = 0;
    uint64_t occupied = 0;
    // All 256 cells are visited, not just the 64 squares, because a piece written to an off-board
    // cell is an error too.
    for (Square q = 0; q < 256; ++q) {
        const BoardCell& cell = pos.board[q];
        if (cell.piece == NO_PIECE) continue;
        if (!onBoard(q)) return fail("piece %d on off-board cell %d", cell.piece, q);
        // Must come before the counting below, where colour and piece index count and pieceList.
        if (cell.piece < KING || cell.piece > PAWN || cell.colour < WHITE || cell.colour > BLACK)
            return fail("cell %d holds colour %d piece %d", q, cell.colour, cell.piece);
        Colour c = cell.colour;
        PieceCode p = cell.piece;
        ++count[c][p];
        ++total;
        // For example, square 20 (e2) has dense index (20 + 4) >> 1 = 12, so it sets bit 12.
        occupied |= uint64_t{1} << denseIndex(q);
        if (p != PAWN) material += PieceValue[p];
        const int* row = pos.pieceList[c][p];
        int n = pos.pieceCount[c][p];
        // The clamp keeps the scan inside the 16-slot row even when pieceCount is corrupt.
        // Together with the count comparison below, finding each square exactly once also rules
        // out stray entries in the row.
        if (std::count(row, row + std::clamp(n, 0, 16), q) != 1)
            return fail("square %d is not listed once in row [%d][%d]", q, c, p);
    }
    for (Colour c = WHITE; c <= BLACK; ++c) {
        // Codes 0 and 7 are no pieces, so their counts must be 0.
        for (PieceCode p = 0; p < 8; ++p)
            if (pos.pieceCount[c][p] != count[c][p])
                return fail("pieceCount[%d][%d] is %d, board has %d", c, p, pos.pieceCount[c][p],
                            count[c][p]);
        if (count[c][KING] != 1) return fail("colour %d has %d kings", c, count[c][KING]);
        Square k = kingSquare(pos, c);
        if (!onBoard(k) || pos.board[k].piece != KING || pos.board[k].colour != c)
            return fail("king slot of colour %d names square %d", c, k);
    }
    if (pos.pieceTotal != total)
        return fail("pieceTotal is %d, board has %d", pos.pieceTotal, total);
    if (pos.nonPawnMaterial != material)
        return fail("nonPawnMaterial is %d, board gives %d", pos.nonPawnMaterial, material);
    if (pos.occupied != occupied)
        return fail("occupied is %016llx, board gives %016llx",
                    static_cast<unsigned long long>(pos.occupied),
                    static_cast<unsigned long long>(occupied));
    for (Colour c = WHITE; c <= BLACK; ++c)
        for (PieceCode p = 0; p < 8; ++p) {
            // Stays 0 for code 0, whatever stale colours the empty cells hold, so that row of
            // pieceSets must be empty as well.
            uint64_t set = 0;
            for (Square q = 0; q < 128; ++q)
                if (onBoard(q) && pos.board[q].piece == p && p != NO_PIECE &&
                    pos.board[q].colour == c)
                    set |= uint64_t{1} << denseIndex(q);
            if (pos.pieceSets[c][p] != set)
                return fail("pieceSets[%d][%d] is %016llx, board gives %016llx", c, p,
                            static_cast<unsigned long long>(pos.pieceSets[c][p]),
                            static_cast<unsigned long long>(set));
            const int* row = pos.pieceList[c][p];
            // listSlot must be the inverse of the row: if slot 2 holds square 20, listSlot[20]
            // must be 2.
            for (int i = 0, n = std::clamp(pos.pieceCount[c][p], 0, 16); i < n; ++i)
                if (onBoard(row[i]) && pos.listSlot[row[i]] != i)
                    return fail("listSlot[%d] is %d, row [%d][%d] holds it in slot %d", row[i],
                                pos.listSlot[row[i]], c, p, i);
        }
    if (pos.sideToMove != WHITE && pos.sideToMove != BLACK)
        return fail("the side to move is %d", pos.sideToMove);
    // Outside Chess960 castling the keys carry no rights, so keyedRights must then be 0 whatever
    // was granted.
    const int held =
        pos.chess960Castling ? castlingRightsHeld(pos, newest ? newest : pos.stackTop - 1) : 0;
    if (pos.keyedRights != held)
        return fail("keyedRights are %x, the history gives %x", pos.keyedRights, held);
    HashKeys keys = computeKeys(pos);
    if (keys.checkKey != pos.keys.checkKey || keys.indexKey != pos.keys.indexKey)
        return fail("keys are %08x/%08x, board gives %08x/%08x", pos.keys.indexKey,
                    pos.keys.checkKey, keys.indexKey, keys.checkKey);
    return {};
}

#ifdef MORVEK_SLOW_CHECKS
static void abortWhenBroken(const Position& pos, const MoveStackEntry* newest, const char* when) {
    const std::string difference = checkPositionConsistency(pos, newest);
    if (difference.empty()) return;
    std::fprintf(stderr, "position broken after %s: %s\n", when, difference.c_str());
    std::abort();
}

// The slot is passed on because stackTop may not have advanced yet: perft raises it only after
// makeMove returns, so the default would miss the move just made.
void slowCheckAfterMake(const Position& pos, const MoveStackEntry* slot) {
    abortWhenBroken(pos, slot, "makeMove");
}

// The move in slot has been taken back, so the latest one still standing is in the slot below.
void slowCheckAfterUnmake(const Position& pos, const MoveStackEntry* slot) {
    abortWhenBroken(pos, slot - 1, "unmakeMove");
}

// After the move the mover is the other side.
void slowCheckPassedMove(const Position& pos) {
    // Asks whether the side now to move attacks the king of the side that has just moved.
    if (!isSquareAttacked(pos, pos.sideToMove, kingSquare(pos, pos.otherSide()))) return;
    std::fprintf(stderr, "king attacked after a move off the exposing squares\n");
    std::abort();
}
#endif
