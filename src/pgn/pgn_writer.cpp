#include "pgn/pgn_writer.h"

namespace {

constexpr size_t LINE_LIMIT = 79;

// Movetext broken into lines between words; a word is never split.
class MovetextLines {
  public:
    void word(const std::string& text, bool glued = false) {
        const bool blank = !line_.empty() && !glued && !afterOpen_;
        if (!line_.empty() && width_ + (blank ? 1 : 0) + text.size() > LINE_LIMIT &&
            text.find('\n') == std::string::npos)
            breakLine();
        if (!line_.empty() && !glued && !afterOpen_) {
            line_ += ' ';
            ++width_;
        }
        line_ += text;
        const size_t lastBreak = text.rfind('\n');
        width_ =
            lastBreak == std::string::npos ? width_ + text.size() : text.size() - lastBreak - 1;
        afterOpen_ = text == "(";
    }
    // A word that must end its line (a ";" comment) or stand on a line of its own ("%").
    void wholeLine(const std::string& text, bool own) {
        if (own && !line_.empty()) breakLine();
        word(text);
        breakLine();
    }
    void breakLine() {
        if (line_.empty()) return;
        out_ += line_ + "\n";
        line_.clear();
        width_ = 0;
        afterOpen_ = false;
    }
    std::string finish() {
        breakLine();
        return out_;
    }

  private:
    std::string out_;
    std::string line_;
    size_t width_ = 0;
    bool afterOpen_ = false;
};

void writeToken(MovetextLines& lines, const PgnToken& token) {
    switch (token.kind) {
    case PgnTokenKind::LineComment:
        lines.wholeLine(token.text, false);
        break;
    case PgnTokenKind::Escape:
        lines.wholeLine(token.text, true);
        break;
    case PgnTokenKind::VariationEnd:
        lines.word(token.text, true);
        break;
    default:
        lines.word(token.text);
    }
}

void writeVariation(MovetextLines& lines, const std::string& variation) {
    lines.word("(");
    size_t start = 0;
    while (start < variation.size()) {
        size_t blank = variation.find(' ', start);
        if (blank == std::string::npos) blank = variation.size();
        lines.word(variation.substr(start, blank - start));
        start = blank + 1;
    }
    lines.word(")", true);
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

std::string writePgnGame(const PgnGame& game, const std::vector<PgnTag>& extraTags,
                         const std::vector<MoveAnnotation>& annotations) {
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
    const MoveAnnotation* pendingVariation = nullptr;
    bool numberWanted = false; // an added variation has just ended
    const std::vector<PgnToken>& tokens = game.tokens;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const PgnToken& token = tokens[i];
        const bool isMainMove = nextMove < game.moveTokens.size() && game.moveTokens[nextMove] == i;
        // Black's move after an added variation is numbered again, as PGN writes it
        if (isMainMove && numberWanted) {
            const size_t ply = nextMove + (game.start.sideToMove == BLACK ? 1 : 0);
            if (ply % 2 == 1)
                lines.word(std::to_string(game.startFullmove + static_cast<int>(ply / 2)) + "...");
        }
        if (token.depth == 0 && token.kind != PgnTokenKind::Comment &&
            token.kind != PgnTokenKind::LineComment)
            numberWanted = false;
        writeToken(lines, token);
        if (token.kind == PgnTokenKind::Result && token.depth == 0) hasResult = true;
        if (isMainMove) {
            pendingVariation = nullptr;
            const MoveAnnotation* annotation =
                nextMove < annotations.size() ? &annotations[nextMove] : nullptr;
            ++nextMove;
            if (annotation == nullptr) continue;
            // after the move's own NAGs
            while (i + 1 < tokens.size() && tokens[i + 1].kind == PgnTokenKind::Nag)
                writeToken(lines, tokens[++i]);
            if (annotation->nag != 0) {
                std::string nag = "$";
                nag += std::to_string(annotation->nag);
                lines.word(nag);
            }
            if (!annotation->comment.empty()) lines.word("{" + annotation->comment + "}");
            if (!annotation->variation.empty()) pendingVariation = annotation;
        }
        // the variation goes after the comments that follow the move
        const bool commentFollows = i + 1 < tokens.size() && tokens[i + 1].depth == 0 &&
                                    (tokens[i + 1].kind == PgnTokenKind::Comment ||
                                     tokens[i + 1].kind == PgnTokenKind::LineComment);
        if (pendingVariation != nullptr && !commentFollows) {
            writeVariation(lines, pendingVariation->variation);
            pendingVariation = nullptr;
            numberWanted = true;
        }
    }
    if (pendingVariation != nullptr) writeVariation(lines, pendingVariation->variation);
    if (!hasResult) {
        const std::string result = game.tag("Result");
        lines.word(result.empty() ? "*" : result);
    }
    return text + lines.finish() + "\n";
}
