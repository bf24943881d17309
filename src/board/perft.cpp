#include "board/perft.h"

#include "board/make_move.h"
#include "board/move_generation.h"

uint64_t perft(Position& pos, int depth, RootMoveVisit onRootMove) {
    if (depth <= 0) return 1;
    // The last ply only counts its moves: they need not be listed, nor stand on the board.
    if (depth == 1 && onRootMove == nullptr) return static_cast<uint64_t>(countLegalMoves(pos));
    MoveList list;
    listLegalMoves(pos, list);
    uint64_t leaves = 0;
    MoveStackEntry* slot = pos.stackTop;
    for (int i = 0; i < list.count; ++i) {
        const Move move = list.moves[i];
        uint64_t below = 1;
        if (depth > 1) {
            slot->move = move;
            makeMove(pos, slot);
            ++pos.stackTop;
            below = perft(pos, depth - 1, nullptr);
            --pos.stackTop;
            unmakeMove(pos, slot);
        }
        if (onRootMove != nullptr) onRootMove(pos, move, below);
        leaves += below;
    }
    return leaves;
}
