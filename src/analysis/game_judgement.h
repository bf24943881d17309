// What the verdicts on a game's positions say of its moves: evaluations, the marks of the
// moves that threw winning chances away (move_marks.h), each player's accuracy
// (game_accuracy.h) and average centipawn loss.
//
// The engine's own best move is never marked, as on lichess, whose analysis gives no mark to
// the move its engine chose. A mating move is neither marked nor counted in the accuracy (the
// mated position has no score). The centipawn loss takes both scores clipped to +-1000
// centipawns, mates as 1000.
#pragma once

#include <string>
#include <vector>

#include "analysis/game_accuracy.h"
#include "analysis/move_marks.h"
#include "analysis/position_analyser.h"
#include "analysis/win_draw_loss.h"
#include "pgn/pgn_reader.h"
#include "pgn/pgn_writer.h"

constexpr int CENTIPAWN_LOSS_CLIP = 1000;

struct PlayerFigures {
    int moves = 0; // judged moves
    long long centipawnLoss = 0;
    int marks[4] = {}; // by MoveMark
    // Average centipawn loss, rounded; 0 without moves.
    int averageLoss() const;
};

struct GameJudgement {
    std::vector<MoveAnnotation> annotations; // one per main-line move
    std::vector<MoveMark> marks;             // one per main-line move
    std::vector<double> whiteChances;        // one per position, the start first
    PlayerFigures players[2];                // by colour
    GameAccuracy accuracy;
};

// positions[i] is the game's position after i main-line moves, verdicts[i] the verdict on it;
// both hold one more entry than the game has moves. The engine's centipawns are taken as they
// are: on the curve's scale they measure like Stockfish's (docs/analyse.md, "The engine's scale").
// With withWdl each move's commands also get the wdlValue of the position it reached, after
// its eval.
GameJudgement judgeGame(const PgnGame& game, const std::vector<Position>& positions,
                        const std::vector<PositionVerdict>& verdicts, bool withWdl = false);

// The [%eval] text of a verdict, from White's view: "0.35", "-1.20", "#3", "#-2"; "" for a
// mated side, whose position needs none.
std::string evalText(const PositionVerdict& verdict, Colour sideToMove);

// The [%wdl] text of the verdict on pos, "W D L": the win/draw/loss model's per mille chances
// from White's view. A mated side has lost (0 0 1000 when White is mated) and a stalemate is
// drawn (0 1000 0), whatever the model says of its score.
std::string wdlValue(const PositionVerdict& verdict, const Position& pos);

// The tags of the figures: WhiteAccuracy (one decimal; none without judged moves), WhiteACPL,
// WhiteInaccuracies, WhiteMistakes, WhiteBlunders and Black's.
std::vector<PgnTag> figureTags(const GameJudgement& judgement);
