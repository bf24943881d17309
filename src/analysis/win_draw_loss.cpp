#include "analysis/win_draw_loss.h"

#include <algorithm>
#include <cmath>

namespace {

// Fitted by tools/calibrate_wdl.py fit --write on tools/wdl_data.tsv (docs/wdl.md): a and b as
// polynomials in t, highest power first.
constexpr double WDL_A[] = {-454.7184, 1262.9219, -1127.8107, 377.8790};
constexpr double WDL_B[] = {-266.3588, 733.5123, -585.9692, 223.4462};

template <size_t N> double polynomial(const double (&coefficients)[N], double t) {
    double value = 0;
    for (double c : coefficients) value = value * t + c;
    return value;
}

// The per mille chance of a win at x centipawns.
int winPerMille(double x, double a, double b) {
    return static_cast<int>(std::lround(1000.0 / (1.0 + std::exp((a - x) / b))));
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
    const double t = std::clamp(material, WDL_MATERIAL_MIN, WDL_MATERIAL_MAX) / 58.0;
    const double a = polynomial(WDL_A, t);
    const double b = polynomial(WDL_B, t);
    // Far beyond the curves' scale both chances are settled; the clamp keeps exp finite.
    const double x = std::clamp(static_cast<double>(score.value), -100000.0, 100000.0);
    int win = winPerMille(x, a, b);
    int loss = winPerMille(-x, a, b);
    // Rounding both up can pass 1000 where the draw is all but gone: the smaller gives way,
    // which keeps the model symmetric.
    if (win + loss > 1000) (win > loss ? loss : win) = 1000 - std::max(win, loss);
    return {win, 1000 - win - loss, loss};
}

std::string wdlText(const WinDrawLoss& wdl) {
    return std::to_string(wdl.win) + " " + std::to_string(wdl.draw) + " " +
           std::to_string(wdl.loss);
}
