#include "analysis/win_draw_loss.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Fitted by tools/calibrate_wdl.py fit --write on tools/wdl_data.tsv (docs/wdl.md): at each
// knot of material, a (where a win is as likely as not), b (how fast the chance grows), the
// share of the curve's wins and losses kept (below 1 where won endings are drawn at speed), and
// the draw at a score of exactly 0; linear between the knots, flat beyond them.
constexpr double WDL_KNOTS[] = {2, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 20, 40, 78};
constexpr double WDL_A[] = {73.85,  282.43, 295.37, 467.27, 193.37, 193.14, 225.19,
                            123.38, 113.63, 159.45, 122.39, 95.91,  66.60,  51.34};
constexpr double WDL_B[] = {16.40, 43.53, 112.56, 272.44, 109.98, 81.13, 131.28,
                            87.75, 92.88, 163.30, 105.27, 87.90,  80.80, 121.99};
constexpr double WDL_KEPT[] = {0.9990, 0.9820, 0.7689, 1.0000, 0.9299, 0.7086, 0.9915,
                               0.9226, 0.8950, 0.9818, 0.9811, 0.9951, 1.0000, 1.0000};
constexpr double WDL_ZERO_DRAW[] = {0.9800, 0.9800, 0.9618, 0.9694, 0.9084, 0.9003, 0.8348,
                                    0.6189, 0.7793, 0.6910, 0.6451, 0.8004, 0.6289, 0.2137};
constexpr size_t WDL_KNOT_COUNT = std::size(WDL_KNOTS);
static_assert(std::size(WDL_A) == WDL_KNOT_COUNT && std::size(WDL_B) == WDL_KNOT_COUNT &&
              std::size(WDL_KEPT) == WDL_KNOT_COUNT && std::size(WDL_ZERO_DRAW) == WDL_KNOT_COUNT);

double atMaterial(const double (&values)[WDL_KNOT_COUNT], double material) {
    if (material <= WDL_KNOTS[0]) return values[0];
    for (size_t i = 1; i < WDL_KNOT_COUNT; ++i)
        if (material <= WDL_KNOTS[i]) {
            const double share = (material - WDL_KNOTS[i - 1]) / (WDL_KNOTS[i] - WDL_KNOTS[i - 1]);
            return values[i - 1] + share * (values[i] - values[i - 1]);
        }
    return values[WDL_KNOT_COUNT - 1];
}

int perMille(double chance) {
    return static_cast<int>(std::lround(1000.0 * chance));
}

} // namespace

int wdlMaterial(const Position& pos) {
    static constexpr int Weight[] = {0, 0, 9, 5, 3, 3, 1}; // by PieceCode
    int total = 0;
    for (Colour colour = WHITE; colour <= BLACK; ++colour)
        for (PieceCode piece = QUEEN; piece <= PAWN; ++piece)
            total += Weight[piece] * pos.pieceCount[colour][piece];
    return total;
}

WinDrawLoss winDrawLoss(const ShownScore& score, int material) {
    if (score.mate) return score.value > 0 ? WinDrawLoss{1000, 0, 0} : WinDrawLoss{0, 0, 1000};
    const double m = std::clamp(material, WDL_MATERIAL_MIN, WDL_MATERIAL_MAX);
    int win, loss;
    if (score.value == 0) {
        // A score of exactly 0 is mostly a draw the search has found (a repetition, a drawn
        // ending), not a point on the curve: it has its own fitted draw.
        win = loss = perMille((1.0 - atMaterial(WDL_ZERO_DRAW, m)) / 2);
    } else {
        const double a = atMaterial(WDL_A, m);
        const double b = atMaterial(WDL_B, m);
        const double kept = atMaterial(WDL_KEPT, m);
        // Far beyond the curves' scale both chances are settled; the clamp keeps exp finite.
        const double x = std::clamp(static_cast<double>(score.value), -100000.0, 100000.0);
        win = perMille(kept / (1.0 + std::exp((a - x) / b)));
        loss = perMille(kept / (1.0 + std::exp((a + x) / b)));
    }
    // Rounding both up can pass 1000 where the draw is all but gone: the smaller gives way,
    // which keeps the model symmetric.
    if (win + loss > 1000) (win > loss ? loss : win) = 1000 - std::max(win, loss);
    return {win, 1000 - win - loss, loss};
}

std::string wdlText(const WinDrawLoss& wdl) {
    return std::to_string(wdl.win) + " " + std::to_string(wdl.draw) + " " +
           std::to_string(wdl.loss);
}
