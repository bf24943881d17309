#include "board/move_text.h"

#include <initializer_list>

#include "board/make_move.h"
#include "board/move_generation.h"

// Lower case letters by piece code, as move text uses them.
static constexpr char PieceLetters[] = " kqrbnp";

MoveText moveToText(Move move, CastlingText castling) {
    MoveText result{};
    if (move & NO_MOVE) return result;
    char* moveText = result.text;
    Square from = moveFrom(move);
    Square to = moveTo(move);
    if ((move & MOVE_CASTLE_BITS) && castling == CastlingText::KingTakesRook)
        to = castlingRookFrom(move);
    moveText[0] = static_cast<char>('a' + fileOf(from));
    moveText[1] = static_cast<char>('1' + rankOf(from));
    moveText[2] = static_cast<char>('a' + fileOf(to));
    moveText[3] = static_cast<char>('1' + rankOf(to));
    moveText[4] = (move & MOVE_PROMOTION) ? PieceLetters[movedPiece(move)] : 0;
    moveText[5] = 0;
    return result;
}

static bool isFileChar(char c) {
    return c >= 'a' && c <= 'h';
}
static bool isRankChar(char c) {
    return c >= '1' && c <= '8';
}

CastlingText naturalCastlingText(const Position& pos) {
    return pos.chess960Castling ? CastlingText::KingTakesRook : CastlingText::KingToSquare;
}

// Forgets a move that leaves the history window for good; a castling right that depended on
// it not having happened is revoked instead of being granted again.
static void revokeRightsOf(Position& pos, Move dropped) {
    if ((dropped & (NULL_MOVE | NO_MOVE)) || movedPiece(dropped) == NO_PIECE) return;
    for (int i = 0; i < 4; ++i) {
        const Square king = pos.castlingKing[colourOfRight(i)];
        const Square rook = pos.castlingPaths[i].rook;
        for (Square q : {moveFrom(dropped), moveTo(dropped)})
            if (q == king || q == rook) pos.castleGranted &= ~(1 << i);
    }
}

// The legal castling move of the king on from whose text, in that form, names to; NO_MOVE when
// there is none.
static Move castlingNamed(Position& pos, Square from, Square to, CastlingText castling) {
    MoveList legal;
    generateLegalMoves(pos, legal);
    for (int i = 0; i < legal.count; ++i) {
        const Move m = legal.moves[i];
        if (!(m & MOVE_CASTLE_BITS) || moveFrom(m) != from) continue;
        if ((castling == CastlingText::KingTakesRook ? castlingRookFrom(m) : moveTo(m)) == to)
            return m;
    }
    return NO_MOVE;
}

TextMoveResult readTextMove(Position& pos, const char* token, Move& word, CastlingText castling) {
    // Stop at the first character that fails, so a short token is never read past its end.
    if (!isFileChar(token[0]) || !isRankChar(token[1]) || !isFileChar(token[2]) ||
        !isRankChar(token[3]))
        return TextMoveResult::Malformed;
    Square from = (token[1] - '1') * 16 + (token[0] - 'a');
    Square to = (token[3] - '1') * 16 + (token[2] - 'a');
    pos.stackTop = &pos.moveStack[ROOT_SLOT];
    const BoardCell& target = pos.board[to];
    if (castling == CastlingText::KingTakesRook && pos.board[from].piece == KING &&
        target.piece == ROOK && target.colour == pos.board[from].colour && token[4] == 0) {
        word = castlingNamed(pos, from, to, castling);
        return word != NO_MOVE ? TextMoveResult::Played : TextMoveResult::Illegal;
    }
    Move captured = static_cast<Move>(pos.board[to].piece);
    Move piece = static_cast<Move>(pos.board[from].piece);
    Move flags = 0;
    if (token[4] != 0) {
        flags = MOVE_PROMOTION;
        // Either case: some interfaces write the promotion letter as in SAN.
        switch (token[4] | 0x20) {
        case 'q':
            piece = QUEEN;
            break;
        case 'r':
            piece = ROOK;
            break;
        case 'b':
            piece = BISHOP;
            break;
        case 'n':
            piece = KNIGHT;
            break;
        default:
            break; // keeps the board's piece code
        }
    }
    int fileChange = fileOf(from) - fileOf(to);
    if (castling == CastlingText::KingToSquare) {
        if (piece == KING && fileChange == 2) flags = MOVE_CASTLE_LONG;
        if (piece == KING && fileChange == -2) flags = MOVE_CASTLE_SHORT;
    }
    if (piece == PAWN && fileChange != 0 && captured == NO_PIECE) flags = MOVE_EN_PASSANT;
    word =
        captured << 17 | flags | piece << 14 | static_cast<Move>(from) << 7 | static_cast<Move>(to);
    if (!(flags & MOVE_CASTLE_BITS))
        word |= castlingSquareFlag(pos, from) |
                (captured != NO_PIECE ? castlingSquareFlag(pos, to) : 0);

    // Only a move the generators would produce is taken: a blind one could break the tables.
    MoveList legal;
    generateLegalMoves(pos, legal);
    bool found = false;
    for (int i = 0; i < legal.count && !found; ++i) found = legal.moves[i] == word;
    if (found) return TextMoveResult::Played;
    // Chess960 castling written as the king's move: only a king move that is no plain one.
    if (castling == CastlingText::KingToSquare && piece == KING && token[4] == 0 &&
        pos.chess960Castling) {
        const Move castle = castlingNamed(pos, from, to, castling);
        const Move plain = static_cast<Move>(KING) << 14 | static_cast<Move>(from) << 7 |
                           static_cast<Move>(to) | castlingSquareFlag(pos, from);
        bool plainLegal = false;
        for (int i = 0; i < legal.count && !plainLegal; ++i) plainLegal = legal.moves[i] == plain;
        if (castle != NO_MOVE && !plainLegal) {
            word = castle;
            return TextMoveResult::Played;
        }
    }
    return TextMoveResult::Illegal;
}

TextMoveResult playTextMove(Position& pos, const char* token, CastlingText castling) {
    Move word = NO_MOVE;
    const TextMoveResult result = readTextMove(pos, token, word, castling);
    if (result != TextMoveResult::Played) return result;

    playGameMove(pos, word);
    return TextMoveResult::Played;
}

void playGameMove(Position& pos, Move move) {
    MoveStackEntry* root = &pos.moveStack[ROOT_SLOT];
    root->move = move;
    makeMove(pos, root);
    revokeRightsOf(pos, pos.moveStack[1].move);
    for (int i = 0; i < ROOT_SLOT; ++i) pos.moveStack[i] = pos.moveStack[i + 1];
    pos.moveStack[0].move = NO_MOVE;
}
