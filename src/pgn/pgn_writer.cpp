#include "pgn/pgn_writer.h"

#include <cstdlib>
#include <sstream>
#include <utility>

namespace {

constexpr size_t LINE_LIMIT = 79;

// The comment commands and the NAGs the annotations own.
const char* const OWN_COMMANDS[] = {"eval", "wdl"};
const char* const MARK_NAGS[] = {"$2", "$4", "$6"};

// Movetext broken into lines between words; a word is never split.
class MovetextLines {
  public:
    // A move number goes on the line of its move.
    void word(const std::string& text, bool glued = false) {
        if (!held_.empty()) {
            std::string number = std::move(held_);
            held_.clear();
            if (!glued) {
                place(number + " " + text, false);
                return;
            }
            place(number, false);
        }
        if (!glued && !text.empty() && text.back() == '.' && text[0] >= '0' && text[0] <= '9') {
            held_ = text;
            return;
        }
        place(text, glued);
    }
    // A variation's "(", which its first move follows without a blank; a "(" in a comment is a
    // word like any other.
    void open() {
        word("(");
        afterOpen_ = true;
    }
    // A word that must end its line (a ";" comment) or stand on a line of its own ("%").
    void wholeLine(std::string text, bool own) {
        if (own) {
            flushHeld();
            breakLine();
        }
        // a carriage return left at its end would be taken for part of the line end
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
        word(text);
        flushHeld();
        breakLine();
    }
    std::string finish() {
        flushHeld();
        breakLine();
        return out_;
    }
    // From here on the words stay on the current line: after the result, a new line would
    // start the next game.
    void keepOnLine() {
        flushHeld();
        unbroken_ = true;
    }

  private:
    void flushHeld() {
        if (held_.empty()) return;
        place(held_, false);
        held_.clear();
    }
    void place(const std::string& text, bool glued) {
        const bool blank = !line_.empty() && !glued && !afterOpen_;
        // a word that begins with '%' would make its line an escape line
        if (!line_.empty() && !unbroken_ && text[0] != '%' &&
            width_ + (blank ? 1 : 0) + text.size() > LINE_LIMIT)
            breakLine();
        if (!line_.empty() && !glued && !afterOpen_) {
            line_ += ' ';
            ++width_;
        }
        line_ += text;
        width_ += text.size();
        afterOpen_ = false;
    }
    void breakLine() {
        if (line_.empty()) return;
        out_ += line_ + "\n";
        line_.clear();
        width_ = 0;
        afterOpen_ = false;
    }

    bool unbroken_ = false;
    std::string held_; // a move number waiting for its move
    std::string out_;
    std::string line_;
    size_t width_ = 0;
    bool afterOpen_ = false;
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isOwnCommand(const std::string& name) {
    for (const char* own : OWN_COMMANDS)
        if (name == own) return true;
    return false;
}

bool isMarkNag(const std::string& text) {
    for (const char* mark : MARK_NAGS)
        if (text == mark) return true;
    return false;
}

// The words of a comment's text. A command "[%name value]" is one word, its blanks made
// single. With dropOwn the commands the annotations own are left out, and evalFound tells
// whether an [%eval] was among them.
std::vector<std::string> commentWords(const std::string& text, bool dropOwn, bool& evalFound) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        if (isSpace(text[i])) {
            ++i;
            continue;
        }
        const size_t close = text.compare(i, 2, "[%") == 0 ? text.find(']', i) : std::string::npos;
        if (close != std::string::npos) {
            std::string command;
            bool space = false;
            for (size_t j = i; j <= close; ++j) {
                if (isSpace(text[j])) {
                    space = true;
                    continue;
                }
                if (space && command.back() != '[' && text[j] != ']') command += ' ';
                space = false;
                command += text[j];
            }
            size_t nameEnd = 2;
            while (nameEnd < command.size() && command[nameEnd] != ' ' && command[nameEnd] != ']')
                ++nameEnd;
            const std::string name = command.substr(2, nameEnd - 2);
            if (dropOwn && isOwnCommand(name)) {
                if (name == "eval") evalFound = true;
            } else {
                words.push_back(command);
            }
            i = close + 1;
            continue;
        }
        // a plain word, up to a blank or a command glued to it
        size_t end = i + 1;
        while (end < text.size() && !isSpace(text[end]) &&
               !(text.compare(end, 2, "[%") == 0 && text.find(']', end) != std::string::npos))
            ++end;
        words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

// "{ first ... last }", the braces on the lines of the first and the last word.
void writeComment(MovetextLines& lines, const std::vector<std::string>& words) {
    if (words.empty()) {
        lines.word("{ }");
        return;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        std::string word = i == 0 ? "{ " + words[i] : words[i];
        if (i + 1 == words.size()) word += " }";
        lines.word(word);
    }
}

// The inside of a "{...}" token.
std::string braceText(const std::string& token) {
    const size_t end = !token.empty() && token.back() == '}' ? token.size() - 1 : token.size();
    return token.substr(1, end > 0 ? end - 1 : 0);
}

void writeToken(MovetextLines& lines, const PgnToken& token) {
    switch (token.kind) {
    case PgnTokenKind::Comment: {
        // not on an annotated move: its commands stay
        bool evalFound = false;
        writeComment(lines, commentWords(braceText(token.text), false, evalFound));
        break;
    }
    case PgnTokenKind::LineComment:
        lines.wholeLine(token.text, false);
        break;
    case PgnTokenKind::Escape:
        lines.wholeLine(token.text, true);
        break;
    case PgnTokenKind::VariationStart:
        lines.open();
        break;
    case PgnTokenKind::VariationEnd:
        lines.word(token.text, true);
        break;
    default:
        lines.word(token.text);
    }
}

void writeVariation(MovetextLines& lines, const std::string& variation) {
    lines.open();
    size_t start = 0;
    while (start < variation.size()) {
        size_t blank = variation.find(' ', start);
        if (blank == std::string::npos) blank = variation.size();
        lines.word(variation.substr(start, blank - start));
        start = blank + 1;
    }
    lines.word(")", true);
}

// Where the variation that starts at tokens[start] ends, one past its ")".
size_t variationEnd(const std::vector<PgnToken>& tokens, size_t start) {
    size_t i = start + 1;
    while (i < tokens.size() && !(tokens[i].kind == PgnTokenKind::VariationEnd &&
                                  tokens[i].depth == tokens[start].depth))
        ++i;
    return i < tokens.size() ? i + 1 : i;
}

// "12." for White's move, "12..." for Black's.
std::string moveNumber(int fullmove, bool white) {
    return std::to_string(fullmove) + (white ? "." : "...");
}

} // namespace

std::string pgnTagLine(const PgnTag& tag) {
    std::string quoted;
    for (char c : tag.value) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return "[" + tag.name + " \"" + quoted + "\"]\n";
}

bool annotatedBefore(const PgnGame& game, const std::string& annotator) {
    const std::string name = annotator.substr(0, annotator.find(' '));
    const std::string tagged = game.tag("Annotator");
    return (!name.empty() && tagged.compare(0, name.size(), name) == 0 &&
            (tagged.size() == name.size() || tagged[name.size()] == ' ')) ||
           !game.tag("WhiteACPL").empty();
}

std::string writePgnGame(const PgnGame& game, const std::vector<PgnTag>& extraTags,
                         const std::vector<MoveAnnotation>& annotations, bool annotatedEarlier) {
    std::string text;
    std::vector<bool> used(extraTags.size(), false);
    for (const PgnTag& tag : game.tags) {
        PgnTag written = tag;
        for (size_t i = 0; i < extraTags.size(); ++i)
            if (extraTags[i].name == tag.name && !used[i]) {
                written.value = extraTags[i].value;
                used[i] = true;
            }
        text += pgnTagLine(written);
    }
    for (size_t i = 0; i < extraTags.size(); ++i)
        if (!used[i]) text += pgnTagLine(extraTags[i]);
    text += "\n";

    MovetextLines lines;
    bool hasResult = false;
    size_t nextMove = 0;
    bool numberWanted = false; // a variation has just ended: Black's move is numbered again
    const std::vector<PgnToken>& tokens = game.tokens;
    size_t i = 0;
    while (i < tokens.size()) {
        const PgnToken& token = tokens[i];
        const bool isMainMove = nextMove < game.moveTokens.size() && game.moveTokens[nextMove] == i;
        if (!isMainMove) {
            writeToken(lines, token);
            if (token.depth == 0) {
                if (token.kind == PgnTokenKind::Result) {
                    hasResult = true;
                    lines.keepOnLine();
                }
                if (token.kind == PgnTokenKind::VariationEnd) numberWanted = true;
                if (token.kind == PgnTokenKind::MoveNumber) numberWanted = false;
            }
            ++i;
            continue;
        }
        const size_t ply = nextMove + (game.start.sideToMove == BLACK ? 1 : 0);
        const int fullmove = game.startFullmove + static_cast<int>(ply / 2);
        const bool white = ply % 2 == 0;
        if (numberWanted && !white) lines.word(moveNumber(fullmove, false));
        numberWanted = false;
        lines.word(token.text);
        const MoveAnnotation* annotation =
            nextMove < annotations.size() ? &annotations[nextMove] : nullptr;
        ++nextMove;
        ++i;
        if (annotation == nullptr) continue;

        // What follows the move up to the next one: its NAGs and comments, which become one
        // comment, and its variations (and '%' lines), which follow that comment in their order.
        std::vector<std::string> nags;
        // read as one text, so that a "[%" of one comment and a "]" of the next make the same
        // words as they do once they are written as one comment
        std::string joined;
        std::vector<std::string> keptLineComments;   // a ';' comment with a '}' cannot join
        std::vector<std::pair<size_t, size_t>> rest; // token ranges
        bool hadEval = false;
        bool hadMark = false;
        while (i < tokens.size()) {
            const PgnToken& next = tokens[i];
            if (next.depth == 0 &&
                (next.kind == PgnTokenKind::MoveNumber || next.kind == PgnTokenKind::San ||
                 next.kind == PgnTokenKind::Result))
                break;
            if (next.kind == PgnTokenKind::Nag) {
                if (isMarkNag(next.text))
                    hadMark = true;
                else
                    nags.push_back(next.text);
                ++i;
            } else if (next.kind == PgnTokenKind::Comment) {
                joined += ' ' + braceText(next.text);
                ++i;
            } else if (next.kind == PgnTokenKind::LineComment) {
                if (next.text.find('}') != std::string::npos)
                    keptLineComments.push_back(next.text);
                else
                    joined += ' ' + next.text.substr(1);
                ++i;
            } else {
                const size_t end =
                    next.kind == PgnTokenKind::VariationStart ? variationEnd(tokens, i) : i + 1;
                rest.emplace_back(i, end);
                i = end;
            }
        }
        const std::vector<std::string> words = commentWords(joined, true, hadEval);
        // the better line of an earlier annotation: the first variation, of this move's number
        if (annotatedEarlier && hadEval && hadMark && !rest.empty()) {
            const size_t first = rest.front().first;
            if (tokens[first].kind == PgnTokenKind::VariationStart && first + 1 < tokens.size() &&
                tokens[first + 1].kind == PgnTokenKind::MoveNumber &&
                std::atoi(tokens[first + 1].text.c_str()) == fullmove &&
                (tokens[first + 1].text.find("...") != std::string::npos) == !white)
                rest.erase(rest.begin());
        }

        if (annotation->nag != 0) {
            std::string nag = "$"; // not "$" + ...: GCC 12 warns of an overlap that is not there
            nag += std::to_string(annotation->nag);
            lines.word(nag);
        }
        for (const std::string& nag : nags) lines.word(nag);
        std::vector<std::string> comment;
        for (const CommentCommand& command : annotation->commands)
            comment.push_back("[%" + command.name + " " + command.value + "]");
        comment.insert(comment.end(), words.begin(), words.end());
        if (!comment.empty()) writeComment(lines, comment);
        for (const std::string& kept : keptLineComments) lines.wholeLine(kept, false);
        if (!annotation->variation.empty()) {
            writeVariation(lines, annotation->variation);
            numberWanted = true;
        }
        for (const auto& [from, to] : rest)
            for (size_t t = from; t < to; ++t) {
                writeToken(lines, tokens[t]);
                if (tokens[t].depth == 0 && tokens[t].kind == PgnTokenKind::VariationEnd)
                    numberWanted = true;
            }
    }
    if (!hasResult) {
        const std::string result = game.tag("Result");
        const bool known = result == "1-0" || result == "0-1" || result == "1/2-1/2";
        lines.word(known ? result : "*");
    }
    return text + lines.finish() + "\n";
}

std::string writeNewPgnGame(const std::vector<PgnTag>& tags, const std::string& setup,
                            const std::vector<std::string>& sanMoves,
                            const std::string& closingComment, const std::string& result) {
    PgnGame game;
    game.tags = tags;
    bool white = true;
    int fullmove = 1;
    if (setup.rfind("fen ", 0) == 0) {
        std::istringstream fields(setup.substr(4));
        std::string placement, side, castling, passed;
        int halfmoves = 0;
        fields >> placement >> side >> castling >> passed >> halfmoves >> fullmove;
        white = side != "b";
        if (fullmove < 1) fullmove = 1;
    }
    auto push = [&](PgnTokenKind kind, std::string text) {
        game.tokens.push_back(PgnToken{kind, std::move(text), 0, 0});
    };
    for (size_t ply = 0; ply < sanMoves.size(); ++ply) {
        if (white || ply == 0) push(PgnTokenKind::MoveNumber, moveNumber(fullmove, white));
        push(PgnTokenKind::San, sanMoves[ply]);
        if (!white) ++fullmove;
        white = !white;
    }
    if (!closingComment.empty()) {
        std::string comment = closingComment;
        for (char& c : comment)
            if (c == '}') c = ')'; // it would end the comment
        push(PgnTokenKind::Comment, "{" + comment + "}");
    }
    push(PgnTokenKind::Result, result);
    return writePgnGame(game, {}, {});
}
