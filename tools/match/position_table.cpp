/*
 * Writes a finished game as table rows, one per recorded score, between a head and a tail that are
 * the same throughout the game.
 */
#include "position_table.h"

const char* const PositionTableHeader = "game\tply\tside\tscore\tmaterial\tresult\tend\n";

std::string positionRows(const GameRecord& record, bool blackFirst) {
    const std::string head = std::to_string(record.index + 1) + "\t";
    const std::string tail =
        "\t" + std::to_string(record.result) + "\t" + terminationName(record.termination) + "\n";
    std::string rows;
    for (size_t ply = 0; ply < record.scores.size(); ++ply) {
        const PlyScore& scored = record.scores[ply];
        // With blackFirst, ply 0 gives true != true, so Black, and ply 1 gives White.
        const bool white = (ply % 2 == 0) != blackFirst;
        rows += head + std::to_string(ply + 1) + (white ? "\tw\t" : "\tb\t") +
                (scored.score.empty() ? "-" : scored.score) + "\t" +
                std::to_string(scored.material) + tail;
    }
    return rows;
}
