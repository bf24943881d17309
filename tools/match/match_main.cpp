// morvek-match: plays a match between two UCI engines and checks it with the engine library.
//
// For example (one command line), from the repository's top folder:
//
//   build/release/tools/match/morvek-match --engine1 ./build/release/morvek
//       --engine2 "/path/to/other --some-flag" --option1 Hash=16 --option2 Hash=1
//       --games 500 --tc 1+0.01 --openings tools/match/openings.epd --concurrency 8
//       --pgn out.pgn
//
// Each opening is played twice, engine 1 taking White first, then Black. Engine command lines
// run with /bin/sh; both default to ./build/release/morvek. The driver keeps both clocks itself
// (from sending "go" to reading "bestmove"), checks every move with the library's legal move
// generator and ends games on mate, stalemate, the fifty-move rule, threefold repetition,
// insufficient material or the ply cap (--maxplies, default 400, drawn). A late reply loses on
// time, an illegal move loses, a reported line ("info ... pv") or ponder move with an illegal move
// in it is warned of on standard error and counted, and an engine whose output ends or that gives
// no reply within
// --hang ms after its clock ran out loses and is started again for the next game. The summary
// gives the score, the Elo difference with its 95% error bar, the faults of each engine and
// the worst lateness and share of the remaining clock any reply took. --help lists all options.

#include <fcntl.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "board/hash_keys.h"
#include "match_options.h"
#include "match_pgn.h"
#include "match_summary.h"
#include "openings.h"
#include "position_table.h"
#include "worker_pool.h"

static std::string today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y.%m.%d", &local);
    return text;
}

static std::string describe(const EngineSpec& spec) {
    std::string text = spec.command;
    for (const std::string& option : spec.options) text += " [" + option + "]";
    return text;
}

int main(int argc, char** argv) {
    MatchOptions options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "morvek-match: %s\n%s", error.c_str(), UsageText);
        return 2;
    }
    if (options.help) {
        std::printf("%s", UsageText);
        return 0;
    }
    initBoardTables();

    MatchPlan plan;
    plan.engines[0] = options.engines[0];
    plan.engines[1] = options.engines[1];
    plan.games = options.games;
    plan.concurrency = options.concurrency;
    plan.limits.timeControl = options.timeControl;
    plan.limits.margin = int64_t{options.marginMs} * 1000;
    plan.limits.hangMs = options.hangMs;
    plan.limits.maxPlies = options.maxPlies;
    plan.limits.logsPath = options.logsPath;
    if (!options.chess960.empty()) {
        if (!chess960Openings(options.chess960, options.games, options.seed, plan.openings,
                              error)) {
            std::fprintf(stderr, "morvek-match: %s\n", error.c_str());
            return 2;
        }
        // Before the engines' own options, which may still say otherwise.
        for (EngineSpec& engine : plan.engines)
            engine.options.insert(engine.options.begin(), "UCI_Chess960=true");
    } else if (options.openingsPath.empty())
        plan.openings.push_back(startPositionOpening());
    else if (!readOpenings(options.openingsPath, plan.openings, error)) {
        std::fprintf(stderr, "morvek-match: %s\n", error.c_str());
        return 2;
    }

    // One start of each engine before the match, for its name and so that a wrong command
    // line stops everything at once instead of losing every game.
    std::string names[2];
    for (int k = 0; k < 2; ++k) {
        UciEngine engine(plan.engines[k]);
        EngineReply reply = engine.open(plan.limits.startTimeoutMs);
        if (reply.status != ReadResult::Line) {
            std::fprintf(stderr, "morvek-match: engine%d (%s) does not start: %s\n", k + 1,
                         plan.engines[k].command.c_str(), reply.detail.c_str());
            return 2;
        }
        names[k] = engine.name();
        engine.close();
    }
    if (names[0] == names[1]) {
        names[0] += " [engine1]";
        names[1] += " [engine2]";
    }

    std::FILE* pgn = nullptr;
    if (!options.pgnPath.empty()) {
        pgn = std::fopen(options.pgnPath.c_str(), "w");
        if (pgn == nullptr) {
            std::fprintf(stderr, "morvek-match: cannot write %s\n", options.pgnPath.c_str());
            return 2;
        }
        // The engines started later have no business with the file.
        fcntl(fileno(pgn), F_SETFD, FD_CLOEXEC);
    }
    std::FILE* positions = nullptr;
    if (!options.positionsPath.empty()) {
        positions = std::fopen(options.positionsPath.c_str(), "w");
        if (positions == nullptr) {
            std::fprintf(stderr, "morvek-match: cannot write %s\n", options.positionsPath.c_str());
            if (pgn != nullptr) std::fclose(pgn);
            return 2;
        }
        fcntl(fileno(positions), F_SETFD, FD_CLOEXEC);
        std::fputs(PositionTableHeader, positions);
    }
    PgnContext context{{names[0], names[1]}, options.timeControl.text, today()};

    std::printf("engine1: %s\nengine2: %s\n", describe(plan.engines[0]).c_str(),
                describe(plan.engines[1]).c_str());
    std::printf("%d games at %s, %zu opening(s), concurrency %d\n", plan.games,
                options.timeControl.text.c_str(), plan.openings.size(), plan.concurrency);

    MatchTally tally(names[0], names[1]);
    auto onRecord = [&](const GameRecord& record) {
        tally.add(record);
        for (const std::string& warning : record.lineWarnings)
            std::fprintf(stderr, "warning: game %d, %s\n", record.index + 1, warning.c_str());
        if (!options.quiet) {
            const char* result = record.result > 0 ? "1-0" : record.result < 0 ? "0-1" : "1/2";
            std::string detail = record.detail.empty() ? "" : " (" + record.detail + ")";
            std::printf("game %d (engine%d white, opening %d): %s %s%s, %zu plies; %d done, %s\n",
                        record.index + 1, record.engine1White ? 1 : 2, record.openingIndex + 1,
                        result, terminationName(record.termination), detail.c_str(),
                        record.san.size(), tally.games(), tally.scoreLine().c_str());
            std::fflush(stdout);
        }
        if (pgn != nullptr) {
            std::string text =
                gamePgn(record, plan.openings[static_cast<size_t>(record.openingIndex)], context);
            std::fputs(text.c_str(), pgn);
            std::fflush(pgn);
        }
        if (positions != nullptr) {
            const Opening& opening = plan.openings[static_cast<size_t>(record.openingIndex)];
            const bool blackFirst = opening.fen.find(" b ") != std::string::npos;
            std::fputs(positionRows(record, blackFirst).c_str(), positions);
            std::fflush(positions);
        }
    };
    bool ok = playMatch(plan, onRecord, error);
    if (pgn != nullptr) std::fclose(pgn);
    if (positions != nullptr) std::fclose(positions);
    tally.print(stdout);
    if (!ok) {
        std::fprintf(stderr, "morvek-match: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
