// The names of openings, as pgn-extract's eco.pgn gives them: one game per opening, its moves
// and the tags ECO, Opening and (for a line of it) Variation. A game is named by the entry
// that matches the longest stretch of its start: the position after its first N moves is that
// of an entry (also reached in another order), for the largest N.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <unordered_map>
#include <vector>

#include "pgn/pgn_reader.h"

struct OpeningName {
    std::string eco;       // "C20"
    std::string opening;   // "King's pawn game"
    std::string variation; // "" when the entry names none
    std::vector<Move> moves;
};

class OpeningNames {
  public:
    // Reads the entries of a text in eco.pgn's form; games without moves or an ECO tag (the
    // file's opening comment) are passed over. "" when it read, else what is wrong.
    std::string read(std::istream& in);
    size_t size() const { return names_.size(); }

    // The name of a game from the standard start, or null when none matches (or the game
    // starts from a set-up position or is Chess960).
    const OpeningName* nameOf(const PgnGame& game) const;

    // The ECO, Opening and Variation tags of the name, for a game that has none of them; empty
    // otherwise.
    std::vector<PgnTag> tagsFor(const PgnGame& game) const;

  private:
    std::vector<OpeningName> names_;
    // By the key of the position after its moves: the entries that reach it, first in the file
    // first.
    std::unordered_map<uint64_t, std::vector<size_t>> byPosition_;
    size_t longest_ = 0; // moves of the longest entry
};

// A key for the placement, the side to move and the castling rights of a position.
uint64_t openingKey(const Position& pos);
