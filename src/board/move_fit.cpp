#include "board/move_fit.h"

#include <algorithm>

#include "board/move_generation.h"

// A castling word fits when the king and a rook of the side stand on its squares on one rank
// and the king's and the rook's destinations hold nothing but the two of them; whether the
// position has that castling is specialMoveIsGenerated's question.
static bool castlingFitsBoard(const Position& pos, Move move) {
    const Square from = moveFrom(move);
    const Square to = moveTo(move);
    const Square rookFrom = castlingRookFrom(move);
    const Square rookTo = castlingRookTo(move);
    if (!onBoard(rookFrom) || !onBoard(rookTo)) return false;
    const Colour side = pos.sideToMove;
    const BoardCell& king = pos.board[from];
    const BoardCell& rook = pos.board[rookFrom];
    if ((move & (MOVE_CASTLING_SQUARE | 7u << 17)) || movedPiece(move) != KING ||
        king.piece != KING || king.colour != side || rook.piece != ROOK || rook.colour != side ||
        rankOf(from) != rankOf(to) || rookFrom == from)
        return false;
    for (Square q : {to, rookTo})
        if (pos.board[q].piece != NO_PIECE && q != from && q != rookFrom) return false;
    return true;
}

// A slot written by another position with the same checkKey, or the untouched all-zero slot of
// a fresh table, can name a word that would corrupt the piece tables if it were made; a move
// stored for this very position always fits.
bool fitsBoard(const Position& pos, Move move) {
    if (move & (NULL_MOVE | NO_MOVE | 3u << 30)) return false;
    const Move special = move & MOVE_SPECIAL_BITS;
    if (special & (special - 1)) return false; // at most one special flag
    if ((move & CASTLE_ROOK_FILE_BITS) && !(move & MOVE_CASTLE_BITS)) return false;

    const Square from = moveFrom(move);
    const Square to = moveTo(move);
    if (!onBoard(from) || !onBoard(to)) return false;
    if (move & MOVE_CASTLE_BITS) return castlingFitsBoard(pos, move);
    if (from == to) return false;

    const Colour side = pos.sideToMove;
    const BoardCell& origin = pos.board[from];
    const PieceCode moving = (move & MOVE_PROMOTION) ? PAWN : movedPiece(move);
    if (moving < KING || moving > PAWN || origin.piece != moving || origin.colour != side)
        return false;
    if ((move & MOVE_PROMOTION) && (movedPiece(move) < QUEEN || movedPiece(move) > KNIGHT))
        return false;

    const PieceCode victim = capturedPiece(move);
    const BoardCell& target = pos.board[to];
    if (victim != NO_PIECE) {
        if (victim < QUEEN || victim > PAWN || target.piece != victim || target.colour == side)
            return false;
    } else if (target.piece != NO_PIECE) {
        return false;
    }

    if (move & MOVE_EN_PASSANT) {
        const BoardCell& passed = pos.board[(from & 0x70) | (to & 7)];
        return moving == PAWN && victim == NO_PIECE && fileOf(from) != fileOf(to) &&
               passed.piece == PAWN && passed.colour != side;
    }
    // The flag the generators would give the word here: a word stored for another set-up may
    // differ, and would then keep the keyed castling rights wrong.
    const Move flag =
        castlingSquareFlag(pos, from) | (victim != NO_PIECE ? castlingSquareFlag(pos, to) : 0);
    return (move & MOVE_CASTLING_SQUARE) == flag;
}

int specialMoveIsGenerated(const Position& pos, Move move) {
    MoveList list;
    list.count = 0;
    if (move & MOVE_EN_PASSANT)
        generateEnPassant(pos, list);
    else
        generateCastling(pos, list);
    return std::find(list.moves, list.moves + list.count, move) != list.moves + list.count;
}

int legalLinePrefix(const Position& pos, const Move* line, int length) {
    Position walk = pos;
    MoveList legal;
    int n = 0;
    for (; n < length && (line[n] & NO_MOVE) == 0; ++n) {
        generateLegalMoves(walk, legal);
        if (std::find(legal.moves, legal.moves + legal.count, line[n]) == legal.moves + legal.count)
            break;
        // the walk's own stack: past the root slot its history grows as the search's does
        if (walk.stackTop == walk.moveStack + MOVE_STACK_SLOTS - 1) break;
        walk.stackTop->move = line[n];
        makeMove(walk, walk.stackTop);
        ++walk.stackTop;
    }
    return n;
}
