/*
 * Judges each move by the verdicts before and after it, and writes the results as comment texts
 * and tags. judgeGame first collects the chances for the graph, then goes through the moves once
 * for marks, annotations, players' figures and win percents, and hands the percents to
 * gameAccuracy last. figureTags reads the finished judgement. Scores in verdicts are the side to
 * move's view, so signs are flipped or percents mirrored wherever White's or the mover's view is
 * needed.
 */
#include "analysis/game_judgement.h"

#include <cstdio>

#include "board/san.h"

namespace {

// The side to move's chance in percent, for the graph: a mate for it 100, against it 0.
double chanceOf(const PositionVerdict& verdict) {
    // A mate value of 0 counts as a mate against the side to move.
    if (verdict.score.mate) return verdict.score.value > 0 ? 100.0 : 0.0;
    return 50.0 + 50.0 * winningChances(verdict.score.value);
}

ShownScore otherSidesView(ShownScore score) {
    score.value = -score.value;
    return score;
}

// The side to move's score in centipawns, clipped; a mate as the clip.
int clippedCentipawns(const PositionVerdict& verdict) {
    if (verdict.score.mate)
        return verdict.score.value > 0 ? CENTIPAWN_LOSS_CLIP : -CENTIPAWN_LOSS_CLIP;
    const int cp = verdict.score.value;
    return cp > CENTIPAWN_LOSS_CLIP ? CENTIPAWN_LOSS_CLIP
                                    : (cp < -CENTIPAWN_LOSS_CLIP ? -CENTIPAWN_LOSS_CLIP : cp);
}

// ?! is $6, ? is $2, ?? is $4.
constexpr int MarkNags[4] = {0, 6, 2, 4};

} // namespace

int PlayerFigures::averageLoss() const {
    if (moves == 0) return 0;
    // Adding half the divisor rounds to the nearest whole number: a loss of 50 over 4 moves gives
    // (50 + 2) / 4 = 13. This relies on a sum that is not negative, which judgeGame ensures by
    // adding only losses above 0.
    return static_cast<int>((centipawnLoss + moves / 2) / moves);
}

std::string evalText(const PositionVerdict& verdict, Colour sideToMove) {
    const int sign = sideToMove == WHITE ? 1 : -1;
    if (verdict.score.mate) {
        if (verdict.terminal) return "";
        std::string mate = "#";
        // With Black to move, a mate in 3 for Black becomes "#-3".
        mate += std::to_string(sign * verdict.score.value);
        return mate;
    }
    const int cp = sign * verdict.score.value;
    // The sign is printed apart from the digits, because -35 / 100 is 0 and would lose the minus;
    // this way -35 gives "-0.35".
    const int size = cp < 0 ? -cp : cp;
    char text[32];
    std::snprintf(text, sizeof text, "%s%d.%02d", cp < 0 ? "-" : "", size / 100, size % 100);
    return text;
}

std::string wdlValue(const PositionVerdict& verdict, const Position& pos) {
    // A terminal position without mate is a sure draw and bypasses the model; a mate still goes
    // through winDrawLoss.
    const WinDrawLoss mover = verdict.terminal && !verdict.score.mate
                                  ? WinDrawLoss{0, 1000, 0}
                                  : winDrawLoss(verdict.score, wdlMaterial(pos));
    return wdlText(pos.sideToMove == WHITE ? mover : reversed(mover));
}

GameJudgement judgeGame(const PgnGame& game, const std::vector<Position>& positions,
                        const std::vector<PositionVerdict>& verdicts, bool withWdl) {
    GameJudgement judgement;
    const size_t moveCount = game.moves.size();
    // Runs to moveCount inclusive, so both vectors need moveCount + 1 entries even for a game
    // without moves.
    for (size_t i = 0; i <= moveCount; ++i) {
        const double chance = chanceOf(verdicts[i]);
        judgement.whiteChances.push_back(positions[i].sideToMove == WHITE ? chance
                                                                          : 100.0 - chance);
    }
    // White's win percents for the accuracy: the start, then after each move but a mating one
    std::vector<double> whiteWinPercents;
    // Kept apart from whiteChances because winPercent clips scores and takes a mate as the clip,
    // while the graph puts a mate at 0 or 100.
    const auto whiteWinPercent = [&](size_t i) {
        const double own = winPercent(verdicts[i].score);
        return positions[i].sideToMove == WHITE ? own : 100.0 - own;
    };
    whiteWinPercents.push_back(whiteWinPercent(0));
    int fullmove = game.startFullmove;
    for (size_t i = 0; i < moveCount; ++i) {
        const Position& before = positions[i];
        const Colour mover = before.sideToMove;
        const PositionVerdict& was = verdicts[i];
        const PositionVerdict& now = verdicts[i + 1];
        // The length is tested first, since an empty line has no first move to compare.
        const bool best = was.lineLength > 0 && was.line[0] == game.moves[i];
        const bool mates = now.terminal && now.score.mate;
        // the verdict after the move is the other side's view
        const MoveMark mark =
            best || mates ? MoveMark::None : markOf(was.score, otherSidesView(now.score));
        // Mate ends the game, so only the last entry can be left out and the others still
        // alternate. If the only move mates, one percent remains and gameAccuracy leaves both
        // players unknown.
        if (!mates) whiteWinPercents.push_back(whiteWinPercent(i + 1));
        // The score after the move is the opponent's view, so adding it subtracts the mover's: 120
        // before and -50 after give a loss of 70.
        const int centipawnLoss = best ? 0 : clippedCentipawns(was) + clippedCentipawns(now);

        PlayerFigures& player = judgement.players[mover];
        ++player.moves;
        // A move that seems to gain adds 0, so it cannot make up for losses elsewhere.
        player.centipawnLoss += centipawnLoss > 0 ? centipawnLoss : 0;
        ++player.marks[static_cast<int>(mark)];

        MoveAnnotation annotation;
        annotation.nag = MarkNags[static_cast<int>(mark)];
        const std::string eval = evalText(now, positions[i + 1].sideToMove);
        if (!eval.empty()) annotation.commands.push_back({"eval", eval});
        if (withWdl) annotation.commands.push_back({"wdl", wdlValue(now, positions[i + 1])});
        // every mark has its better line: a later analysis knows it by that
        if (mark != MoveMark::None)
            annotation.variation = sanLine(before, was.line, was.lineLength, fullmove);
        judgement.annotations.push_back(annotation);
        judgement.marks.push_back(mark);
        // When Black moves first at move 12, that move keeps 12 and White's reply gets 13.
        if (mover == BLACK) ++fullmove;
    }
    if (moveCount > 0) judgement.accuracy = gameAccuracy(whiteWinPercents, positions[0].sideToMove);
    return judgement;
}

std::vector<PgnTag> figureTags(const GameJudgement& judgement) {
    std::vector<PgnTag> tags;
    const char* const sides[2] = {"White", "Black"};
    for (Colour c = WHITE; c <= BLACK; ++c) {
        // A player without a known accuracy gets no accuracy tag, but still gets the other figures
        // below.
        if (!judgement.accuracy.known[c]) continue;
        char accuracy[16];
        std::snprintf(accuracy, sizeof accuracy, "%.1f", judgement.accuracy.accuracy[c]);
        tags.push_back({std::string(sides[c]) + "Accuracy", accuracy});
    }
    for (Colour c = WHITE; c <= BLACK; ++c) {
        const PlayerFigures& player = judgement.players[c];
        const std::string side = sides[c];
        tags.push_back({side + "ACPL", std::to_string(player.averageLoss())});
        tags.push_back({side + "Inaccuracies",
                        std::to_string(player.marks[static_cast<int>(MoveMark::Inaccuracy)])});
        tags.push_back(
            {side + "Mistakes", std::to_string(player.marks[static_cast<int>(MoveMark::Mistake)])});
        tags.push_back(
            {side + "Blunders", std::to_string(player.marks[static_cast<int>(MoveMark::Blunder)])});
    }
    return tags;
}
