/*
 * Translates between moves and SAN by leaning on the generated legal moves in both directions.
 * Writing compares the move with the other legal moves to see how much of its origin must be
 * named, then plays it on the board to find check or mate and takes it back. Reading breaks the
 * token into a request without looking at the position, then counts the legal moves that fit it. A
 * line of moves is written by repeating the first path on a copy that advances move by move.
 */
#include "board/san.h"

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_generation.h"
#include "board/move_text.h"

namespace {

// Indexed by piece code, so the order must follow the codes; the blank stands at NO_PIECE.
constexpr char SanLetters[] = " KQRBNP";

std::string squareName(Square q) {
    return std::string{static_cast<char>('a' + fileOf(q)), static_cast<char>('1' + rankOf(q))};
}

bool isCapture(Move move) {
    return capturedPiece(move) != NO_PIECE || (move & MOVE_EN_PASSANT);
}

// The SAN without the check mark, among the position's legal moves.
std::string sanWithoutCheck(const Position& pos, Move move, const MoveList& legal) {
    if (move & MOVE_CASTLE_SHORT) return "O-O";
    if (move & MOVE_CASTLE_LONG) return "O-O-O";
    const Square from = moveFrom(move);
    const Square to = moveTo(move);
    const PieceCode piece = pos.board[from].piece;
    std::string san;
    if (piece == PAWN) {
        if (isCapture(move)) san = std::string{static_cast<char>('a' + fileOf(from)), 'x'};
        san += squareName(to);
        // On a promotion movedPiece gives the new piece, while the board still holds the pawn
        // before the move; that is why the branch above tests the board.
        if (move & MOVE_PROMOTION) san += std::string{'=', SanLetters[movedPiece(move)]};
        return san;
    }
    san = SanLetters[piece];
    bool rival = false;
    bool rivalOnFile = false;
    bool rivalOnRank = false;
    for (int i = 0; i < legal.count; ++i) {
        const Move other = legal.moves[i];
        const Square otherFrom = moveFrom(other);
        // A rival is a different piece of the same kind that can legally reach the same square.
        // Pinned pieces are absent from the list and so cause no disambiguation.
        if ((other & MOVE_CASTLE_BITS) || moveTo(other) != to || otherFrom == from ||
            pos.board[otherFrom].piece != piece)
            continue;
        rival = true;
        rivalOnFile |= fileOf(otherFrom) == fileOf(from);
        rivalOnRank |= rankOf(otherFrom) == rankOf(from);
    }
    if (rival) {
        // The file is preferred, then the rank, then both. Knights on b8 and f6 going to d7 share
        // no file, giving "Nbd7"; rooks on a1 and a5 going to a3 share one, giving "R1a3". The
        // whole square is needed when one rival shares the file and one the rank.
        if (!rivalOnFile)
            san += static_cast<char>('a' + fileOf(from));
        else if (!rivalOnRank)
            san += static_cast<char>('1' + rankOf(from));
        else
            san += squareName(from);
    }
    if (isCapture(move)) san += 'x';
    return san + squareName(to);
}

// "+", "#" or "" for the position after the move, which is on the board.
const char* checkMark(Position& after) {
    // Testing for check first keeps stalemate, which also has no replies, from being marked as
    // mate.
    if (!isSquareAttacked(after, after.otherSide(), kingSquare(after, after.sideToMove))) return "";
    MoveList replies;
    generateLegalMoves(after, replies);
    return replies.count == 0 ? "#" : "+";
}

bool isFile(char c) {
    return c >= 'a' && c <= 'h';
}
bool isRank(char c) {
    return c >= '1' && c <= '8';
}

// Capitals only: a leading "b" as in "bxc4" has to stay a file.
PieceCode pieceOfLetter(char c) {
    switch (c) {
    case 'K':
        return KING;
    case 'Q':
        return QUEEN;
    case 'R':
        return ROOK;
    case 'B':
        return BISHOP;
    case 'N':
        return KNIGHT;
    default:
        return NO_PIECE;
    }
}

// What a token asks for: the piece, the destination, what it says of the origin (-1 for
// nothing), the promotion piece, or a castling side.
struct SanRequest {
    Move castle = 0; // MOVE_CASTLE_SHORT or MOVE_CASTLE_LONG for castling
    PieceCode piece = PAWN;
    Square to = 0;
    int fromFile = -1;
    int fromRank = -1;
    PieceCode promotion = NO_PIECE;
};

// Consumes the token from its end, because the destination is always there while the origin before
// it is optional. "Ng1-f3" loses N, then f3 (2 * 16 + 5 = 37), the dash, rank 0 and file 6;
// anything left over makes it malformed.
bool parseSan(std::string_view token, SanRequest& request) {
    while (!token.empty() && (token.back() == '+' || token.back() == '#' || token.back() == '!' ||
                              token.back() == '?'))
        token.remove_suffix(1);
    if (token == "O-O" || token == "0-0") {
        request.castle = MOVE_CASTLE_SHORT;
        return true;
    }
    if (token == "O-O-O" || token == "0-0-0") {
        request.castle = MOVE_CASTLE_LONG;
        return true;
    }
    if (token.empty()) return false;
    const PieceCode piece = pieceOfLetter(token.front());
    if (piece != NO_PIECE) {
        request.piece = piece;
        token.remove_prefix(1);
    }
    // promotion: "=Q", "Q", "=q" or "q" after the destination; no square ends in a letter
    if (request.piece == PAWN && !token.empty()) {
        const char last = token.back();
        const PieceCode promoted =
            pieceOfLetter(last >= 'a' && last <= 'z' ? static_cast<char>(last - 'a' + 'A') : last);
        if (promoted != NO_PIECE && promoted != KING) {
            request.promotion = promoted;
            token.remove_suffix(1);
            if (!token.empty() && token.back() == '=') token.remove_suffix(1);
        }
    }
    if (token.size() < 2 || !isFile(token[token.size() - 2]) || !isRank(token.back())) return false;
    request.to = (token.back() - '1') * 16 + (token[token.size() - 2] - 'a');
    token.remove_suffix(2);
    if (!token.empty() && (token.back() == 'x' || token.back() == ':' || token.back() == '-'))
        token.remove_suffix(1);
    if (!token.empty() && isRank(token.back())) {
        request.fromRank = token.back() - '1';
        token.remove_suffix(1);
    }
    if (!token.empty() && isFile(token.back())) {
        request.fromFile = token.back() - 'a';
        token.remove_suffix(1);
    }
    return token.empty();
}

bool matches(const Position& pos, Move move, const SanRequest& request) {
    if (request.castle != 0) return (move & request.castle) != 0;
    // Without this a king move such as "Kg1" could also match castling.
    if (move & MOVE_CASTLE_BITS) return false;
    const Square from = moveFrom(move);
    if (pos.board[from].piece != request.piece || moveTo(move) != request.to) return false;
    if (request.fromFile >= 0 && fileOf(from) != request.fromFile) return false;
    if (request.fromRank >= 0 && rankOf(from) != request.fromRank) return false;
    // A promotion must name its piece, so "e8" alone matches none of the four; the next line turns
    // down a promotion piece on any other move.
    if (move & MOVE_PROMOTION) return movedPiece(move) == request.promotion;
    return request.promotion == NO_PIECE;
}

} // namespace

std::string moveToSan(Position& pos, Move move) {
    MoveList legal;
    generateLegalMoves(pos, legal);
    std::string san = sanWithoutCheck(pos, move, legal);
    // The text is built before this point because it reads the origin square. stackTop then steps
    // past the slot so that the replies are generated with this move as the newest in the history,
    // and it is put back before the move is undone.
    MoveStackEntry* slot = pos.stackTop;
    slot->move = move;
    makeMove(pos, slot);
    pos.stackTop = slot + 1;
    san += checkMark(pos);
    pos.stackTop = slot;
    unmakeMove(pos, slot);
    return san;
}

SanResult readSan(Position& pos, std::string_view token, Move& move) {
    SanRequest request;
    if (!parseSan(token, request)) return SanResult::Malformed;
    MoveList legal;
    generateLegalMoves(pos, legal);
    int found = 0;
    for (int i = 0; i < legal.count; ++i) {
        if (!matches(pos, legal.moves[i], request)) continue;
        // The first match is kept even when the result is Ambiguous; for Malformed and Illegal the
        // caller's move is left untouched.
        if (found++ == 0) move = legal.moves[i];
    }
    if (found == 0) return SanResult::Illegal;
    return found == 1 ? SanResult::Found : SanResult::Ambiguous;
}

std::string sanLine(const Position& pos, const Move* moves, int count, int fullmove) {
    Position walk = pos;
    std::string line;
    for (int i = 0; i < count; ++i) {
        MoveList legal;
        generateLegalMoves(walk, legal);
        bool isLegal = false;
        // moveToSan expects a legal move, so each one is checked before it is written or played;
        // an illegal first move gives an empty line.
        for (int j = 0; j < legal.count; ++j) isLegal |= legal.moves[j] == moves[i];
        if (!isLegal) break;
        if (!line.empty()) line += ' ';
        if (walk.sideToMove == WHITE)
            line += std::to_string(fullmove) + ". ";
        else if (i == 0)
            line += std::to_string(fullmove) + "... ";
        line += moveToSan(walk, moves[i]);
        playGameMove(walk, moves[i]);
        // White to move again means Black has just replied, which completes the numbered move.
        if (walk.sideToMove == WHITE) ++fullmove;
    }
    return line;
}
