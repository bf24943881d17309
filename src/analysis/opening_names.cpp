#include "analysis/opening_names.h"

#include <algorithm>

#include "board/move_text.h"

uint64_t openingKey(const Position& pos) {
    // the hash keys cover the pieces and the side to move; standard castling rights are not
    // in them
    const uint64_t pieces = static_cast<uint64_t>(pos.keys.checkKey) << 32 | pos.keys.indexKey;
    return pieces ^ (static_cast<uint64_t>(pos.castleGranted) * 0x9E3779B97F4A7C15ull);
}

std::string OpeningNames::read(std::istream& in) {
    PgnReader reader(in);
    PgnGame game;
    while (reader.next(game)) {
        if (game.moves.empty() || game.tag("ECO").empty()) continue;
        if (!game.fault.empty() || game.setup != "startpos" ||
            game.castlingRules != CastlingRules::Standard)
            continue;
        OpeningName name{game.tag("ECO"), game.tag("Opening"), game.tag("Variation"), game.moves};
        Position walk = game.start;
        for (Move move : game.moves) playGameMove(walk, move);
        byPosition_[openingKey(walk)].push_back(names_.size());
        longest_ = std::max(longest_, game.moves.size());
        names_.push_back(std::move(name));
    }
    if (in.bad()) return "it could not be read";
    if (names_.empty()) return "it names no opening (no game with moves and an ECO tag)";
    return "";
}

const OpeningName* OpeningNames::nameOf(const PgnGame& game) const {
    if (!game.fault.empty() || game.setup != "startpos" ||
        game.castlingRules != CastlingRules::Standard)
        return nullptr;
    const OpeningName* found = nullptr;
    Position walk = game.start;
    // The deepest match counts; an entry's position may be reached by a few more moves than it
    // has (a piece that went there in two steps), hardly by many more.
    const size_t plies = std::min(game.moves.size(), longest_ + 8);
    for (size_t ply = 0; ply < plies; ++ply) {
        playGameMove(walk, game.moves[ply]);
        const auto entry = byPosition_.find(openingKey(walk));
        if (entry == byPosition_.end()) continue;
        // the entry played in the game's own order, when there is one; else the file's first
        found = &names_[entry->second.front()];
        for (size_t index : entry->second) {
            const std::vector<Move>& moves = names_[index].moves;
            if (moves.size() == ply + 1 &&
                std::equal(moves.begin(), moves.end(), game.moves.begin())) {
                found = &names_[index];
                break;
            }
        }
    }
    return found;
}

std::vector<PgnTag> OpeningNames::tagsFor(const PgnGame& game) const {
    if (!game.tag("ECO").empty() || !game.tag("Opening").empty() || !game.tag("Variation").empty())
        return {};
    const OpeningName* name = nameOf(game);
    if (name == nullptr) return {};
    std::vector<PgnTag> tags{{"ECO", name->eco}};
    if (!name->opening.empty()) tags.push_back({"Opening", name->opening});
    if (!name->variation.empty()) tags.push_back({"Variation", name->variation});
    return tags;
}
