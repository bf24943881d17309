#include "book/book_moves.h"

#include "book/polyglot_key.h"

namespace {

Square squareOfBookIndex(int index) {
    return (index >> 3) * 16 + (index & 7);
}

} // namespace

bool bookMoveText(const Position& pos, uint16_t bookMove, MoveText& text) {
    static constexpr char PromotionLetters[] = "\0nbrq";
    const int promotion = (bookMove >> 12) & 7;
    if (promotion > 4) return false;
    const Square from = squareOfBookIndex((bookMove >> 6) & 63);
    Square to = squareOfBookIndex(bookMove & 63);
    const BoardCell mover = pos.board[from];
    const BoardCell target = pos.board[to];
    // Castling: the king onto the square beside its own rook's, toward the king's side or the
    // queen's. No other move takes a piece of one's own colour.
    if (mover.piece == KING && target.piece == ROOK && target.colour == mover.colour &&
        rankOf(from) == rankOf(to))
        to = rankOf(from) * 16 + (fileOf(to) > fileOf(from) ? 6 : 2);
    text.text[0] = static_cast<char>('a' + fileOf(from));
    text.text[1] = static_cast<char>('1' + rankOf(from));
    text.text[2] = static_cast<char>('a' + fileOf(to));
    text.text[3] = static_cast<char>('1' + rankOf(to));
    text.text[4] = PromotionLetters[promotion];
    text.text[5] = '\0';
    return true;
}

std::vector<BookMove> legalBookMoves(const OpeningBook& book, const Position& pos) {
    std::vector<BookMove> moves;
    size_t count = 0;
    const BookEntry* entries = book.findKey(polyglotKey(pos), count);
    if (count == 0) return moves;
    // The legality test borrows the position's root slot: it works on a copy.
    Position scratch = pos;
    for (size_t i = 0; i < count; ++i) {
        MoveText text{};
        Move move = NO_MOVE;
        if (!bookMoveText(scratch, entries[i].move, text)) continue;
        // Only a move the generators produce counts: a promotion without its piece, or a
        // piece on a move that promotes nothing, is none of them.
        if (readTextMove(scratch, text.text, move) != TextMoveResult::Played) continue;
        moves.push_back(BookMove{move, entries[i].weight});
    }
    return moves;
}

uint32_t totalWeight(const std::vector<BookMove>& moves) {
    uint32_t total = 0;
    for (const BookMove& m : moves) total += m.weight;
    return total;
}

const BookMove* moveOfDraw(const std::vector<BookMove>& moves, uint32_t draw) {
    for (const BookMove& m : moves) {
        if (draw < m.weight) return &m;
        draw -= m.weight;
    }
    return nullptr;
}

const BookMove* chooseBookMove(const std::vector<BookMove>& moves, RandomSource& random) {
    const uint32_t total = totalWeight(moves);
    if (total == 0) return nullptr;
    // 64 random bits over at most 32 bits of weight: the remainder's bias is below 2^-32
    return moveOfDraw(moves, static_cast<uint32_t>(random.next() % total));
}
