#include "game_record.h"

#include <cstdio>
#include <sstream>

const char* terminationName(Termination termination) {
    static const char* const Names[TERMINATION_KINDS] = {"checkmate",
                                                         "stalemate",
                                                         "fifty-move rule",
                                                         "threefold repetition",
                                                         "insufficient material",
                                                         "adjudication (ply cap)",
                                                         "time forfeit",
                                                         "illegal move",
                                                         "crash",
                                                         "hang"};
    return Names[static_cast<int>(termination)];
}

// The detail is free text; blanks and '%' travel as %XX so the record stays one line of words.
static std::string escaped(const std::string& text) {
    std::string out;
    for (char character : text) {
        unsigned char c = static_cast<unsigned char>(character);
        if (c <= ' ' || c == '%' || c >= 127) {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out.empty() ? "%" : out; // a lone '%' stands for the empty text
}

static std::string unescaped(const std::string& text) {
    if (text == "%") return "";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string encodeRecord(const GameRecord& record) {
    std::ostringstream out;
    out << "game " << record.index << ' ' << record.openingIndex << ' ' << record.engine1White
        << ' ' << record.result << ' ' << static_cast<int>(record.termination) << ' '
        << record.faultEngine << ' ' << escaped(record.detail) << ' ' << record.lossLateness;
    for (const ClockUse& use : record.clockUse)
        out << ' ' << use.replies << ' ' << use.worstLateness << ' ' << use.worstLatenessPly << ' '
            << use.worstShare << ' ' << use.worstShareTime << ' ' << use.worstShareClock << ' '
            << use.worstSharePly;
    out << ' ' << record.san.size();
    for (const std::string& move : record.san) out << ' ' << move;
    return out.str();
}

bool decodeRecord(const std::string& line, GameRecord& record) {
    std::istringstream in(line);
    std::string word, detail;
    int termination = 0;
    size_t moves = 0;
    in >> word >> record.index >> record.openingIndex >> record.engine1White >> record.result >>
        termination >> record.faultEngine >> detail >> record.lossLateness;
    for (ClockUse& use : record.clockUse)
        in >> use.replies >> use.worstLateness >> use.worstLatenessPly >> use.worstShare >>
            use.worstShareTime >> use.worstShareClock >> use.worstSharePly;
    in >> moves;
    if (!in || word != "game" || termination < 0 || termination >= TERMINATION_KINDS) return false;
    record.termination = static_cast<Termination>(termination);
    record.detail = unescaped(detail);
    record.san.clear();
    for (size_t i = 0; i < moves && in >> word; ++i) record.san.push_back(word);
    return record.san.size() == moves;
}
