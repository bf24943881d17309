/*
 * Plays one game between two engines and returns its record. Both engines are made ready first;
 * then each turn sends the game so far and the clocks, waits for a best move, charges the time
 * used, checks the reported lines and plays the move on the board. The board decides legality and
 * natural endings, while hangs, crashes, late replies and illegal moves lose the game for the
 * engine at fault. Clocks are kept in microseconds and indexed by colour, engines by their number,
 * so the two indexes must not be mixed.
 */
#include "game_play.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "game_board.h"

static int64_t microsecondsBetween(ProcessClock::time_point from, ProcessClock::time_point to) {
    return std::chrono::duration_cast<std::chrono::microseconds>(to - from).count();
}

// Whole milliseconds as UCI wants them. A clock with less than a millisecond left is sent as
// 1, since some engines read 0 as "no clock".
static std::string goCommand(const int64_t (&clock)[2], int64_t increment) {
    // Division rounds down: 2500999 microseconds are sent as 2500, and 400 as 1. The increment has
    // no such floor, as 0 there simply means none.
    auto ms = [](int64_t us) { return std::to_string(std::max<int64_t>(1, us / 1000)); };
    std::string inc = std::to_string(increment / 1000);
    return "go wtime " + ms(clock[WHITE]) + " btime " + ms(clock[BLACK]) + " winc " + inc +
           " binc " + inc;
}

static void noteReply(ClockUse& use, int64_t used, int64_t clock, int ply) {
    ++use.replies;
    // Lateness is negative for a reply in time, so this also tracks how close the engine came to
    // its limit.
    if (used - clock > use.worstLateness) {
        use.worstLateness = used - clock;
        use.worstLatenessPly = ply;
    }
    // A clock can be down to 0 when there is no increment, and the floor of 1 avoids dividing by
    // it.
    double share = static_cast<double>(used) / static_cast<double>(std::max<int64_t>(clock, 1));
    if (share > use.worstShare) {
        use.worstShare = share;
        use.worstShareTime = used;
        use.worstShareClock = clock;
        use.worstSharePly = ply;
    }
}

static std::string joined(const std::vector<std::string>& moves) {
    std::string text;
    for (const std::string& move : moves) text += (text.empty() ? "" : " ") + move;
    return text;
}

// Every line the engine reported for this move, and its ponder move after its best move, must
// be legal move by move from the position it was asked about.
static void checkReportedLines(const GameBoard& board, const EngineReply& reply, int k,
                               GameRecord& record) {
    const std::string where = "ply " + std::to_string(board.plies() + 1) + ": ";
    for (const std::vector<std::string>& line : reply.lines) {
        const size_t legal = board.legalPrefix(line);
        if (legal == line.size()) continue;
        ++record.illegalLines[k];
        // The legal prefix length plus one is the first bad move counted from 1: three legal moves
        // out of five name move 4.
        record.lineWarnings.push_back(where + "move " + std::to_string(legal + 1) + " of pv " +
                                      joined(line) + " is illegal");
    }
    if (reply.ponder.empty()) return;
    // Both moves must be legal in sequence, because the ponder move answers the best move.
    if (board.legalPrefix({reply.move, reply.ponder}) < 2) {
        ++record.illegalPonders[k];
        record.lineWarnings.push_back(where + "ponder move " + reply.ponder + " after " +
                                      reply.move + " is illegal");
    }
}

GameRecord playGame(UciEngine* const (&engines)[2], const Opening& opening, int index,
                    int openingIndex, bool engine1White, const GameLimits& limits) {
    GameRecord record;
    record.index = index;
    record.openingIndex = openingIndex;
    record.engine1White = engine1White;
    auto lose = [&](int engine, Termination termination, const std::string& detail) {
        record.termination = termination;
        record.faultEngine = engine;
        record.detail = detail;
        // The result is from White's side: -1 when the engine at fault had White, 1 when it had
        // Black. If engine 1 has White and engine 2 fails, the comparison is false and White gets
        // 1.
        record.result = (engine == 0) == engine1White ? -1 : 1;
    };
    auto failed = [](const EngineReply& reply) {
        return reply.status == ReadResult::Timeout ? Termination::Hang : Termination::Crash;
    };

    auto logDirectory = [&](int k) {
        if (limits.logsPath.empty()) return std::string();
        return limits.logsPath + "/game-" + std::to_string(index + 1) + "-engine" +
               std::to_string(k + 1);
    };
    for (int k = 0; k < 2; ++k) {
        EngineReply ready = engines[k]->prepareGame(limits.startTimeoutMs, logDirectory(k));
        if (ready.status != ReadResult::Line) {
            lose(k, failed(ready), "before the game: " + ready.detail);
            // Returns before the clean-up at the end, so logs of a failed start are kept.
            return record;
        }
    }

    GameBoard board(opening);
    int64_t clock[2] = {limits.timeControl.base, limits.timeControl.base}; // by colour
    for (;;) {
        // Asked before any engine is, so an opening that is already over ends without a move, and
        // a mate on the last permitted ply still counts as mate.
        BoardEnd end = board.end();
        if (end != BoardEnd::None) {
            // By BoardEnd; the first entry, for None, is never read.
            static constexpr Termination ByBoard[] = {
                Termination::Checkmate,  Termination::Checkmate,  Termination::Stalemate,
                Termination::FiftyMoves, Termination::Repetition, Termination::Material};
            record.termination = ByBoard[static_cast<int>(end)];
            // The side to move is the one mated. The other endings leave the result untouched.
            if (end == BoardEnd::Checkmate) record.result = board.sideToMove() == WHITE ? -1 : 1;
            break;
        }
        if (limits.maxPlies > 0 && board.plies() >= limits.maxPlies) {
            record.termination = Termination::Adjudication;
            break;
        }
        Colour side = board.sideToMove();
        int k = (side == WHITE) == engine1White ? 0 : 1;
        UciEngine& engine = *engines[k];
        engine.send("position " + board.positionText());
        engine.send(goCommand(clock, limits.timeControl.increment));
        ProcessClock::time_point asked = ProcessClock::now();
        // The wait runs past the clock by hangMs, so a reply that is merely late can still arrive
        // and be judged as a time forfeit, not a hang.
        EngineReply reply = engine.awaitBestMove(asked + std::chrono::microseconds(clock[side]) +
                                                 std::chrono::milliseconds(limits.hangMs));
        if (reply.status != ReadResult::Line) {
            lose(k, failed(reply), reply.detail);
            break;
        }
        int64_t used = microsecondsBetween(asked, reply.arrived);
        noteReply(record.clockUse[k], used, clock[side], board.plies() + 1);
        // Time is judged before legality. With 1000000 on the clock and a margin of 10000, a reply
        // after 1008000 plays on, and one after 1025000 loses as "25.0 ms late".
        if (used > clock[side] + limits.margin) {
            char late[64];
            std::snprintf(late, sizeof late, "%.1f ms late",
                          static_cast<double>(used - clock[side]) / 1000);
            lose(k, Termination::TimeForfeit, reply.move + " " + late);
            record.lossLateness = used - clock[side];
            break;
        }
        // A reply inside the margin may overrun the clock; the overrun is forgiven, not carried
        // over, and the increment is added to 0.
        clock[side] = std::max<int64_t>(clock[side] - used, 0) + limits.timeControl.increment;
        checkReportedLines(board, reply, k, record);
        // Material is counted before the move, so it belongs to the position the score was given
        // for.
        const PlyScore scored{reply.score, board.material()};
        if (!board.play(reply.move)) {
            lose(k, Termination::IllegalMove, reply.move.empty() ? "(no move)" : reply.move);
            break;
        }
        // Stored only once the move is accepted, which keeps one score for each SAN move.
        record.scores.push_back(scored);
    }
    record.san = board.sanMoves();
    if (!limits.logsPath.empty())
        for (int k = 0; k < 2; ++k) {
            // the log is complete once the engine has quit
            engines[k]->close();
            const bool fault = record.faultEngine == k || record.illegalLines[k] > 0 ||
                               record.illegalPonders[k] > 0;
            std::error_code error;
            // Only the logs of an engine at fault are kept. The error code form keeps a failed
            // removal from throwing and losing the record.
            if (!fault) std::filesystem::remove_all(logDirectory(k), error);
        }
    return record;
}
