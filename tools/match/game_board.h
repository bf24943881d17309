// The game as the referee sees it, kept in a position of the engine library: legality of each
// move, its SAN, and the endings the board decides (mate, stalemate, the draw rules).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/move_text.h"
#include "board/position.h"
#include "openings.h"

enum class BoardEnd { None, Checkmate, Stalemate, FiftyMoves, Repetition, Material };

// Everything that makes two positions the same for the repetition rule.
struct PositionKey {
    uint32_t checkKey;
    uint32_t indexKey; // the keys cover the pieces and the side to move
    int castling;      // the rights still held (a Chess960 right stays with its rook)
    int enPassantFile; // -1 unless an en passant capture is legal
    bool operator==(const PositionKey&) const = default;
};

class GameBoard {
  public:
    explicit GameBoard(const Opening& opening);

    // The position command's argument for the game so far ("startpos moves e2e4 ...").
    const std::string& positionText() const { return text_; }
    Colour sideToMove() const { return side_; }
    int plies() const { return static_cast<int>(san_.size()); }
    BoardEnd end() const { return end_; }
    // Whether the side to move is in check.
    bool inCheck() const { return inCheck_; }
    const std::vector<std::string>& sanMoves() const { return san_; }
    // Both sides' pieces counted 1, 3, 3, 5, 9 from pawn to queen, kings none: 78 in the
    // start position.
    int material() const;

    // How many moves of the line (UCI coordinates), from its start, are legal one after another
    // in the current position.
    size_t legalPrefix(const std::vector<std::string>& moves) const;

    // Plays moveText (UCI coordinates) when it is a legal move; false when it is not.
    bool play(const std::string& moveText);

  private:
    CastlingText castlingText() const {
        return chess960_ ? CastlingText::KingTakesRook : CastlingText::KingToSquare;
    }
    // Sets the game's position up from its text.
    void load();
    // After a load: check, end of game and the repetition key of the position.
    void examine(bool afterDoubleStep);

    Position pos_;
    bool chess960_ = false; // castling as Chess960 has it, read and written as king takes rook
    std::string text_;
    bool listsMoves_ = false; // text_ has its "moves" word
    Colour side_ = WHITE;
    int halfmoveClock_ = 0;
    std::vector<PositionKey> keys_; // one per position of the game, the opening first
    std::vector<std::string> san_;
    BoardEnd end_ = BoardEnd::None;
    bool inCheck_ = false;
};

// Sets pos from a position command's argument, as the engine would (with UCI_Chess960 as
// chess960 says); false when the set-up was refused.
bool loadGamePosition(Position& pos, const std::string& text, bool chess960 = false);

// "" when the opening sets up a legal position with the side to move as its FEN says, or the
// reason it does not.
std::string checkOpening(const Opening& opening);
