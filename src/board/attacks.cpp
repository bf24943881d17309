#include "board/attacks.h"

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
