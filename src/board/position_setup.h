// The "position" command: start position or FEN placement, then the moves played.
#pragma once

#include <string>

#include "board/position.h"

// The start position as the placement reader takes it: squares in reading order without the
// slashes between ranks, then the fields. Not a FEN.
inline constexpr char START_POSITION_TEXT[] = "rnbqkbnrpppppppp8888PPPPPPPPRNBQKBNR w - - 0 1";

// How a set-up reads castling: the FEN's castling field and the castling moves of the list.
enum class CastlingRules {
    // KQkq name a king on e1/e8 and its corner rooks; a field with file letters (Shredder-FEN,
    // X-FEN) is read as Chess960 does. Castling moves are the king's (e1g1).
    Standard,
    // KQkq name the outermost rooks (X-FEN), file letters the rook on that file; castling moves
    // are the king taking its rook (e1h1).
    Chess960,
    // The command-line modes: the field read as Chess960 does, castling moves in the position's
    // natural form (naturalCastlingText).
    Natural,
};

// How strictly a FEN is read. UCI's "position" takes what it can: a placement short of 64
// squares takes its further squares from the fields after it, a missing field its default.
// A FEN a game starts from (a PGN's FEN tag) must be whole and sound.
enum class FenReading { Lenient, Strict };

// What a set-up did: refusal is why nothing was set up ("" when the position was set up);
// stoppedAt is the move of the list that was illegal, where playing the list stopped ("" when
// every move was played or malformed ones skipped).
struct SetupResult {
    std::string refusal;
    std::string stoppedAt;
    explicit operator bool() const { return refusal.empty(); }
};

// Replaces pos with the position the argument text describes ("startpos ...",
// "fen <fen> [moves ...]"), unless the result tells why not. A FEN without exactly one king per
// colour, or one whose pieces could overflow a pieceList row, is refused, and pos stays as it
// was. An en passant square that a double push explains is kept as that push, the newest
// history move. A castling right whose rook or king is not where the field's rules put them is
// ignored. Read strictly, a FEN must also have 4 to 6 well-formed fields, 8 ranks of 8 squares,
// no pawn on the first or last rank, and the side not to move not in check.
SetupResult setUpPosition(Position& pos, const char* argumentText,
                          CastlingRules rules = CastlingRules::Standard,
                          FenReading reading = FenReading::Lenient);

// Recomputes pieceList, pieceCount, pieceTotal, nonPawnMaterial and the square sets from the
// board.
void rebuildPieceTables(Position& pos);
