/*
 * Turns one finished game into PGN text: tag pairs, an empty line, the moves, a closing comment
 * and the result. gamePgn assembles the text and asks small helpers for the parts that depend on
 * how the game ended. It writes no file and keeps no state between calls, so the caller decides
 * where the text goes.
 */
#include "pgn_writer.h"

// Quotes and backslashes get a backslash in front; otherwise an engine name holding a quote would
// end the tag early.
static std::string tag(const std::string& name, const std::string& value) {
    std::string quoted;
    for (char c : value) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return "[" + name + " \"" + quoted + "\"]\n";
}

static const char* resultText(int result) {
    return result > 0 ? "1-0" : result < 0 ? "0-1" : "1/2-1/2";
}

// PGN's standard Termination values.
static const char* terminationTag(Termination termination) {
    // An ending without a case of its own, checkmate among them, counts as normal. A new kind of
    // fault needs a case here and in endComment.
    switch (termination) {
    case Termination::Adjudication:
        return "adjudication";
    case Termination::TimeForfeit:
        return "time forfeit";
    case Termination::IllegalMove:
        return "rules infraction";
    case Termination::Crash:
        return "abandoned";
    case Termination::Hang:
        return "stalled connection";
    default:
        return "normal";
    }
}

// The closing comment: what ended the game, in words.
static std::string endComment(const GameRecord& record) {
    // faultEngine counts engines, not colours: engine 1 (0) has White when engine1White is true,
    // engine 2 (1) when it is false, so White is at fault when both tests agree. Without a fault
    // side reads "Black", but only the fault endings use it.
    bool whiteAtFault = record.faultEngine >= 0 && (record.faultEngine == 0) == record.engine1White;
    std::string side = whiteAtFault ? "White" : "Black";
    switch (record.termination) {
    case Termination::Checkmate:
        return record.result > 0 ? "White mates" : "Black mates";
    case Termination::TimeForfeit:
        return side + " loses on time: " + record.detail;
    case Termination::IllegalMove:
        return side + " plays the illegal move " + record.detail;
    case Termination::Crash:
        return side + " crashes: " + record.detail;
    case Termination::Hang:
        return side + " hangs: " + record.detail;
    default:
        return terminationName(record.termination);
    }
}

std::string gamePgn(const GameRecord& record, const Opening& opening, const PgnContext& context) {
    const std::string& white = context.names[record.engine1White ? 0 : 1];
    const std::string& black = context.names[record.engine1White ? 1 : 0];
    std::string text = tag("Event", "morvek-match") + tag("Site", "?") + tag("Date", context.date) +
                       tag("Round", std::to_string(record.index + 1)) + tag("White", white) +
                       tag("Black", black) + tag("Result", resultText(record.result));
    if (opening.chess960) text += tag("Variant", "Chess960");
    if (!opening.fen.empty()) text += tag("SetUp", "1") + tag("FEN", opening.fen);
    text += tag("TimeControl", context.timeControl) +
            tag("Termination", terminationTag(record.termination)) +
            tag("PlyCount", std::to_string(record.san.size())) + "\n";

    // With blanks around it "b" matches only the side field, since an en passant field such as b3
    // has two characters. The standard start position has an empty fen and so begins with White.
    bool blackFirst = opening.fen.find(" b ") != std::string::npos;
    int moveNumber = opening.fullmoveNumber;
    std::string line;
    auto append = [&](const std::string& word) {
        // The 1 is the blank before the word: after 74 characters a word of 4 still fits, after 75
        // it starts a new line. A word longer than 79 gets a line to itself.
        if (!line.empty() && line.size() + 1 + word.size() > 79) {
            text += line + "\n";
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    };
    // A game that starts with Black on move 5 reads "5... Nf6 6. e4": the three dots mark only a
    // first move by Black, and the number goes up after each black move. san[0] is thus taken as
    // the first move from opening.fen, not as one of leadMoves.
    for (size_t ply = 0; ply < record.san.size(); ++ply) {
        bool whiteMove = (ply % 2 == 0) != blackFirst;
        if (whiteMove)
            append(std::to_string(moveNumber) + ".");
        else if (ply == 0)
            append(std::to_string(moveNumber) + "...");
        append(record.san[ply]);
        if (!whiteMove) ++moveNumber;
    }
    // Comments may hold blanks; the line breaking keeps each word whole.
    std::string comment = "{";
    comment += endComment(record) + "}";
    size_t start = 0;
    while (start < comment.size()) {
        size_t blank = comment.find(' ', start);
        if (blank == std::string::npos) blank = comment.size();
        append(comment.substr(start, blank - start));
        start = blank + 1;
    }
    append(resultText(record.result));
    // line still holds the last words, because append moves it to text only when the next word
    // does not fit. The empty line parts this game from the next.
    return text + line + "\n\n";
}
