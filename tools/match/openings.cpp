/*
 * Builds the starts of games in two forms: a full FEN for the game record, and a setup text with
 * lead moves for the position command. Openings come from the standard start position, from
 * Chess960 indexes or from the lines of a file; for a file, readOpenings calls parseOpening on
 * each line that is not blank or a comment, and that ends in checkOpening. parseOpening unpacks
 * the placement into 64 characters so that it can take back an en passant double step and pack the
 * board again. Problems travel upwards as text: parseOpening returns it, the list readers put it
 * in error and return false.
 */
#include "openings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>

#include "game_board.h"

// fen stays empty, which gamePgn takes as the sign to write no SetUp and FEN tags.
Opening startPositionOpening() {
    Opening opening;
    opening.setupText = "startpos";
    opening.castlingField = "KQkq";
    return opening;
}

static bool allDigits(const std::string& word) {
    // An empty word is no number; this turns away missing counters and list items such as "5-".
    if (word.empty()) return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The index is split into digits of mixed size: 4 squares for each bishop, 6 for the queen and 10
// pairs for the knights, 4 * 4 * 6 * 10 = 960. For 518 the digits are 2, 1, 2 and 5: bishops on f
// and c, the queen on d, the knight pair {1, 3} on b and g, then rook, king and rook on a, e and
// h. The index must be 0..959; 960 already points past the end of KnightPairs.
std::string chess960BackRank(int index) {
    std::string rank(8, '.');
    // The light-squared bishop on b, d, f or h; the dark one on a, c, e or g.
    rank[static_cast<size_t>(2 * (index % 4) + 1)] = 'B';
    index /= 4;
    rank[static_cast<size_t>(2 * (index % 4))] = 'B';
    index /= 4;
    // The queen, then the two knights, on the empty squares counted from a; the king between
    // the rooks on the three left.
    auto placeOnEmpty = [&rank](int nth, char piece) {
        // nth goes down only on an empty square, because the test for '.' comes first, so it
        // counts free squares.
        for (char& square : rank)
            if (square == '.' && nth-- == 0) {
                square = piece;
                return;
            }
    };
    placeOnEmpty(index % 6, 'Q');
    index /= 6;
    static constexpr int KnightPairs[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2},
                                               {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
    // The second knight's count is taken after the first has filled a square.
    placeOnEmpty(KnightPairs[index][0], 'N');
    placeOnEmpty(KnightPairs[index][1] - 1, 'N');
    placeOnEmpty(0, 'R');
    placeOnEmpty(0, 'K');
    placeOnEmpty(0, 'R');
    return rank;
}

Opening chess960Opening(int index) {
    const std::string white = chess960BackRank(index);
    std::string black = white;
    for (char& c : black) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Opening opening;
    opening.fen = black + "/pppppppp/8/8/8/8/PPPPPPPP/" + white + " w KQkq - 0 1";
    opening.setupText = "fen " + opening.fen;
    opening.castlingField = "KQkq";
    opening.chess960 = true;
    return opening;
}

bool chess960Openings(const std::string& spec, int games, unsigned seed,
                      std::vector<Opening>& openings, std::string& error) {
    std::vector<int> indexes;
    if (spec == "random") {
        // Walking a shuffled list of the 960 indexes gives no repeat until it is used up, and then
        // i % 960 starts it again. One position serves two games, so 7 games ask for 4. A seed
        // repeats its order only with the same standard library, since the standard does not fix
        // how std::shuffle uses the generator.
        std::vector<int> all(960);
        std::iota(all.begin(), all.end(), 0);
        std::mt19937 generator(seed);
        std::shuffle(all.begin(), all.end(), generator);
        for (int i = 0; i < (games + 1) / 2; ++i)
            indexes.push_back(all[static_cast<size_t>(i % 960)]);
    } else {
        std::istringstream items(spec);
        std::string item;
        while (std::getline(items, item, ',')) {
            // Without a dash find returns npos, so low is the whole item and high equals it: "518"
            // is the range 518-518. In "3-5-7" high is "5-7", which fails the digit check.
            const size_t dash = item.find('-');
            const std::string low = item.substr(0, dash);
            const std::string high = dash == std::string::npos ? low : item.substr(dash + 1);
            // With at most three digits std::stoi cannot overflow; the real limit of 959 is
            // checked below.
            if (!allDigits(low) || !allDigits(high) || low.size() > 3 || high.size() > 3) {
                error = "bad Chess960 index list: " + spec;
                return false;
            }
            const int first = std::stoi(low);
            const int last = std::stoi(high);
            if (last < first || last > 959) {
                error = "bad Chess960 index list: " + spec;
                return false;
            }
            // Repeated or overlapping items are kept, so "518,518" yields two openings.
            for (int i = first; i <= last; ++i) indexes.push_back(i);
        }
    }
    if (indexes.empty()) {
        error = "no Chess960 position in: " + spec;
        return false;
    }
    // openings is touched only here, after the whole list has been read, so an error leaves it as
    // it was.
    for (int index : indexes) openings.push_back(chess960Opening(index));
    return true;
}

// The placement as 64 characters in FEN reading order (a8..h8, .., a1..h1), '.' for empty.
static bool expandPlacement(const std::string& placement, std::string& squares) {
    squares.clear();
    int rankLength = 0;
    int ranks = 1;
    for (char c : placement) {
        if (c == '/') {
            // A rank must be full before its slash; the test after the loop does the same for the
            // last rank, which has none. With the count of 8 ranks this ensures exactly 64
            // characters, on which squareIndex relies.
            if (rankLength != 8) return false;
            rankLength = 0;
            ++ranks;
        } else if (c >= '1' && c <= '8') {
            squares.append(static_cast<size_t>(c - '0'), '.');
            rankLength += c - '0';
        } else if (std::string("KQRBNPkqrbnp").find(c) != std::string::npos) {
            squares += c;
            ++rankLength;
        } else {
            return false;
        }
        if (rankLength > 8) return false;
    }
    return ranks == 8 && rankLength == 8;
}

// The inverse of expandPlacement: a run of empty squares becomes one digit, written when a piece
// or the end of the rank stops it, so "....P..." becomes "4P3".
static std::string compressPlacement(const std::string& squares) {
    std::string placement;
    for (int rank = 0; rank < 8; ++rank) {
        if (rank > 0) placement += '/';
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            char c = squares[static_cast<size_t>(rank * 8 + file)];
            if (c == '.') {
                ++empty;
                continue;
            }
            if (empty > 0) placement += static_cast<char>('0' + empty);
            empty = 0;
            placement += c;
        }
        if (empty > 0) placement += static_cast<char>('0' + empty);
    }
    return placement;
}

// Index into the expanded placement of a square given as file 0..7 and rank 0..7 (rank 0 is
// White's first rank).
static size_t squareIndex(int file, int rank) {
    // The expanded text starts with rank 8, so the rank is flipped: e4 is file 4, rank 3 and gives
    // (7 - 3) * 8 + 4 = 36.
    return static_cast<size_t>((7 - rank) * 8 + file);
}

// opening is filled along the way, so its content counts only when "" comes back. A line that
// lacks one of the four position fields is refused: a missing castling field passes the letter
// check as an empty string, but then the en passant field is empty too and fails its size test.
std::string parseOpening(const std::string& line, Opening& opening) {
    std::istringstream fields(line);
    std::string placement, side, castling, enPassant, halfmove, fullmove;
    fields >> placement >> side >> castling >> enPassant >> halfmove >> fullmove;
    std::string squares;
    if (!expandPlacement(placement, squares)) return "bad placement field";
    if (side != "w" && side != "b") return "bad side field";
    if (castling != "-") {
        for (char c : castling)
            if (std::string("KQkq").find(c) == std::string::npos) return "bad castling field";
    }
    // EPD operations stand where a FEN has its counters.
    bool counters = allDigits(halfmove) && allDigits(fullmove);
    opening = Opening{};
    opening.castlingField = castling;
    // One word that is not a number drops both counters: in an EPD ending in "bm Nf3;" the two
    // words are an operation, so 0 and 1 are used.
    opening.halfmoveClock = counters ? std::stoi(halfmove) : 0;
    opening.fullmoveNumber = counters ? std::stoi(fullmove) : 1;
    if (opening.fullmoveNumber < 1) return "bad move number";
    opening.fen = placement + " " + side + " " + castling + " " + enPassant + " " +
                  std::to_string(opening.halfmoveClock) + " " +
                  std::to_string(opening.fullmoveNumber);
    opening.setupText = "fen " + opening.fen;

    // Goes back one ply. With White to move and e6 given, Black has just played e7e5: passed is 5
    // counted from 0, so a black pawn must stand on e5, and e6 and e7 must be empty. The pawn
    // returns to e7, setupText gets that board with Black to move, and leadMoves becomes "e7e5".
    // opening.fen keeps the position after the step.
    if (enPassant != "-") {
        bool whiteToMove = side == "w";
        if (enPassant.size() != 2 || enPassant[0] < 'a' || enPassant[0] > 'h' ||
            enPassant[1] != (whiteToMove ? '6' : '3'))
            return "bad en passant field";
        int file = enPassant[0] - 'a';
        int passed = enPassant[1] - '1';     // the square the pawn passed
        int step = whiteToMove ? -1 : 1;     // towards the rank it stands on now
        char pawn = whiteToMove ? 'p' : 'P'; // the pawn that made the double step
        size_t now = squareIndex(file, passed + step);
        size_t passedIndex = squareIndex(file, passed);
        size_t origin = squareIndex(file, passed - step);
        if (squares[now] != pawn || squares[passedIndex] != '.' || squares[origin] != '.')
            return "en passant square without the double step behind it";
        squares[origin] = pawn;
        squares[now] = '.';
        // The other side is to move here, with no en passant right yet. A black double step before
        // White's move 12 belongs to move 11, a white one before Black's move 12 to move 12
        // itself.
        std::string before = compressPlacement(squares) + (whiteToMove ? " b " : " w ") + castling +
                             " - 0 " +
                             std::to_string(opening.fullmoveNumber - (whiteToMove ? 1 : 0));
        // White to move on move 1 has no black move before it; the earlier position would get the
        // number 0.
        if (whiteToMove && opening.fullmoveNumber < 2) return "bad move number";
        opening.setupText = "fen " + before;
        auto squareName = [](int f, int r) {
            return std::string{static_cast<char>('a' + f), static_cast<char>('1' + r)};
        };
        opening.leadMoves = squareName(file, passed - step) + squareName(file, passed + step);
    }
    return checkOpening(opening);
}

bool readOpenings(const std::string& path, std::vector<Opening>& openings, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    // number also counts the skipped lines, so an error names the line's true place in the file.
    for (int number = 1; std::getline(file, line); ++number) {
        // A line with only the '\r' of a Windows line end counts as blank; on other lines the
        // stream in parseOpening skips it as white space.
        size_t begin = line.find_first_not_of(" \t\r");
        if (begin == std::string::npos || line[begin] == '#') continue;
        Opening opening;
        std::string problem = parseOpening(line, opening);
        // The first bad line ends the reading; openings from the lines before it stay in the
        // vector.
        if (!problem.empty()) {
            error = path + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        openings.push_back(opening);
    }
    if (openings.empty()) {
        error = path + " holds no opening";
        return false;
    }
    return true;
}
