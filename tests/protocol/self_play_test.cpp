// Whole games of the engine against itself through two engine processes, refereed in the test
// process with the engine's own move generation.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/attacks.h"
#include "board/hash_keys.h"
#include "board/move_generation.h"
#include "board/move_text.h"
#include "board/position.h"
#include "board/position_setup.h"
#include "protocol/engine_process.h"

namespace {

constexpr int REPLY_MS = 30000;
constexpr int MOVE_CAP = 80; // plies, openings included
// Small clocks: each move plans 24 ms.
constexpr const char* GO_COMMAND = "go wtime 3100 btime 3100 winc 20 binc 20";

// MoveCap is also what playMoves returns after recording a failure, so the value alone does not
// prove that the cap was reached.
enum class GameEnd { Mate, Stalemate, Repetition, FiftyMoves, MoveCap };

const char* nameOf(GameEnd end) {
    switch (end) {
    case GameEnd::Mate:
        return "mate";
    case GameEnd::Stalemate:
        return "stalemate";
    case GameEnd::Repetition:
        return "repetition";
    case GameEnd::FiftyMoves:
        return "50 moves";
    case GameEnd::MoveCap:
        return "move cap";
    }
    // Reached only by a value outside the enumerators; every named end returns from the switch.
    return "?";
}

// The game so far as the GUI sends it, and the referee's position after it.
struct Game {
    std::vector<std::string> moves;
    // Both keys must match for a position to count as the same one. Positions passed inside the
    // opening are not entered, only the one at its end and those after it.
    std::map<std::pair<uint32_t, uint32_t>, int> occurrences; // keys of each position reached
    // Starts at 0 after the opening too, which is right while the openings consist of pawn moves
    // only.
    int reversiblePlies = 0;
    Position position; // the referee's

    std::string positionCommand() const {
        std::string command = "position startpos";
        if (!moves.empty()) command += " moves";
        for (const std::string& move : moves) command += " " + move;
        return command;
    }

    // Sets the referee's position up and counts its occurrence.
    void replay() {
        // substr(9) drops "position " with its space, so "position startpos moves e2e4" is handed
        // over as "startpos moves e2e4".
        EXPECT_TRUE(setUpPosition(position, positionCommand().substr(9).c_str()));
        // Call replay once for each position reached: a second call on the same moves would count
        // as a repetition.
        ++occurrences[{position.keys.checkKey, position.keys.indexKey}];
    }

    // Pairs each move's text with its encoded form, so that playMoves can look up the engine's
    // answer as text and then test the bits of the move.
    std::vector<std::pair<std::string, Move>> legalMoves() {
        MoveList list;
        list.count = 0;
        generateLegalMoves(position, list);
        std::vector<std::pair<std::string, Move>> legal;
        for (int i = 0; i < list.count; ++i)
            legal.emplace_back(moveToText(list.moves[i]).text, list.moves[i]);
        return legal;
    }
};

std::unique_ptr<EngineProcess> startEngine() {
    auto engine = std::make_unique<EngineProcess>();
    engine->send("uci");
    engine->send("ucinewgame");
    engine->send("isready");
    // A missing answer is recorded but the engine is still returned, so callers need no null
    // check.
    EXPECT_TRUE(engine->waitFor("readyok", REPLY_MS));
    return engine;
}

// Both engines must still be alive and leave on "quit" with code 0.
void quitBoth(EngineProcess& white, EngineProcess& black) {
    white.send("quit");
    black.send("quit");
    EXPECT_EQ(white.waitExit(REPLY_MS), 0);
    EXPECT_EQ(black.waitExit(REPLY_MS), 0);
}

// Plays one game from the opening; every bestmove must be a legal move of its position.
GameEnd playMoves(EngineProcess& white, EngineProcess& black,
                  const std::vector<std::string>& opening) {
    Game game;
    game.moves = opening;
    for (;;) {
        // The referee rebuilds its position from the full move list on each pass, so it judges the
        // same moves that the engine is sent. This has to come before the checks below, which read
        // the new position and its count.
        game.replay();
        const auto legal = game.legalMoves();
        const Position& position = game.position;
        // Tested before the other ends, so a mate delivered on ply 80 is reported as Mate and not
        // as MoveCap. With no legal move left, only an attack on the king separates mate from
        // stalemate.
        if (legal.empty()) {
            const Square king = kingSquare(position, position.sideToMove);
            return isSquareAttacked(position, position.otherSide(), king) ? GameEnd::Mate
                                                                          : GameEnd::Stalemate;
        }
        // replay has already counted the current position, so 3 means that this is its third
        // occurrence.
        if (game.occurrences[{position.keys.checkKey, position.keys.indexKey}] >= 3)
            return GameEnd::Repetition;
        if (game.reversiblePlies >= 100) return GameEnd::FiftyMoves;
        if (static_cast<int>(game.moves.size()) >= MOVE_CAP) return GameEnd::MoveCap;

        EngineProcess& engine = position.sideToMove == WHITE ? white : black;
        // The whole game is sent every time, because this process has not been told of the
        // opponent's latest move.
        engine.send(game.positionCommand());
        engine.send(GO_COMMAND);
        const auto answer = engine.waitFor("bestmove ", REPLY_MS);
        if (!answer) {
            ADD_FAILURE() << "no bestmove after " << game.positionCommand();
            // ADD_FAILURE does not leave the function, so some end must be returned; play then
            // still shuts both engines down.
            return GameEnd::MoveCap;
        }
        std::istringstream words(*answer);
        std::string word, move;
        // The first word is "bestmove" itself; a ponder move behind the second word stays unread.
        words >> word >> move;

        Move played = NO_MOVE;
        for (const auto& [text, legalWord] : legal)
            if (text == move) played = legalWord;
        if (played == NO_MOVE) {
            ADD_FAILURE() << "illegal " << *answer << " after " << game.positionCommand();
            return GameEnd::MoveCap;
        }
        // A pawn move or a move with a tactical bit sets the count back to 0; any other move adds
        // one ply.
        const bool reversible = (played & MOVE_TACTICAL_BITS) == 0 && movedPiece(played) != PAWN;
        game.reversiblePlies = reversible ? game.reversiblePlies + 1 : 0;
        game.moves.push_back(move);
    }
}

GameEnd play(const std::vector<std::string>& opening) {
    // Each game gets two fresh processes, so nothing an engine remembers carries over into the
    // next opening.
    auto white = startEngine();
    auto black = startEngine();
    const GameEnd end = playMoves(*white, *black, opening);
    quitBoth(*white, *black);
    return end;
}

TEST(SelfPlay, GamesEndLegallyWithoutHangOrCrash) {
    // The referee generates moves in this process, apart from the engines, so its tables are set
    // up here before the first game.
    initBoardTables();
    const std::vector<std::vector<std::string>> openings = {
        {},
        {"e2e4", "c7c5"},
        {"d2d4", "d7d5", "c2c4"},
    };
    for (const auto& opening : openings) {
        const GameEnd end = play(opening);
        // After a failure the returned end may be a mere placeholder, so it is not printed and no
        // further game is started.
        if (testing::Test::HasFailure()) break;
        std::printf("game after %zu opening plies ended by %s\n", opening.size(), nameOf(end));
    }
}

} // namespace
