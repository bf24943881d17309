/*
 * Cuts a stream into games and reads each into tags, tokens and main-line moves. PgnReader::next
 * takes line after line, asks a GameTokeniser about its state to tell where the next game begins,
 * and holds that line back for the next call. The tokeniser fills the PgnGame; after that
 * readMainLine replays the moves at depth 0 on a board. Both report through game.fault, where an
 * earlier fault keeps the moves from being replayed.
 */
#include "pgn/pgn_reader.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "board/move_text.h"
#include "board/san.h"

namespace {

// No '\n' here: the lines come from getline, which has already taken it off.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool isBlankLine(const std::string& line) {
    for (char c : line)
        if (!isBlank(c)) return false;
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where a line's first visible character is, or npos.
size_t firstVisible(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (!isBlank(line[i])) return i;
    return std::string::npos;
}

bool startsWithTag(const std::string& line) {
    const size_t i = firstVisible(line);
    return i != std::string::npos && line[i] == '[';
}

// Characters that end a word of movetext.
bool endsWord(char c) {
    // '$' is among them so that "e4$1" splits into move and annotation. '.' is not: "12.e4"
    // arrives as one word and is cut where move numbers are handled.
    return isBlank(c) || c == '{' || c == '}' || c == '(' || c == ')' || c == ';' || c == '$' ||
           c == '[' || c == ']';
}

// Changes ASCII letters only, whatever the locale; other bytes stay as they are.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A run of white space counts as one separator, so no field is empty.
std::vector<std::string> fieldsOf(const std::string& text) {
    std::vector<std::string> fields;
    std::istringstream words(text);
    std::string word;
    while (words >> word) fields.push_back(word);
    return fields;
}

// Splits one game's lines into tags and movetext tokens, line by line; the state runs across
// lines for comments in braces and variations.
class GameTokeniser {
  public:
    explicit GameTokeniser(PgnGame& game) : game_(game) {}

    void line(const std::string& text, int number);
    // The game is complete: a comment left open is a fault.
    void finish();
    bool inComment() const { return inComment_; }
    // True from the first token of whatever kind, a comment or an escape line included.
    bool seenMovetext() const { return !game_.tokens.empty(); }
    bool ended() const { return ended_; }

  private:
    // Keeps the first fault, since later ones may only follow from it. Tokenising goes on with the
    // next line, so the end of a faulty game can still be found.
    void fault(int number, const std::string& what) {
        if (game_.fault.empty()) game_.fault = "line " + std::to_string(number) + ": " + what;
    }
    void push(PgnTokenKind kind, std::string text, int number) {
        if (ended_ && (kind == PgnTokenKind::San || kind == PgnTokenKind::Result))
            fault(number, "\"" + text + "\" after the result");
        // Set after the test above, so the first result is not reported as following itself. A
        // result inside a variation does not end the game.
        if (kind == PgnTokenKind::Result && depth_ == 0) ended_ = true;
        game_.tokens.push_back(PgnToken{kind, std::move(text), number, depth_});
    }
    // Reads the tags of the line from i; returns false on a malformed one.
    bool tags(const std::string& text, size_t i);

    PgnGame& game_;
    bool inComment_ = false;
    std::string comment_;
    int commentLine_ = 0;
    int depth_ = 0;
    int openLine_ = 0; // of the outermost variation open
    bool ended_ = false;
};

// Takes several tags on one line. Tags read before a malformed one stay in the game.
bool GameTokeniser::tags(const std::string& text, size_t i) {
    while (i < text.size()) {
        if (isBlank(text[i])) {
            ++i;
            continue;
        }
        if (text[i] != '[') return false;
        ++i;
        while (i < text.size() && isBlank(text[i])) ++i;
        const size_t nameStart = i;
        while (i < text.size() && !isBlank(text[i]) && text[i] != '"' && text[i] != ']') ++i;
        PgnTag tag{text.substr(nameStart, i - nameStart), ""};
        while (i < text.size() && isBlank(text[i])) ++i;
        if (tag.name.empty() || i >= text.size() || text[i] != '"') return false;
        ++i;
        // The value ends at the quote before the closing bracket, so that a stray quote inside
        // an unescaped value does not end it early.
        const size_t close = text.find("\"]", i);
        const size_t closeSpaced = text.find("\" ]", i);
        const size_t end = close != std::string::npos ? close : closeSpaced;
        if (end == std::string::npos) return false;
        for (size_t j = i; j < end; ++j) {
            if (text[j] == '\\' && j + 1 < end && (text[j + 1] == '"' || text[j + 1] == '\\')) ++j;
            tag.value += text[j];
        }
        // end was found as a quote with the bracket right behind it or one blank later, so this
        // search succeeds and i moves past the tag.
        i = text.find(']', end) + 1;
        game_.tags.push_back(std::move(tag));
    }
    return true;
}

void GameTokeniser::line(const std::string& text, int number) {
    size_t i = 0;
    // Only a '%' in the first column counts, and not within a comment, where it is ordinary text.
    if (!inComment_ && !text.empty() && text[0] == '%') {
        push(PgnTokenKind::Escape, text, number);
        return;
    }
    while (i < text.size()) {
        if (inComment_) {
            // Comments do not nest: the first '}' closes. The lines "{ab" and "cd}" make one token
            // with a line end between b and c, carrying the number of the line with the '{'.
            const size_t close = text.find('}', i);
            if (close == std::string::npos) {
                comment_ += text.substr(i) + "\n";
                return;
            }
            comment_ += text.substr(i, close + 1 - i);
            inComment_ = false;
            push(PgnTokenKind::Comment, std::move(comment_), commentLine_);
            comment_.clear();
            i = close + 1;
            continue;
        }
        const char c = text[i];
        if (isBlank(c)) {
            ++i;
        } else if (c == '{') {
            inComment_ = true;
            comment_.assign(1, '{');
            commentLine_ = number;
            ++i;
        } else if (c == ';') {
            push(PgnTokenKind::LineComment, text.substr(i), number);
            return;
        } else if (c == '(') {
            // Pushed before depth_ rises, as the closing bracket is pushed after it falls, so both
            // carry the depth of the line around them: in "e4 (d4) e5" only d4 has depth 1.
            push(PgnTokenKind::VariationStart, "(", number);
            if (depth_ == 0) openLine_ = number;
            ++depth_;
            ++i;
        } else if (c == ')') {
            if (depth_ == 0) return fault(number, "\")\" closes no variation");
            --depth_;
            push(PgnTokenKind::VariationEnd, ")", number);
            ++i;
        } else if (c == '[') {
            // Reached by a '[' further along a line that already has movetext. A line that begins
            // with one, outside a comment, was held back by next() as the start of another game.
            if (seenMovetext()) return fault(number, "a tag inside the moves");
            if (!tags(text, i)) return fault(number, "a malformed tag");
            return;
        } else if (c == ']' || c == '}') {
            // would end a word of no characters: a word that ends where it starts never ends
            return fault(number, std::string("a stray \"") + c + "\"");
        } else {
            // '$' itself ends a word, so the scan must start behind it or the word would be empty.
            size_t end = c == '$' ? i + 1 : i;
            while (end < text.size() && !endsWord(text[end])) ++end;
            std::string word = text.substr(i, end - i);
            if (c == '$') {
                if (word.size() < 2 || word.find_first_not_of("0123456789", 1) != word.npos)
                    return fault(number, "\"" + word + "\" is no annotation");
                push(PgnTokenKind::Nag, word, number);
            } else if (word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*") {
                // Results are tested before move numbers because both can begin with a digit:
                // "1-0" would otherwise be split into the number "1" and a move "-0". Castling
                // written with zeros is kept out of the number branch for the same reason.
                push(PgnTokenKind::Result, word, number);
            } else if (isDigit(c) && word.rfind("0-0", 0) != 0) {
                // a move number, its dots, and perhaps the move itself without a blank
                size_t j = 0;
                while (j < word.size() && isDigit(word[j])) ++j;
                while (j < word.size() && word[j] == '.') ++j;
                // For "12.e4" j is 3: "12." becomes the token and the next pass starts at "e4".
                push(PgnTokenKind::MoveNumber, word.substr(0, j), number);
                end = i + j;
            } else if (c == '.') {
                const size_t dots = word.find_first_not_of('.');
                push(PgnTokenKind::MoveNumber, word.substr(0, dots), number);
                // "...e5" gives the token "..." and goes on at "e5". A word of dots alone is taken
                // whole and end stays.
                if (dots != std::string::npos) end = i + dots;
            } else if (c == '!' || c == '?') {
                push(PgnTokenKind::Nag, word, number); // a suffix set apart from its move
            } else if (word.rfind("--", 0) == 0 || word == "Z0" || word == "@@@@") {
                // Depth is not looked at, so a null move in a variation also makes the game
                // unreadable.
                return fault(number, "\"" + word + "\" is a null move, which cannot be analysed");
            } else {
                push(PgnTokenKind::San, word, number);
            }
            // The word has at least one character and a split leaves at least one behind, so each
            // pass moves forward.
            i = end;
        }
    }
}

// With both still open it is the comment that is reported, as the first fault stays.
void GameTokeniser::finish() {
    if (inComment_) fault(commentLine_, "a comment that is never closed");
    if (depth_ > 0) fault(openLine_, "a variation that is never closed");
}

bool isChess960Name(const std::string& variant) {
    const std::string name = lowered(variant);
    return name == "chess960" || name == "chess 960" || name == "fischerandom" ||
           name == "fischer random" || name == "fischer random chess" || name == "960";
}

// The empty name is accepted because tag() returns "" for a game without a Variant tag.
bool isStandardName(const std::string& variant) {
    const std::string name = lowered(variant);
    return name.empty() || name == "standard" || name == "from position" || name == "chess" ||
           name == "normal";
}

// "12." for White's move, "12..." for Black's.
std::string moveNumberText(int fullmove, Colour side) {
    return std::to_string(fullmove) + (side == WHITE ? "." : "...");
}

// Sets up the start and plays the main line; the first fault found goes into the game.
void readMainLine(PgnGame& game) {
    const std::string variant = game.tag("Variant");
    if (isChess960Name(variant))
        game.castlingRules = CastlingRules::Chess960;
    else if (!isStandardName(variant)) {
        game.fault = "the variant \"" + variant + "\" is not analysed";
        return;
    }
    const std::string fen = game.tag("FEN");
    game.setup = "startpos";
    if (!fen.empty()) {
        const SetupResult setup = setUpPosition(game.start, ("fen " + fen).c_str(),
                                                game.castlingRules, FenReading::Strict);
        if (!setup) {
            game.fault = "the FEN \"" + fen + "\": " + setup.refusal;
            return;
        }
        game.setup = "fen " + fen;
        const std::vector<std::string> fields = fieldsOf(fen);
        // A FEN with fewer fields leaves the count at its default of 1, and a sixth field that
        // reads as 0 or as no number is raised to 1.
        if (fields.size() >= 6) game.startFullmove = std::max(1, std::atoi(fields[5].c_str()));
    } else if (game.tag("SetUp") == "1") {
        // The tag announces a start position of its own; replaying from the usual one would judge
        // the moves on the wrong board.
        game.fault = "SetUp \"1\" without a FEN tag";
        return;
    } else {
        setUpPosition(game.start, game.setup.c_str(), game.castlingRules);
    }

    // A copy, so that game.start still holds the starting position after the replay.
    Position walk = game.start;
    int fullmove = game.startFullmove;
    for (size_t i = 0; i < game.tokens.size(); ++i) {
        const PgnToken& token = game.tokens[i];
        // Variations are skipped: their moves do not continue from the position walk has reached.
        if (token.depth != 0 || token.kind != PgnTokenKind::San) continue;
        Move move = NO_MOVE;
        const SanResult result = readSan(walk, token.text, move);
        if (result != SanResult::Found) {
            const char* what = result == SanResult::Illegal     ? "an illegal move"
                               : result == SanResult::Ambiguous ? "an ambiguous move"
                                                                : "not a move";
            game.fault = "line " + std::to_string(token.line) + ": " +
                         moveNumberText(fullmove, walk.sideToMove) + " " + token.text + " is " +
                         what;
            // Cleared together, so a faulty game never shows half a main line and the two lists
            // stay equally long.
            game.moves.clear();
            game.moveTokens.clear();
            return;
        }
        game.moves.push_back(move);
        game.moveTokens.push_back(i);
        // Tested before the move is played, while sideToMove is still the side that makes it. The
        // number thus rises after Black's move, also when the game starts with Black to move.
        if (walk.sideToMove == BLACK) ++fullmove;
        playGameMove(walk, move);
    }
}

} // namespace

// Names are compared exactly, case included, and of tags with the same name the first counts. An
// empty value looks the same as a missing tag.
std::string PgnGame::tag(const std::string& name) const {
    for (const PgnTag& t : tags)
        if (t.name == name) return t.value;
    return "";
}

bool PgnReader::readLine(std::string& line) {
    // The held line was counted and stripped when it was first read. No other line was read since,
    // so lineNumber_ still belongs to it.
    if (haveHeldLine_) {
        haveHeldLine_ = false;
        line = std::move(heldLine_);
        return true;
    }
    if (!std::getline(in_, line)) return false;
    // Counted before anything is stripped: "ab\r\n" adds 3 + 1 = 4. A last line that stops at the
    // end of the input has no line end to add.
    bytesRead_ += line.size() + (in_.eof() ? 0 : 1);
    ++lineNumber_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (firstLine_ && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    firstLine_ = false;
    return true;
}

bool PgnReader::next(PgnGame& game, bool readMoves) {
    game = PgnGame{};
    // Made anew for each game, so no open comment, depth or result carries over from the one
    // before.
    GameTokeniser tokeniser(game);
    std::string line;
    bool blankAfterTags = false; // a game of tags alone ends at its blank line
    while (readLine(line)) {
        const bool blank = isBlankLine(line);
        // A tag line after moves or after the tags' blank line, or anything after the result,
        // starts the next game.
        const bool tagStarts = startsWithTag(line) && (tokeniser.seenMovetext() || blankAfterTags);
        // Within a comment no line starts a game, so a wrapped comment line beginning with '['
        // stays comment text. Blank lines after the result still go to the game they follow.
        if (!tokeniser.inComment() && (tagStarts || (tokeniser.ended() && !blank))) {
            heldLine_ = std::move(line);
            haveHeldLine_ = true;
            break;
        }
        if (game.firstLine == 0) game.firstLine = lineNumber_;
        game.text += line;
        game.text += '\n';
        tokeniser.line(line, lineNumber_);
        // Blank lines ahead of the tags do not count, as tags is still empty there.
        if (blank && !game.tags.empty()) blankAfterTags = true;
    }
    // No text means that not even a blank line was left to read.
    if (game.text.empty()) return false;
    tokeniser.finish(); // a comment left open is a fault, not the blank end of the input
    if (game.tags.empty() && game.tokens.empty() && game.fault.empty()) {
        // blank lines at the end of the input: nothing to analyse, nothing lost
        return false;
    }
    // Games with a fault are numbered too, so the numbers match the order in the input.
    game.number = ++gamesRead_;
    if (game.fault.empty() && readMoves) readMainLine(game);
    return true;
}

// Games that could not be read are in the result as well, each with its fault, so callers must
// look at it before using the moves.
std::vector<PgnGame> readPgnText(const std::string& text) {
    std::istringstream in(text);
    PgnReader reader(in);
    std::vector<PgnGame> games;
    PgnGame game;
    while (reader.next(game)) games.push_back(game);
    return games;
}
