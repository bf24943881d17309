/*
 * Referees one chess game on top of the engine library. The game is held as the text of a position
 * command, and after each accepted move the library's position is set up afresh from that text. A
 * move is first matched against the generated legal moves, then added to the text; the reload is
 * followed by an examination that finds check, the repetition key and the end of the game. The
 * keys pile up beside the position, which is how repetitions are counted across reloads.
 */
#include "game_board.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "board/attacks.h"
#include "board/castling_rights.h"
#include "board/hash_keys.h"
#include "board/move_generation.h"
#include "board/move_text.h"
#include "board/position_setup.h"
#include "board/san.h"

bool loadGamePosition(Position& pos, const std::string& text, bool chess960) {
    if (!setUpPosition(pos, text.c_str(),
                       chess960 ? CastlingRules::Chess960 : CastlingRules::Standard))
        return false;
    // examine() reads the slot just below stackTop and legalPrefix() writes from stackTop upwards,
    // so the root slot needs a neighbour on both sides.
    pos.stackTop = &pos.moveStack[ROOT_SLOT];
    return true;
}

static std::string fullText(const Opening& opening) {
    if (opening.leadMoves.empty()) return opening.setupText;
    return opening.setupText + " moves " + opening.leadMoves;
}

std::string checkOpening(const Opening& opening) {
    Position position;
    if (!loadGamePosition(position, fullText(opening), opening.chess960))
        return "the engine refuses the position";
    bool blackToMove = opening.fen.find(" b ") != std::string::npos;
    // The FEN gives the side to move after the lead moves, so both are compared only once those
    // moves are in the position.
    if (position.sideToMove != (blackToMove ? BLACK : WHITE))
        return "the en passant double step cannot be replayed";
    // An attacked king here could be captured at once, which no legal position allows.
    if (isSquareAttacked(position, position.sideToMove, kingSquare(position, position.otherSide())))
        return "the side not to move is in check";
    return "";
}

// Dead positions without pawns, queens and rooks: at most one minor piece, or bishops only,
// all on squares of one colour.
static bool insufficientMaterial(const Position& position) {
    int minors = 0;
    int knights = 0;
    for (Colour c = WHITE; c <= BLACK; ++c) {
        if (position.pieceCount[c][PAWN] + position.pieceCount[c][QUEEN] +
                position.pieceCount[c][ROOK] >
            0)
            return false;
        minors += position.pieceCount[c][BISHOP] + position.pieceCount[c][KNIGHT];
        knights += position.pieceCount[c][KNIGHT];
    }
    if (minors <= 1) return true;
    // With two or more minor pieces a single knight is enough to play on, so two knights against a
    // bare king do not end the game.
    if (knights > 0) return false;
    int squareColours = 0; // bit 0: a bishop on a dark square, bit 1: on a light one
    for (Colour c = WHITE; c <= BLACK; ++c)
        for (int i = 0; i < position.pieceCount[c][BISHOP]; ++i) {
            Square q = position.pieceList[c][BISHOP][i];
            // File plus rank is even on dark squares: bishops on c1 (2+0) and f8 (5+7) set only
            // bit 0 and draw, while c1 and c8 (2+7) set both bits, giving 3.
            squareColours |= 1 << ((fileOf(q) + rankOf(q)) & 1);
        }
    return squareColours != 3;
}

GameBoard::GameBoard(const Opening& opening)
    : chess960_(opening.chess960), text_(fullText(opening)) {
    // Must be known before the first play(), which would otherwise write a second "moves" word.
    listsMoves_ = !opening.leadMoves.empty();
    halfmoveClock_ = opening.halfmoveClock;
    load();
    side_ = pos_.sideToMove;
    examine(!opening.leadMoves.empty());
}

// The constructor comes here too, so an opening the library refuses ends the program;
// checkOpening() makes the same set-up but returns a reason.
void GameBoard::load() {
    if (!loadGamePosition(pos_, text_, chess960_)) {
        // Every move was checked before it joined the text, so the library disagrees with itself.
        std::fprintf(stderr, "morvek-match: the engine library refuses its own game: %s\n",
                     text_.c_str());
        std::abort();
    }
}

void GameBoard::examine(bool afterDoubleStep) {
    inCheck_ = isSquareAttacked(pos_, pos_.otherSide(), kingSquare(pos_, pos_.sideToMove)) != 0;
    MoveList legal;
    generateLegalMoves(pos_, legal);
    PositionKey key{};
    HashKeys hashed = computeKeys(pos_);
    key.checkKey = hashed.checkKey;
    key.indexKey = hashed.indexKey;
    // The rights the library's castling rules still grant: those of the FEN whose king and
    // rook the game has not touched.
    key.castling = castlingRightsHeld(pos_, pos_.stackTop - 1);
    // The file counts only when a capture is legal, since a double step nobody can answer en
    // passant leaves the position the same for repetition.
    key.enPassantFile = -1;
    if (afterDoubleStep) {
        for (int i = 0; i < legal.count; ++i)
            if (legal.moves[i] & MOVE_EN_PASSANT)
                key.enPassantFile = fileOf(moveTo(legal.moves[i]));
    }
    // The new key goes in before the count, so the position finds itself first and a total of 3 is
    // a threefold repetition.
    keys_.push_back(key);

    int repeats = 0;
    // Only positions since the last capture or pawn move can repeat; they alternate sides.
    int newest = static_cast<int>(keys_.size()) - 1;
    // After both sides move a knight out and back twice, the clock is 8 and the keys at 8, 4 and 0
    // match. An opening may start with a clock above zero, hence the check on i.
    for (int i = newest; i >= 0 && newest - i <= halfmoveClock_; i -= 2)
        if (keys_[static_cast<size_t>(i)] == key) ++repeats;

    // The order decides which ending is reported when several hold: a mate on the hundredth quiet
    // ply is still a mate.
    if (legal.count == 0)
        end_ = inCheck_ ? BoardEnd::Checkmate : BoardEnd::Stalemate;
    else if (insufficientMaterial(pos_))
        end_ = BoardEnd::Material;
    else if (repeats >= 3)
        end_ = BoardEnd::Repetition;
    else if (halfmoveClock_ >= 100)
        end_ = BoardEnd::FiftyMoves;
    else
        end_ = BoardEnd::None;
}

size_t GameBoard::legalPrefix(const std::vector<std::string>& moves) const {
    Position walk = pos_;
    size_t n = 0;
    for (; n < moves.size(); ++n) {
        if (walk.stackTop == walk.moveStack + MOVE_STACK_SLOTS - 1) break; // no room to go on
        MoveList legal;
        generateLegalMoves(walk, legal);
        Move chosen = NO_MOVE;
        for (int i = 0; i < legal.count && chosen == NO_MOVE; ++i)
            if (moves[n] == moveToText(legal.moves[i], castlingText()).text)
                chosen = legal.moves[i];
        if (chosen == NO_MOVE) break;
        walk.stackTop->move = chosen;
        makeMove(walk, walk.stackTop);
        ++walk.stackTop;
    }
    return n;
}

bool GameBoard::play(const std::string& moveText) {
    std::string wanted = moveText;
    for (char& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    MoveList legal;
    generateLegalMoves(pos_, legal);
    Move chosen = NO_MOVE;
    for (int i = 0; i < legal.count && chosen == NO_MOVE; ++i)
        if (wanted == moveToText(legal.moves[i], castlingText()).text) chosen = legal.moves[i];
    // Nothing has changed yet, so a refused move leaves the game as it was.
    if (chosen == NO_MOVE) return false;

    const bool irreversible = isZeroingMove(chosen);
    const bool doubleStep = isDoublePush(chosen);
    // SAN depends on the position before the move, so it is taken before load() replaces that
    // position.
    std::string san = moveToSan(pos_, chosen);

    text_ += listsMoves_ ? " " : " moves ";
    listsMoves_ = true;
    // The library's own spelling is stored, not the caller's, so "E2E4" is recorded as "e2e4".
    text_ += moveToText(chosen, castlingText()).text;
    halfmoveClock_ = irreversible ? 0 : halfmoveClock_ + 1;
    // The game is set up again from its text, as an engine will: the library must agree.
    load();
    if (pos_.sideToMove == side_) {
        std::fprintf(stderr, "morvek-match: the engine library did not play %s in: %s\n",
                     moveText.c_str(), text_.c_str());
        std::abort();
    }
    side_ = pos_.sideToMove;
    examine(doubleStep);
    san_.push_back(san);
    return true;
}

int GameBoard::material() const {
    static constexpr int Weight[] = {0, 0, 9, 5, 3, 3, 1}; // by PieceCode
    int total = 0;
    for (Colour colour : {WHITE, BLACK})
        for (PieceCode piece = QUEEN; piece <= PAWN; ++piece)
            total += Weight[piece] * pos_.pieceCount[colour][piece];
    return total;
}
