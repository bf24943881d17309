/*
 * Turns a finished game's record into PGN text. gamePgn maps engines to colours, builds the tags
 * from the record, the opening and the context, and passes them with the moves, a closing comment
 * and the result to writeNewPgnGame.
 */
#include "match_pgn.h"

#include <vector>

#include "pgn/pgn_writer.h"

static const char* resultText(int result) {
    return result > 0 ? "1-0" : result < 0 ? "0-1" : "1/2-1/2";
}

// PGN's standard Termination values.
static const char* terminationTag(Termination termination) {
    // Endings reached by the rules of chess share the default, and so would a new Termination
    // value without a case of its own.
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
    // Engine 1 at fault while playing Black gives true == false, hence Black. Without a fault,
    // faultEngine is -1 and side says "Black" too, so only the fault cases below may use it.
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
    // The same text goes into the Result tag and ends the movetext, so the two cannot disagree.
    const std::string result = resultText(record.result);
    std::vector<PgnTag> tags{{"Event", "morvek-match"}, {"Site", "?"},
                             {"Date", context.date},    {"Round", std::to_string(record.index + 1)},
                             {"White", white},          {"Black", black},
                             {"Result", result}};
    if (opening.chess960) tags.push_back({"Variant", "Chess960"});
    // An empty FEN means the standard start position, which needs no tags; any other start needs
    // SetUp and FEN for a reader to replay the moves.
    if (!opening.fen.empty()) {
        tags.push_back({"SetUp", "1"});
        tags.push_back({"FEN", opening.fen});
    }
    tags.push_back({"TimeControl", context.timeControl});
    tags.push_back({"Termination", terminationTag(record.termination)});
    tags.push_back({"PlyCount", std::to_string(record.san.size())});
    const std::string setup = opening.fen.empty() ? "startpos" : "fen " + opening.fen;
    return writeNewPgnGame(tags, setup, record.san, endComment(record), result);
}
