/*
 * Turns the command line into a filled MatchOptions and holds the help text. parseOptions sets a
 * few defaults, then walks the arguments once from left to right, handing counts to parseCount and
 * clock settings to parseTimeControl, which leave their target untouched when the text does not
 * read. A single-valued option given twice keeps its last value, while engine options pile up in
 * order. Paths, engine commands and opening lists are only stored here, so mistakes in them show
 * up later, when they are used.
 */
#include "match_options.h"

#include <cmath>
#include <cstdlib>

// The defaults quoted here are typed by hand and live a second time in MatchOptions and
// parseOptions, so a changed default has to be changed in both places.
const char* const UsageText =
    "usage: morvek-match [options]\n"
    "  --engine1 CMD, --engine2 CMD  engine command lines, run with /bin/sh\n"
    "                                (default ./build/release/morvek for both)\n"
    "  --option1 N=V, --option2 N=V  a UCI option for one engine (repeatable)\n"
    "  --option N=V                  a UCI option for both engines (repeatable)\n"
    "  --games N                     games to play (default 10)\n"
    "  --tc BASE+INC                 seconds on each clock and added per move (default 1+0.01)\n"
    "  --openings FILE               EPD/FEN lines; each opening is played twice with colours\n"
    "                                swapped (default: the start position)\n"
    "  --chess960 SPEC               Chess960 games from the start positions of their index\n"
    "                                0..959: a list such as 518,0-959, or \"random\" for one\n"
    "                                random position per pair of games; both engines get\n"
    "                                UCI_Chess960 true (replaces --openings)\n"
    "  --seed N                      seed of the random Chess960 positions (default 1)\n"
    "  --concurrency K               games played at once (default 1)\n"
    "  --pgn FILE                    write the games as PGN\n"
    "  --positions FILE              write every position of the games as a line of a\n"
    "                                table: the mover's last reported score, the material\n"
    "                                and the result (for fitting a win/draw/loss model)\n"
    "  --logs DIR                    start each game's engines afresh in DIR/game-N-engineK\n"
    "                                with \"debug on\" (Morvek keeps its LogBook.txt there);\n"
    "                                the directory stays only when that engine's play had a\n"
    "                                fault (forfeit, illegal line or ponder move); engine\n"
    "                                commands then need absolute paths\n"
    "  --maxplies N                  draw a game that reaches N plies (default 400, 0 off)\n"
    "  --margin MS                   a reply this late still counts as in time (default 0)\n"
    "  --hang MS                     no reply this long after the clock ran out is a hang\n"
    "                                (default 5000)\n"
    "  --quiet                       no line per finished game\n";

bool parseTimeControl(const std::string& text, TimeControl& timeControl) {
    char* end = nullptr;
    double base = std::strtod(text.c_str(), &end);
    double increment = 0;
    // With "10" the first strtod stops at the terminating zero, so the increment stays 0; with
    // "1+0.01" it stops at the plus and the second call moves end on to the end of the text.
    if (*end == '+') increment = std::strtod(end + 1, &end);
    // The comparisons are negated so that a NaN, which strtod accepts as "nan", fails them too.
    // The upper limits turn away infinity and keep the microseconds at 1e12 or less, well inside
    // int64_t.
    if (end == text.c_str() || *end != 0 || !(base > 0) || !(increment >= 0) || base > 1e6 ||
        increment > 1e6)
        return false;
    // Rounding rather than truncating keeps a product that lands just under a whole number from
    // losing a microsecond: "1+0.01" becomes 1000000 and 10000.
    timeControl.base = std::llround(base * 1e6);
    timeControl.increment = std::llround(increment * 1e6);
    timeControl.text = text;
    return true;
}

// Accepts a whole decimal number from low to 100000000 and writes value only on success.
static bool parseCount(const std::string& text, int low, int& value) {
    char* end = nullptr;
    long number = std::strtol(text.c_str(), &end, 10);
    // An empty text leaves end at the start, and "10x" leaves it on the x. Numbers too big for
    // long come back from strtol as its extreme values and fail the range test, and the upper
    // limit makes the cast to int lossless.
    if (end == text.c_str() || *end != 0 || number < low || number > 100000000) return false;
    value = static_cast<int>(number);
    return true;
}

bool parseOptions(int argc, char** argv, MatchOptions& options, std::string& error) {
    options.engines[0].command = options.engines[1].command = "./build/release/morvek";
    parseTimeControl("1+0.01", options.timeControl);
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        // Help wins at once: later arguments are not looked at, though a wrong one before it has
        // already failed.
        if (name == "--help" || name == "-h") {
            options.help = true;
            return true;
        }
        if (name == "--quiet") {
            options.quiet = true;
            continue;
        }
        // The options from here on take a value, so a name in last place is refused before it is
        // even recognised.
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        // The next argument is taken whatever it looks like, so "--pgn --quiet" names a file
        // "--quiet" and does not switch the output off.
        std::string value = argv[++i];
        bool ok = true;
        if (name == "--engine1")
            options.engines[0].command = value;
        else if (name == "--engine2")
            options.engines[1].command = value;
        else if (name == "--option1")
            options.engines[0].options.push_back(value);
        else if (name == "--option2")
            options.engines[1].options.push_back(value);
        else if (name == "--option") {
            // Both lists keep command-line order: "--option Hash=16 --option2 Hash=1" gives engine
            // 2 Hash=16 and then Hash=1.
            options.engines[0].options.push_back(value);
            options.engines[1].options.push_back(value);
        } else if (name == "--games")
            ok = parseCount(value, 1, options.games);
        else if (name == "--concurrency")
            ok = parseCount(value, 1, options.concurrency);
        else if (name == "--tc")
            ok = parseTimeControl(value, options.timeControl);
        else if (name == "--openings")
            options.openingsPath = value;
        else if (name == "--pgn")
            options.pgnPath = value;
        else if (name == "--positions")
            options.positionsPath = value;
        else if (name == "--logs")
            options.logsPath = value;
        else if (name == "--chess960")
            options.chess960 = value;
        else if (name == "--seed") {
            // Read through an int because parseCount fills one; the lower bound of 0 keeps the
            // conversion to unsigned from wrapping.
            int seed = 0;
            ok = parseCount(value, 0, seed);
            options.seed = static_cast<unsigned>(seed);
        } else if (name == "--maxplies")
            ok = parseCount(value, 0, options.maxPlies);
        else if (name == "--margin")
            ok = parseCount(value, 0, options.marginMs);
        else if (name == "--hang")
            ok = parseCount(value, 1, options.hangMs);
        else {
            error = "unknown option " + name;
            return false;
        }
        // One check serves the options that parse their value; the plain text ones leave ok true.
        // On failure options stays partly filled, so the caller must not go on with it.
        if (!ok) {
            error = "bad value for " + name + ": " + value;
            return false;
        }
    }
    return true;
}
