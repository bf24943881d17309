// The opening book: EPD or FEN lines, each turned into what the position command needs.
#pragma once

#include <string>
#include <vector>

struct Opening {
    // The opening's FEN with all six fields, as it goes into a PGN; empty for the start position.
    std::string fen;
    // The position command's argument before "moves": "startpos" or "fen <fen>".
    std::string setupText;
    // Moves that lead from setupText to the opening. The engine takes an en passant right from
    // the double step it has seen, not from the FEN field, so a FEN with an en passant square
    // is set up one ply earlier and the double step is played here.
    std::string leadMoves;
    std::string castlingField; // as in the FEN
    int halfmoveClock = 0;
    int fullmoveNumber = 1;
    // A Chess960 game: the engines are told UCI_Chess960, castling is the king taking its rook
    // and KQkq name the outermost rooks.
    bool chess960 = false;
};

Opening startPositionOpening();

// The Chess960 start position of index 0..959 in the usual numbering (518 is the standard
// one), White to move with every right.
Opening chess960Opening(int index);

// The Chess960 openings a --chess960 list names ("518", "0-959", "1,5-7"), in its order, or for
// "random" pairs/2 rounded up positions drawn with seed (no index twice while there are enough);
// false with error when the list does not read.
bool chess960Openings(const std::string& spec, int games, unsigned seed,
                      std::vector<Opening>& openings, std::string& error);

// The back rank of Chess960 start position index, as White's piece letters from a to h
// ("RNBQKBNR" for 518).
std::string chess960BackRank(int index);

// Reads one opening per line (blank lines and lines starting with '#' are skipped). An EPD's
// operations after the four position fields are ignored; missing move counters count as 0 1.
// On failure returns false with error naming the line.
bool readOpenings(const std::string& path, std::vector<Opening>& openings, std::string& error);

// Builds the opening of one line; "" or the reason it is refused.
std::string parseOpening(const std::string& line, Opening& opening);
