#include "search/move_ordering.h"

#include "board/move_generation.h"
#include "search/trans_table.h"

Move killerLists[SEARCH_FRAMES][KILLER_SLOTS];

namespace {

// Words that never enter a killer list: captures, special moves and the two markers.
constexpr Move NOT_A_KILLER = 0x0E0000 | MOVE_SPECIAL_BITS | NULL_MOVE | NO_MOVE;

// The node's stages, as tryMove sees them in the frame.
constexpr int16_t STAGE_NULL = 0;
constexpr int16_t STAGE_PRINCIPAL = 1;
constexpr int16_t STAGE_HASH = 2;
constexpr int16_t STAGE_CAPTURE = 3;
constexpr int16_t STAGE_KILLER = 4;
constexpr int16_t STAGE_REST = 5;

inline int tryAt(SearchFrame& frame, Move move, int16_t stage) {
    position.stackTop->move = move;
    frame.stage = stage;
    return tryMove(frame);
}

// Tries a list entry and marks it tried.
inline int tryEntry(SearchFrame& frame, int index, int16_t stage) {
    const int result = tryAt(frame, frame.moveList.moves[index], stage);
    frame.moveList.moves[index] = NO_MOVE;
    return result;
}

inline void strikeOut(MoveList& list, Move move) {
    for (int i = 0; i < list.count; ++i)
        if (list.moves[i] == move) list.moves[i] = NO_MOVE;
}

} // namespace

// A slot written by another position with the same checkKey, or the untouched all-zero slot of
// a fresh table, can name a word that would corrupt the piece tables if it were made; a move
// stored for this very position always fits.
int fitsBoard(Move move) {
    if (move >> 24) return 0;
    const Move special = move & MOVE_SPECIAL_BITS;
    if (special & (special - 1)) return 0; // at most one special flag

    const Square from = moveFrom(move);
    const Square to = moveTo(move);
    if (!onBoard(from) || !onBoard(to) || from == to) return 0;

    const Colour side = position.sideToMove;
    const BoardCell& origin = position.board[from];
    const PieceCode moving = (move & MOVE_PROMOTION) ? PAWN : movedPiece(move);
    if (moving < KING || moving > PAWN || origin.piece != moving || origin.colour != side) return 0;
    if ((move & MOVE_PROMOTION) && (movedPiece(move) < QUEEN || movedPiece(move) > KNIGHT))
        return 0;

    const PieceCode victim = capturedPiece(move);
    const BoardCell& target = position.board[to];
    if (victim != NO_PIECE) {
        if (victim < QUEEN || victim > PAWN || target.piece != victim || target.colour == side)
            return 0;
    } else if (target.piece != NO_PIECE) {
        return 0;
    }

    if (move & MOVE_EN_PASSANT) {
        const BoardCell& passed = position.board[(from & 0x70) | (to & 7)];
        return moving == PAWN && victim == NO_PIECE && fileOf(from) != fileOf(to) &&
               passed.piece == PAWN && passed.colour != side;
    }
    if (move & (MOVE_CASTLE_SHORT | MOVE_CASTLE_LONG)) {
        const bool isShort = (move & MOVE_CASTLE_SHORT) != 0;
        const Square rookFrom = isShort ? to + 1 : to - 2;
        const Square rookTo = isShort ? to - 1 : to + 1;
        if (moving != KING || victim != NO_PIECE || from != (isShort ? to - 2 : to + 2) ||
            !onBoard(rookFrom))
            return 0;
        const BoardCell& rook = position.board[rookFrom];
        return rook.piece == ROOK && rook.colour == side &&
               position.board[rookTo].piece == NO_PIECE;
    }
    return 1;
}

void clearKillerLists() {
    for (auto& list : killerLists)
        for (Move& slot : list) slot = NO_MOVE;
}

void pushKiller(Move move, int atPly) {
    if (move & NOT_A_KILLER) return;
    if (atPly < 0 || atPly > MAX_PLY) return;
    Move* list = killerLists[atPly];
    int j = KILLER_SLOTS - 1;
    for (int k = 0; k < KILLER_SLOTS; ++k) {
        if (list[k] == move) {
            j = k;
            break;
        }
    }
    for (int k = j; k > 0; --k) list[k] = list[k - 1];
    list[0] = move;
}

int searchMoves(SearchFrame& frame) {
    MoveList& list = frame.moveList;

    // null move
    if (position.pieceTotal > 3 && frame.depth > 1 && frame.beta <= MATE_SCORE) {
        position.stackTop->move = NULL_MOVE;
        frame.stage = STAGE_NULL;
        if (tryNullMove(frame)) return 1;
    }

    list.count = 0;
    bool tacticalGenerated = false;
    bool quietGenerated = false;

    // principal-variation move, from the previous iteration's line through this position
    const Move principal = frame.parentLine[ply];
    if (principal != NO_MOVE) {
        if (tryAt(frame, principal, STAGE_PRINCIPAL)) return 1;
        generatePromotions(list);
        generateCaptures(list);
        tacticalGenerated = true;
        if ((principal & MOVE_TACTICAL_BITS) == 0) {
            generateQuietMoves(list);
            quietGenerated = true;
        }
        strikeOut(list, principal);
    }

    // hash move; not compared with the principal-variation move
    if (frame.depth > 0) {
        const Move hashMove = transTableMove();
        if (hashMove != NULL_MOVE && hashMove != NO_MOVE &&
            (position.board[moveFrom(hashMove)].piece == movedPiece(hashMove) ||
             (hashMove & MOVE_PROMOTION)) &&
            fitsBoard(hashMove)) {
            if (tryAt(frame, hashMove, STAGE_HASH)) return 1;
            if (!tacticalGenerated) {
                generatePromotions(list);
                generateCaptures(list);
                tacticalGenerated = true;
            }
            if (!quietGenerated && (hashMove & MOVE_TACTICAL_BITS) == 0) {
                generateQuietMoves(list);
                quietGenerated = true;
            }
            strikeOut(list, hashMove);
        }
    }

    // captures and promotions, recaptures first
    if (!tacticalGenerated) {
        generatePromotions(list);
        generateCaptures(list);
    }
    const Move previous = (position.stackTop - 1)->move;
    if (previous & MOVE_TACTICAL_BITS) {
        const Square target = moveTo(previous);
        for (int i = 0; i < list.count; ++i) {
            const Move move = list.moves[i];
            if ((move & MOVE_TACTICAL_BITS) && moveTo(move) == target &&
                tryEntry(frame, i, STAGE_CAPTURE))
                return 1;
        }
    }
    for (int i = 0; i < list.count; ++i)
        if ((list.moves[i] & MOVE_TACTICAL_BITS) && tryEntry(frame, i, STAGE_CAPTURE)) return 1;

    if (frame.depth <= 0) return 0;

    // killer moves; a deeper node may push into this ply's list while one is searched
    if (!quietGenerated) generateQuietMoves(list);
    const Move* killers = killerLists[ply];
    for (int k = 0; k < KILLER_SLOTS;) {
        const Move killer = killers[k];
        // pushes fill the lists from the front, so the first empty slot ends the used part
        if (killer == NO_MOVE) break;
        if (position.board[moveFrom(killer)].piece != movedPiece(killer)) {
            ++k;
            continue;
        }
        int index = 0;
        while (index < list.count && list.moves[index] != killer) ++index;
        if (index == list.count) {
            ++k;
            continue;
        }
        if (tryEntry(frame, index, STAGE_KILLER)) return 1;
        k = killers[k] == killer ? k + 1 : 0;
    }

    // everything left, in generation order
    for (int i = 0; i < list.count; ++i)
        if (list.moves[i] != NO_MOVE && tryEntry(frame, i, STAGE_REST)) return 1;
    return 0;
}
