#include "board/slider_attacks.h"

uint64_t SliderAttackTable[SLIDER_TABLE_ENTRIES];

// Every subset of each square's mask, enumerated by the carry-rippler step, gets the attack set
// of its rays; two subsets that share an entry have the same set (the factors are chosen so).
static void fillSquare(const SliderSquare& square, uint64_t (*attacks)(int, uint64_t), int i) {
    uint64_t subset = 0;
    do {
        SliderAttackTable[sliderEntry(square, subset)] = attacks(i, subset);
        subset = (subset - square.mask) & square.mask;
    } while (subset != 0);
}

void fillSliderAttacks() {
    for (int i = 0; i < 64; ++i) {
        fillSquare(SliderIndex.rook[i], rookAttacks, i);
        fillSquare(SliderIndex.bishop[i], bishopAttacks, i);
    }
}
