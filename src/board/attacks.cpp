#include "board/attacks.h"

#include <initializer_list>

// Both tables are built once and only read afterwards. The index 128 + difference keeps every
// difference (-119..119) of a code inside that code's 256 entries.
int directAttack[6 * 256];
int rayStep[6 * 256];
int attackTablesBuilt = 0;

void buildAttackTables() {
    for (int i = 0; i < 6 * 256; ++i) directAttack[i] = rayStep[i] = 0;
    for (int k = 0; k < 8; ++k) {
        int s = StepDirections[k];
        int j = KnightJumps[k];
        directAttack[attackIndex(KING, s)] = 1;
        directAttack[attackIndex(KNIGHT, j)] = 1;
        rayStep[attackIndex(KING, s)] = s;
        rayStep[attackIndex(KNIGHT, j)] = j;
        for (int m = 1; m <= 7; ++m) {
            rayStep[attackIndex(QUEEN, m * s)] = s;
            rayStep[attackIndex(k < 4 ? ROOK : BISHOP, m * s)] = s;
        }
    }
    attackTablesBuilt = 1;
}

// One row of sliders; a template, so that each piece code's table offset is a constant.
template <PieceCode P> static inline int sliderAttacks(Colour c, Square t) {
    const int* row = position.pieceList[c][P];
    for (int i = 0, n = position.pieceCount[c][P]; i < n; ++i)
        if (pieceReaches(P, row[i], t)) return 1;
    return 0;
}

int isSquareAttacked(Colour c, Square t) {
    const int* row = position.pieceList[c][KNIGHT];
    for (int i = 0, n = position.pieceCount[c][KNIGHT]; i < n; ++i)
        if (directAttack[attackIndex(KNIGHT, row[i] - t)]) return 1;
    if (sliderAttacks<BISHOP>(c, t) || sliderAttacks<ROOK>(c, t) || sliderAttacks<QUEEN>(c, t))
        return 1;
    Square q = t - PawnPush[c];
    if (onBoard(q)) {
        for (Square x : {q - 1, q + 1}) {
            if (onBoard(x) && position.board[x].piece == PAWN && position.board[x].colour == c)
                return 1;
        }
    }
    return directAttack[attackIndex(KING, position.pieceList[c][KING][0] - t)];
}
