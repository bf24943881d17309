/*
 * Finds "[%eval" commands in comment text and turns their values into centipawns or signed mate
 * distances. mainLineEvals walks a game's tokens once, keeping track of the main-line move last
 * passed, and gives each comment on the main line to readEvalComment, which leaves the number
 * itself to readValue.
 */
#include "pgn/pgn_eval.h"

#include <cctype>
#include <climits>

namespace {

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The value at text[at..]: sign, digits, and for pawns an optional fraction; it must end at
// ']', ',' or a blank.
std::optional<PgnEval> readValue(const std::string& text, size_t at) {
    PgnEval eval{false, 0};
    if (at < text.size() && text[at] == '#') {
        eval.mate = true;
        ++at;
    }
    // Kept apart from the digits because "-0.5" has a whole part of 0, which could not carry the
    // minus.
    int sign = 1;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        if (text[at] == '-') sign = -1;
        ++at;
    }
    long long whole = 0;
    int digits = 0;
    for (; at < text.size() && isDigit(text[at]); ++at, ++digits) {
        whole = whole * 10 + (text[at] - '0');
        // Tested after each digit, so a long run of digits is refused before whole itself can
        // overflow.
        if (whole > INT_MAX / 100) return std::nullopt;
    }
    long long hundredths = 0;
    if (!eval.mate && at < text.size() && text[at] == '.') {
        ++at;
        int places = 0;
        // "-1.2" has one place, so 2 becomes 20 and the value is -(100 + 20) = -120. In "0.995"
        // the third place lifts 99 to 100, which carries into the pawns when the parts are added:
        // 100.
        for (; at < text.size() && isDigit(text[at]); ++at, ++places) {
            // the third place rounds; further ones do not count
            if (places < 2)
                hundredths = hundredths * 10 + (text[at] - '0');
            else if (places == 2 && text[at] >= '5')
                ++hundredths;
            ++digits;
        }
        if (places == 1) hundredths *= 10;
    }
    // Digits on either side of the point are enough: ".5" gives 50 and "5." gives 500, but a lone
    // sign or point is refused.
    if (digits == 0) return std::nullopt;
    if (at < text.size() && text[at] != ']' && text[at] != ',' &&
        !std::isspace(static_cast<unsigned char>(text[at])))
        return std::nullopt;
    if (eval.mate) {
        if (whole == 0) return std::nullopt;
        eval.value = sign * static_cast<int>(whole);
    } else {
        eval.value = sign * static_cast<int>(whole * 100 + hundredths);
    }
    return eval;
}

} // namespace

std::optional<PgnEval> readEvalComment(const std::string& comment) {
    const std::string command = "[%eval";
    for (size_t at = comment.find(command); at != std::string::npos;
         at = comment.find(command, at + 1)) {
        size_t value = at + command.size();
        // A longer command name that merely begins with "[%eval" is passed over, and the search
        // goes on behind it, as it does after a value that cannot be read.
        if (value >= comment.size() || !std::isspace(static_cast<unsigned char>(comment[value])))
            continue;
        while (value < comment.size() && std::isspace(static_cast<unsigned char>(comment[value])))
            ++value;
        if (std::optional<PgnEval> eval = readValue(comment, value)) return eval;
    }
    return std::nullopt;
}

std::vector<std::optional<PgnEval>> mainLineEvals(const PgnGame& game) {
    std::vector<std::optional<PgnEval>> evals(game.moves.size() + 1);
    // stretch k holds the tokens before main-line move k (k = 0) or after move k - 1
    size_t stretch = 0;
    size_t nextMove = 0;
    for (size_t i = 0; i < game.tokens.size(); ++i) {
        // moveTokens rises, so one cursor is enough. In "{a} 1. e4 {b} e5 {c}" the comments go to
        // entries 0, 1 and 2.
        if (nextMove < game.moveTokens.size() && i == game.moveTokens[nextMove]) {
            stretch = ++nextMove;
            continue;
        }
        const PgnToken& token = game.tokens[i];
        // The last test asks whether an eval is present, not for its value, so a score of 0 also
        // fills its stretch.
        if (token.depth != 0 || token.kind != PgnTokenKind::Comment || evals[stretch]) continue;
        evals[stretch] = readEvalComment(token.text);
    }
    return evals;
}
