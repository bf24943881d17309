// Slider attack sets by table: the squares a rook or bishop on a square attacks, for
// any occupancy, from one table load.
#pragma once

#include <bit>
#include <cstdint>

#include "board/line_masks.h"

// Where the build's processor has BMI2, pext indexes the table instead of the factors: it packs
// the bits of the mask into the low bits, which numbers the mask's subsets within the same
// range of entries, each its own; the table is filled through the same index. One instruction
// instead of a multiplication and a shift. Not where pext is microcoded (AMD before Zen 3): there
// it takes longer than the multiplication it replaces.
#if defined(__BMI2__) && !defined(__znver1__) && !defined(__znver2__)
#include <immintrin.h>
#define MORVEK_SLIDER_PEXT 1
#else
#define MORVEK_SLIDER_PEXT 0
#endif

// For a slider on dense square i, only the occupancy of the squares its rays pass before their
// last one matters (a piece on the edge square ends the ray there just as the edge does). That
// occupancy, multiplied by the square's factor, holds in its top bits an index that separates
// every occupancy whose attack sets differ; the attack sets are tabled under those indexes, each
// square's behind the previous one's. The factors were found by a search over sparse random
// numbers; SliderAttackTable's test checks every occupancy of every square against the rays.

inline constexpr uint64_t RookFactors[64] = {
    0x1080004008801020, 0x0840092002c03000, 0x1900200010400900, 0x0880100008000480,
    0x4200100420080200, 0x8100020100080400, 0x0200040110886200, 0x0200008040220411,
    0x0404800084400220, 0x0000401000402000, 0x0086001081220440, 0x0408800800100280,
    0x000a001201040820, 0x8848800200840080, 0x4001000100040200, 0x0442000102105084,
    0x9080010020804100, 0x0040404000201009, 0x0000808010002009, 0x2200090021d00100,
    0x0008008008040080, 0x0004004002010040, 0x0011040008015042, 0x00000a0001768104,
    0x0000800080204009, 0x2010004140002001, 0x9800200280100080, 0x1000100080080080,
    0x0442000a00049020, 0x2100040080020080, 0x0800120400900148, 0x0010040a00128541,
    0x2800804000800030, 0x1010002000400041, 0x4000200011004100, 0x0610008410800800,
    0x0400802402800800, 0xc100020080800400, 0x0002000802000401, 0x0182085882000401,
    0x0220204000808000, 0x2860100040024022, 0x0001002004110040, 0x99101042000a0020,
    0x0004080004008080, 0x0010040002008080, 0x2012004881020004, 0x8300842444820011,
    0x0088403882010200, 0x0820400080210100, 0x0110910040a00300, 0x0801100280080480,
    0x0242009008200600, 0x1002000489500200, 0x0040800200010080, 0x0091800041000080,
    0x0000209300488001, 0x04c1002414824001, 0x020020000b001041, 0x7000100004200901,
    0x8002002004100802, 0x30010002084c0007, 0x0888221800813004, 0x4000002840840112,
};

inline constexpr uint64_t BishopFactors[64] = {
    0xa010041108003100, 0x006082020a002900, 0x6810010619200000, 0x08281a0520000408,
    0x0001104001000400, 0x0018901008048400, 0x00040a0210245280, 0x000200210808a402,
    0x9140048410821200, 0x0800091010820041, 0x20504804832202c0, 0x0100091401081000,
    0x8021011140000012, 0x0810020804450400, 0x208b0542109008a2, 0x0080084a08040204,
    0x0040e2a80811244c, 0x2505022008008108, 0x0430220100420040, 0x010a040420220040,
    0x1105000290400000, 0x0093001200822120, 0x4000a62048043004, 0x280120048a015004,
    0x006090002a020814, 0x44042000240800d0, 0x01102800040a4400, 0x1004080080220040,
    0x0001001011004024, 0x0010044000805040, 0x0914041200820100, 0x0004821012821480,
    0x0024040500c05021, 0x0088611002080200, 0x0116080a00040020, 0x4000020080080080,
    0x2450450140840040, 0x0000880201484100, 0x0222020404020092, 0x8081110600002e00,
    0x2842101105000801, 0x1100809008001025, 0x00020202221c0400, 0x0422014022009020,
    0x0210046102100c00, 0xc004008082029102, 0x00aa461801101200, 0x0404080080201108,
    0x020542108c205002, 0x0410544804100100, 0x0040910841100000, 0x0400200042021100,
    0x00004204850400c0, 0x0200100410a42102, 0x1040020801210102, 0x0805040410420000,
    0x2884804130100200, 0x800c262201242000, 0x1058000194108800, 0x0014221054420204,
    0x0104000012a02200, 0x0200881003300100, 0x0140400202840100, 0x0402020801010201,
};

// One square's way into the table.
struct SliderSquare {
    uint64_t mask;   // the occupancy that matters
    uint64_t factor; // RookFactors or BishopFactors
    uint32_t offset; // first table entry of the square
    uint32_t shift;  // 64 minus the bits of the index
};

struct SliderSquares {
    SliderSquare rook[64];
    SliderSquare bishop[64];
    uint32_t entries; // table entries of both kinds together
};

// The squares of the rays StepDirections[First..Last] from dense square i without each ray's
// last one.
constexpr uint64_t relevantOccupancy(int i, int first, int last) {
    uint64_t mask = 0;
    for (int k = first; k <= last; ++k) {
        const uint64_t ray = SliderRays.mask[k][i];
        if (ray == 0) continue;
        const uint64_t end =
            StepDirections[k] > 0 ? uint64_t{1} << (63 - std::countl_zero(ray)) : ray & (0 - ray);
        mask |= ray & ~end;
    }
    return mask;
}

constexpr SliderSquares buildSliderSquares() {
    SliderSquares squares{};
    uint32_t offset = 0;
    for (int i = 0; i < 64; ++i) {
        const uint64_t mask = relevantOccupancy(i, 0, 3);
        const auto bits = static_cast<uint32_t>(std::popcount(mask));
        squares.rook[i] = {mask, RookFactors[i], offset, 64 - bits};
        offset += uint32_t{1} << bits;
    }
    for (int i = 0; i < 64; ++i) {
        const uint64_t mask = relevantOccupancy(i, 4, 7);
        const auto bits = static_cast<uint32_t>(std::popcount(mask));
        squares.bishop[i] = {mask, BishopFactors[i], offset, 64 - bits};
        offset += uint32_t{1} << bits;
    }
    squares.entries = offset;
    return squares;
}

inline constexpr SliderSquares SliderIndex = buildSliderSquares();
constexpr uint32_t SLIDER_TABLE_ENTRIES = SliderIndex.entries;

// The attack sets, filled from the rays by initBoardTables (fillSliderAttacks) at start-up,
// on the main thread, and only read after, by every thread.
extern uint64_t SliderAttackTable[SLIDER_TABLE_ENTRIES];
void fillSliderAttacks();

inline uint32_t sliderEntry(const SliderSquare& square, uint64_t occupied) {
#if MORVEK_SLIDER_PEXT
    return square.offset + static_cast<uint32_t>(_pext_u64(occupied, square.mask));
#else
    return square.offset +
           static_cast<uint32_t>(((occupied & square.mask) * square.factor) >> square.shift);
#endif
}

// The same sets as rookAttacks and bishopAttacks give.
inline uint64_t rookAttackSet(int i, uint64_t occupied) {
    return SliderAttackTable[sliderEntry(SliderIndex.rook[i], occupied)];
}

inline uint64_t bishopAttackSet(int i, uint64_t occupied) {
    return SliderAttackTable[sliderEntry(SliderIndex.bishop[i], occupied)];
}
