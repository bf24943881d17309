// PGN games as the sites and databases export them, read game by game from a text stream.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "board/position.h"
#include "board/position_setup.h"

struct PgnTag {
    std::string name;
    std::string value;
};

enum class PgnTokenKind {
    MoveNumber,     // "12." or "12..."
    San,            // SAN, with any suffix ("Nf3!?") as written
    Nag,            // "$14"
    Comment,        // "{...}", braces included, as written (it may span lines)
    LineComment,    // "; ..." to the end of its line
    Escape,         // a whole line that begins with '%'
    VariationStart, // "("
    VariationEnd,   // ")"
    Result,         // "1-0", "0-1", "1/2-1/2" or "*"
};

struct PgnToken {
    PgnTokenKind kind;
    std::string text;
    int line;  // in the input, from 1
    int depth; // of variation nesting; 0 on the main line
};

// One game: its text as read and, when it could be read, its main line as moves.
struct PgnGame {
    int number = 0;    // in the input, from 1
    int firstLine = 0; // of its text in the input
    // The game's lines as they were read (LF line ends, no byte-order mark), with the blank
    // lines that follow it: written out as they are when the game cannot be read.
    std::string text;
    std::vector<PgnTag> tags;
    std::vector<PgnToken> tokens; // the movetext
    // Empty when the game was read; else what is wrong, with its line and move.
    std::string fault;

    // Read games only. The position the game starts from, what set it up, and the main line:
    // moves[i] was written by tokens[moveTokens[i]].
    std::string setup; // "startpos" or "fen <FEN>"
    CastlingRules castlingRules = CastlingRules::Standard;
    Position start;
    int startFullmove = 1;
    std::vector<Move> moves;
    std::vector<size_t> moveTokens;

    // The value of a tag, or "" when the game has none.
    std::string tag(const std::string& name) const;
};

class PgnReader {
  public:
    // Reads from in, which must outlive the reader.
    explicit PgnReader(std::istream& in) : in_(in) {}

    // The next game; false at the end of the input. A game that cannot be read is still
    // returned, with its fault. Without readMoves only its text, tags and tokens are read (to
    // count or pass over games): its main line and any fault in it are not looked for.
    bool next(PgnGame& game, bool readMoves = true);
    // Bytes of the input consumed so far.
    uint64_t bytesRead() const { return bytesRead_; }

  private:
    bool readLine(std::string& line);

    std::istream& in_;
    uint64_t bytesRead_ = 0;
    int lineNumber_ = 0;
    int gamesRead_ = 0;
    bool firstLine_ = true;
    // A line read ahead that starts the next game.
    bool haveHeldLine_ = false;
    std::string heldLine_;
};

// Reads every game of a text.
std::vector<PgnGame> readPgnText(const std::string& text);
