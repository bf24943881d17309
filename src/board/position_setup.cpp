#include "board/position_setup.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/hash_keys.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "support/text_utils.h"

// The placement character set, and the piece codes of its letters (by either case).
static constexpr char PlacementChars[] = "12345678KkQqRrBbNnPp";

static PieceCode codeOfLetter(char c) {
    switch (c | 0x20) {
    case 'k':
        return KING;
    case 'q':
        return QUEEN;
    case 'r':
        return ROOK;
    case 'b':
        return BISHOP;
    case 'n':
        return KNIGHT;
    case 'p':
        return PAWN;
    default:
        return NO_PIECE;
    }
}

static bool startsWithFen(const char* text) {
    return (text[0] | 0x20) == 'f' && (text[1] | 0x20) == 'e' && (text[2] | 0x20) == 'n' &&
           text[3] == ' ';
}

// The reader's copy of the position text, as long as a command's argument can be. The reader
// counts digits down in it, so it never works on the argument itself.
static std::string boundedCopy(const char* text) {
    size_t length = std::strlen(text);
    if (length > MAX_LINE_BYTES) length = MAX_LINE_BYTES;
    return std::string(text, length);
}

// Squares in reading order a8..h8, a7..h7, .., a1..h1, with no synchronisation at any
// character: a digit may run on into the next rank, and a placement short of 64 squares takes
// its further squares from the fields that follow it.
static void readPlacement(Position& pos, std::string& workingCopy) {
    int filled = 0;
    for (char* c = workingCopy.data(); *c != 0 && filled < 64; ++c) {
        if (std::strchr(PlacementChars, *c) == nullptr) continue;
        if (*c >= '1' && *c <= '8') {
            while (*c != '0' && filled < 64) {
                --*c;
                ++filled;
            }
            continue;
        }
        Square q = (7 - filled / 8) * 16 + filled % 8;
        Colour colour = (*c >> 5) & 1;
        PieceCode piece = codeOfLetter(*c);
        pos.board[q].colour = static_cast<int8_t>(colour);
        pos.board[q].piece = static_cast<int8_t>(piece);
        int index = keyIndex(q, colour, piece);
        pos.keys.checkKey ^= keyTable[index];
        pos.keys.indexKey ^= keyTable[1024 + index];
        ++filled;
    }
}

// The start of a FEN's blank-separated field by its number, 0 the placement; the end of the
// text when there are fewer fields.
static const char* fieldStart(const char* fen, int number) {
    const char* c = fen;
    for (int field = 0; field < number; ++field) {
        while (*c == ' ') ++c;
        while (*c != ' ' && *c != 0) ++c;
    }
    while (*c == ' ') ++c;
    return c;
}

// A side field of "w" or "b" says it; any other is found anywhere as a "b" between blanks, or
// as a final " b" that ends a FEN given without its later fields. A Shredder-FEN castling field
// can be "b" too, which a side field of "w" must outweigh.
static bool namesBlackToMove(const char* text) {
    const char* side = fieldStart(text, 1);
    if ((side[0] == 'w' || side[0] == 'b') && (side[1] == ' ' || side[1] == 0))
        return side[0] == 'b';
    size_t length = std::strlen(text);
    return std::strstr(text, " b ") != nullptr ||
           (length >= 2 && text[length - 2] == ' ' && text[length - 1] == 'b');
}

// The FEN's castling field, the one after its side field.
static std::string castlingField(const char* fen) {
    const char* c = fieldStart(fen, 2);
    const char* end = c;
    while (*end != ' ' && *end != 0) ++end;
    return std::string(c, end);
}

static int fileBits(Square from, Square to) {
    int bits = 0;
    for (int f = std::min(fileOf(from), fileOf(to)); f <= std::max(fileOf(from), fileOf(to)); ++f)
        bits |= 1 << f;
    return bits;
}

// The castling of the right numbered i with the king and rook on these squares of one rank.
static CastlingPath pathOf(int i, Square king, Square rook) {
    const bool isShort = (i & 1) == 0;
    const Square rank = king & 0x70;
    const Square kingTo = rank | (isShort ? 6 : 2);
    const Square rookTo = rank | (isShort ? 5 : 3);
    const int empty = (fileBits(king, kingTo) | fileBits(rook, rookTo)) &
                      ~(1 << fileOf(king) | 1 << fileOf(rook));
    const int passed = fileBits(king, kingTo) & ~(1 << fileOf(king) | 1 << fileOf(kingTo));
    const int shift = 8 * rankOf(king);
    CastlingPath path{};
    path.move = static_cast<Move>(king) << 7 | static_cast<Move>(KING) << 14 |
                static_cast<Move>(kingTo) | (isShort ? MOVE_CASTLE_SHORT : MOVE_CASTLE_LONG) |
                static_cast<Move>(fileOf(rook) ^ (isShort ? 7 : 0)) << 26;
    path.rook = rook;
    path.empty = static_cast<uint64_t>(empty) << shift;
    path.passed = static_cast<uint64_t>(passed) << shift;
    return path;
}

static bool isFileLetter(char c) {
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'h';
}

// The rook of colour c on its home rank that the castling letter names, with the king on that
// rank: K and Q the outermost on that side of the king, a file letter the one on that file.
// -1 for none.
static Square rookNamed(const Position& pos, char letter, Colour c, Square king) {
    const Square rank = c == WHITE ? 0 : 0x70;
    auto isRook = [&](Square q) { return pos.board[q].piece == ROOK && pos.board[q].colour == c; };
    if ((letter | 0x20) == 'k') {
        for (Square q = rank | 7; q > king; --q)
            if (isRook(q)) return q;
        return -1;
    }
    if ((letter | 0x20) == 'q') {
        for (Square q = rank; q < king; ++q)
            if (isRook(q)) return q;
        return -1;
    }
    const Square q = rank | ((letter | 0x20) - 'a');
    return q != king && isRook(q) ? q : -1;
}

// Grants the rights the castling field names. Read the standard way, KQkq stand for e1/e8 and
// the corner rooks whatever the board holds (castling then asks the board); else each letter
// must name a rook of its colour on the home rank of a king standing there, or it is ignored.
static void grantCastling(Position& pos, const std::string& field, bool chess960) {
    for (int i = 0; i < 4; ++i) {
        const Square rank = colourOfRight(i) == WHITE ? 0 : 0x70;
        pos.castlingKing[colourOfRight(i)] = rank | 4;
        pos.castlingPaths[i] = pathOf(i, rank | 4, rank | ((i & 1) ? 0 : 7));
    }
    bool namesFiles = false;
    for (char c : field) namesFiles |= isFileLetter(c);
    if (!chess960 && !namesFiles) {
        for (char c : field) {
            if (c == 'K') pos.castleGranted |= CASTLE_WHITE_SHORT;
            if (c == 'Q') pos.castleGranted |= CASTLE_WHITE_LONG;
            if (c == 'k') pos.castleGranted |= CASTLE_BLACK_SHORT;
            if (c == 'q') pos.castleGranted |= CASTLE_BLACK_LONG;
        }
        return;
    }
    for (char c : field) {
        if (!isFileLetter(c) && (c | 0x20) != 'k' && (c | 0x20) != 'q') continue;
        const Colour colour = (c >> 5) & 1;
        const Square king = kingSquare(pos, colour);
        if (relativeRank(king, colour) != 0) continue;
        const Square rook = rookNamed(pos, c, colour, king);
        if (rook < 0) continue;
        const int i = 2 * colour + (rook < king ? 1 : 0);
        if (pos.castleGranted & (1 << i)) continue; // the first letter for a side holds
        pos.castleGranted |= 1 << i;
        pos.castlingKing[colour] = king;
        pos.castlingPaths[i] = pathOf(i, king, rook);
    }
}

// In a position whose castling is Chess960's, the rights go into the keys and onto the squares
// whose moves end them.
static void keyCastling(Position& pos) {
    for (int i = 0; i < 4; ++i) {
        if (!(pos.castleGranted & (1 << i))) continue;
        const Square king = pos.castlingKing[colourOfRight(i)];
        const Square standardRook = (king & 0x70) | ((i & 1) ? 0 : 7);
        if (fileOf(king) != 4 || pos.castlingPaths[i].rook != standardRook)
            pos.chess960Castling = true;
    }
    if (!pos.chess960Castling) return;
    pos.keyedRights = pos.castleGranted;
    for (int i = 0; i < 4; ++i) {
        if (!(pos.keyedRights & (1 << i))) continue;
        pos.castlingSquares[pos.castlingKing[colourOfRight(i)]] |=
            static_cast<uint8_t>(0x80 | 1 << i);
        pos.castlingSquares[pos.castlingPaths[i].rook] |= static_cast<uint8_t>(0x80 | 1 << i);
    }
    const uint64_t pairs = castlingKeyPairs(pos, pos.keyedRights);
    pos.keys.checkKey ^= static_cast<uint32_t>(pairs >> 32);
    pos.keys.indexKey ^= static_cast<uint32_t>(pairs);
}

// The square the en passant field names when it is one a double push of the pusher passes
// over (its third rank); -1 for anything else, "-" included.
static Square readEnPassantField(const char* fen, Colour pusher) {
    const char* c = fieldStart(fen, 3);
    if (c[0] < 'a' || c[0] > 'h' || (c[1] != '3' && c[1] != '6') || (c[2] != ' ' && c[2] != 0))
        return -1;
    Square passed = (c[1] - '1') * 16 + (c[0] - 'a');
    return relativeRank(passed, pusher) == 2 ? passed : -1;
}

// En passant is generated from the last history move, so a FEN's en passant square becomes the
// double push that explains it: the pusher's pawn just beyond the square, the square and the
// start square behind it empty. A square no such push explains is ignored.
static void recordDoublePush(Position& pos, Square passed) {
    if (passed < 0) return;
    Colour pusher = pos.otherSide();
    Square landed = passed + PawnPush[pusher];
    Square start = passed - PawnPush[pusher];
    const BoardCell* board = pos.board;
    if (board[landed].piece != PAWN || board[landed].colour != pusher ||
        board[passed].piece != NO_PIECE || board[start].piece != NO_PIECE)
        return;
    Move push =
        static_cast<Move>(PAWN) << 14 | static_cast<Move>(start) << 7 | static_cast<Move>(landed);
    // As makeMove leaves a slot: the key of the position the push reached.
    pos.moveStack[HISTORY_TOP] = MoveStackEntry{push, pos.keys.checkKey};
    pos.moveStack[HISTORY_TOP - 1].move = NO_MOVE;
}

static const char* const ColourNames[2] = {"white", "black"};
static const char* const PieceNames[8] = {"",       "king",   "queen", "rook",
                                          "bishop", "knight", "pawn",  ""};

// Why the tables cannot hold the board safely, or "": a colour without exactly one king, or a
// pieceList row that could outgrow its 16 slots. Every pawn may still promote into a row, so a
// non-pawn row counts with its colour's pawns. No reachable chess position is refused.
static std::string boardRefusal(const Position& pos) {
    int count[2][8] = {};
    for (Square q = 0; q < 128; ++q)
        if (onBoard(q) && pos.board[q].piece != NO_PIECE)
            ++count[pos.board[q].colour][pos.board[q].piece];
    for (Colour c = WHITE; c <= BLACK; ++c) {
        const std::string colour = ColourNames[c];
        if (count[c][KING] != 1) return std::to_string(count[c][KING]) + " " + colour + " kings";
        if (count[c][PAWN] > 16) return std::to_string(count[c][PAWN]) + " " + colour + " pawns";
        for (PieceCode p = QUEEN; p <= KNIGHT; ++p)
            if (count[c][p] + count[c][PAWN] > 16)
                return std::to_string(count[c][p]) + " " + colour + " " + PieceNames[p] + "s and " +
                       std::to_string(count[c][PAWN]) + " pawns could exceed 16";
    }
    return "";
}

static std::vector<std::string> fieldsOf(const std::string& text) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) fields.push_back(text.substr(at, end - at));
        at = end;
    }
    return fields;
}

// What keeps a FEN from being whole and well-formed, or "".
static std::string fenSyntaxFault(const std::string& fen) {
    const std::vector<std::string> fields = fieldsOf(fen);
    if (fields.size() < 4 || fields.size() > 6) return "it has not 4 to 6 fields";
    int rank = 0;
    int file = 0;
    for (char c : fields[0]) {
        if (c == '/') {
            if (file != 8) return "rank " + std::to_string(8 - rank) + " has not 8 squares";
            ++rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else if (std::strchr("pnbrqkPNBRQK", c) != nullptr) {
            if ((c == 'p' || c == 'P') && (rank == 0 || rank == 7))
                return "a pawn on the first or last rank";
            ++file;
        } else {
            return std::string("'") + c + "' in the placement";
        }
        if (file > 8) return "rank " + std::to_string(8 - rank) + " has more than 8 squares";
    }
    if (rank != 7 || file != 8) return "the placement has not 8 ranks of 8 squares";
    if (fields[1] != "w" && fields[1] != "b") return "the side to move is not w or b";
    if (fields[2] != "-" &&
        fields[2].find_first_not_of("KQkqABCDEFGHabcdefgh") != std::string::npos)
        return "the castling field \"" + fields[2] + "\"";
    const std::string& passed = fields[3];
    if (passed != "-" && (passed.size() != 2 || passed[0] < 'a' || passed[0] > 'h' ||
                          (passed[1] != '3' && passed[1] != '6')))
        return "the en passant field \"" + passed + "\"";
    for (size_t i = 4; i < fields.size(); ++i)
        if (fields[i].find_first_not_of("0123456789") != std::string::npos)
            return "the move counter \"" + fields[i] + "\"";
    return "";
}

SetupResult setUpPosition(Position& pos, const char* argumentText, CastlingRules rules,
                          FenReading reading) {
    // Built apart, so that a refused text leaves the caller's position as it was.
    Position fresh;
#ifdef MORVEK_SLOW_CHECKS
    fresh.slowChecks = pos.slowChecks;
#endif
    SetupResult result;
    bool fen = startsWithFen(argumentText);
    if (fen && reading == FenReading::Strict) {
        // the FEN alone: a "moves" list after it is no field of it
        std::string fenText = argumentText + 4;
        const size_t moves = fenText.find(" moves ");
        if (moves != std::string::npos) fenText.resize(moves);
        result.refusal = fenSyntaxFault(fenText);
        if (!result.refusal.empty()) return result;
    }
    std::string workingCopy = boundedCopy(fen ? argumentText + 4 : START_POSITION_TEXT);
    fresh.sideToMove = namesBlackToMove(workingCopy.c_str()) ? BLACK : WHITE;
    uint32_t startKey = fresh.sideToMove == BLACK ? 0xFFFFFFFFu : 0u;
    fresh.keys = HashKeys{startKey, startKey};
    // The built-in start text's own "-" is not read: the start position grants every right.
    // Read before the placement, which counts digits down in the text.
    const std::string castling = fen ? castlingField(workingCopy.c_str()) : "KQkq";
    Square passed = fen ? readEnPassantField(workingCopy.c_str(), fresh.otherSide()) : -1;
    readPlacement(fresh, workingCopy);
    result.refusal = boardRefusal(fresh);
    if (!result.refusal.empty()) return result;
    rebuildPieceTables(fresh);
    if (reading == FenReading::Strict &&
        isSquareAttacked(fresh, fresh.sideToMove, kingSquare(fresh, fresh.otherSide()))) {
        result.refusal = "the side not to move is in check";
        return result;
    }
    grantCastling(fresh, castling, rules != CastlingRules::Standard);
    keyCastling(fresh);
    recordDoublePush(fresh, passed);
    const CastlingText castlingText = rules == CastlingRules::Chess960 ? CastlingText::KingTakesRook
                                      : rules == CastlingRules::Natural
                                          ? naturalCastlingText(fresh)
                                          : CastlingText::KingToSquare;

    const char* moves = std::strstr(argumentText, "moves ");
    if (moves != nullptr) {
        const char* c = moves + 5;
        char token[8];
        for (;;) {
            while (*c == ' ') ++c;
            if (*c == 0) break;
            // A token longer than a move is kept to its first six characters; only five are read.
            size_t length = 0;
            while (c[length] != ' ' && c[length] != 0) ++length;
            size_t kept = length < sizeof token - 2 ? length : sizeof token - 2;
            std::memcpy(token, c, kept);
            token[kept] = 0;
            c += length;
            if (playTextMove(fresh, token, castlingText) == TextMoveResult::Illegal) {
                // The rest of the list can no longer be trusted.
                result.stoppedAt = token;
                break;
            }
        }
        rebuildPieceTables(fresh);
    }
    pos = fresh;
    return result;
}

void rebuildPieceTables(Position& pos) {
    for (auto& colourCounts : pos.pieceCount)
        for (int& n : colourCounts) n = 0;
    pos.pieceTotal = 0;
    pos.nonPawnMaterial = 0;
    pos.occupied = 0;
    for (auto& colourSets : pos.pieceSets)
        for (uint64_t& set : colourSets) set = 0;
    for (Colour c = WHITE; c <= BLACK; ++c)
        for (PieceCode p = KING; p <= PAWN; ++p)
            for (Square q = 0; q < 120; ++q)
                if (pos.board[q].piece == p && pos.board[q].colour == c) listAdd(pos, c, p, q);
}
