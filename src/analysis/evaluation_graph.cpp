/*
 * Builds a game's evaluation graph as one SVG string, and a title for it from the tags.
 * evaluationGraphSvg maps positions to x and chances to y, then appends the elements from back to
 * front: page, title, dark plot, light area, dashed middle line, dots. SVG paints later elements
 * over earlier ones, so the order of the appends matters.
 */
#include "analysis/evaluation_graph.h"

#include <cstdio>

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 300;
constexpr int MARGIN = 30; // room for the title above, a strip below

// Works character by character in one pass, so the ampersand of an entity written here is not
// escaped again.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Inaccuracy, mistake, blunder.
constexpr const char* MarkColours[4] = {"", "#e6b800", "#e67300", "#d00000"};

} // namespace

std::string graphTitle(const PgnGame& game) {
    auto tagOr = [&](const char* name, const char* otherwise) {
        const std::string value = game.tag(name);
        return value.empty() ? std::string(otherwise) : value;
    };
    return tagOr("White", "?") + " - " + tagOr("Black", "?") + ", " + tagOr("Result", "*");
}

std::string evaluationGraphSvg(const std::string& title, const GameJudgement& judgement) {
    const std::vector<double>& chances = judgement.whiteChances;
    const double plotHeight = HEIGHT - 2 * MARGIN;
    // At least 1, so that a lone position does not make x divide 0 by 0. Five chances give 4 steps
    // of 740 / 4 = 185 units.
    const size_t steps = chances.size() > 1 ? chances.size() - 1 : 1;
    auto x = [&](size_t i) {
        return MARGIN +
               (WIDTH - 2.0 * MARGIN) * static_cast<double>(i) / static_cast<double>(steps);
    };
    // SVG's y grows downwards, so the chance is turned over: 100 lands at 30, 50 at 150 and 0 at
    // 270.
    auto y = [&](double chance) { return MARGIN + plotHeight * (100.0 - chance) / 100.0; };

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(WIDTH) +
                      "\" height=\"" + std::to_string(HEIGHT) + "\" viewBox=\"0 0 " +
                      std::to_string(WIDTH) + " " + std::to_string(HEIGHT) + "\">\n";
    svg += "<title>" + escaped(title) + "</title>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += "<text x=\"" + std::to_string(WIDTH / 2) +
           "\" y=\"20\" text-anchor=\"middle\" font-family=\"sans-serif\" font-size=\"14\">" +
           escaped(title) + "</text>\n";
    // Black's area below the curve's mirror: the plot is White's chance from 0 (bottom) to 100
    svg += "<rect x=\"" + std::to_string(MARGIN) + "\" y=\"" + std::to_string(MARGIN) +
           "\" width=\"" + std::to_string(WIDTH - 2 * MARGIN) + "\" height=\"" +
           number(plotHeight) + "\" fill=\"#404040\"/>\n";
    // The outline starts at the bottom left, follows the chances, drops to the bottom under the
    // last one and closes there, which makes the curve a fillable area.
    std::string area = std::string(1, 'M') + number(x(0)) + " " + number(y(0));
    for (size_t i = 0; i < chances.size(); ++i)
        area += " L" + number(x(i)) + " " + number(y(chances[i]));
    area +=
        " L" + number(x(chances.size() > 0 ? chances.size() - 1 : 0)) + " " + number(y(0)) + " Z";
    svg += "<path d=\"" + area + "\" fill=\"#f0f0f0\" stroke=\"#808080\"/>\n";
    svg += "<line x1=\"" + std::to_string(MARGIN) + "\" y1=\"" + number(y(50)) + "\" x2=\"" +
           std::to_string(WIDTH - MARGIN) + "\" y2=\"" + number(y(50)) +
           "\" stroke=\"#a0a0a0\" stroke-dasharray=\"4 4\"/>\n";
    for (size_t i = 0; i < judgement.marks.size(); ++i) {
        const int mark = static_cast<int>(judgement.marks[i]);
        if (mark == 0) continue;
        // Entry 0 of the chances is the position before the first move, so the dot of move i sits
        // on entry i + 1, the position it led to. The chances must therefore hold one entry more
        // than the marks.
        svg += "<circle cx=\"" + number(x(i + 1)) + "\" cy=\"" + number(y(chances[i + 1])) +
               "\" r=\"4\" fill=\"" + MarkColours[mark] + "\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}
