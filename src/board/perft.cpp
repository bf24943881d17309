#include "board/perft.h"

#include "board/make_move.h"
#include "board/move_generation.h"

uint64_t perft(Position& pos, int depth, RootMoveVisit onRootMove) {
    if (depth <= 0) return 1;
    MoveList list;
    generatePseudoLegalMoves(pos, list);
    uint64_t leaves = 0;
    // The last ply only counts its moves: they need not stand on the board.
    if (depth == 1) {
        forEachLegalMove<LegalVisit::Unmade>(pos, list, pos.stackTop, [&](Move move) {
            if (onRootMove != nullptr) onRootMove(pos, move, 1);
            ++leaves;
        });
        return leaves;
    }
    forEachLegalMove(pos, list, pos.stackTop, [&](Move move) {
        ++pos.stackTop;
        const uint64_t below = perft(pos, depth - 1, nullptr);
        --pos.stackTop;
        if (onRootMove != nullptr) onRootMove(pos, move, below);
        leaves += below;
    });
    return leaves;
}
