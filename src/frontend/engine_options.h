// The engine's UCI options, one table entry each: "uci" prints from the table and "setoption"
// reads through it, so a new option is one entry.
#pragma once

#include <string>

#include "frontend/strength.h"
#include "search/helper_threads.h"
#include "search/trans_table.h"

constexpr int DEFAULT_MOVE_OVERHEAD_MS = 3000;
constexpr int MAX_MOVE_OVERHEAD_MS = 10000;
constexpr int MAX_TABLEBASE_PIECES = 7;
constexpr int MAX_SYZYGY_PROBE_DEPTH = 100;

// The values the options hold; main thread only.
struct OptionValues {
    // Megabytes of the table, resized at the next "isready". 0 until "uci" or "setoption" sets
    // it: only then does the engine make a table.
    int hashMegabytes = 0;
    int ponder = 1; // shown for GUIs; the engine ponders whenever it is told "go ponder"
    // Milliseconds of the clock the time plan keeps in reserve, for the delays of the GUI and
    // the line between; taken at the next "go".
    int moveOverheadMs = DEFAULT_MOVE_OVERHEAD_MS;
    int threads = 1; // searching threads at the next "go"
    // 1 once "setoption name Clear Hash" was read; whoever empties the table clears it.
    int clearHash = 0;
    int multiPv = 1; // lines each iteration finds and reports, at the next "go"
    int ownBook = 0; // 1: a "go" on the clock answers from the book when it has a move
    // The book file, loaded at the next "isready" after bookFileSet became 1; "" for none.
    std::string bookFile{};
    int bookFileSet = 0;
    // Syzygy tables: their folders, loaded at the next "isready" after a change; the depth a
    // search needs to probe a position of the largest tables' size; whether the fifty-move
    // rule turns long wins into draws; the most pieces probed. Taken at the next "go".
    std::string syzygyPath{};
    int syzygyProbeDepth = 1;
    int syzygy50MoveRule = 1;
    int syzygyProbeLimit = MAX_TABLEBASE_PIECES;
    int limitStrength = 0; // 1: the next "go" plays at the level of elo
    int elo = DEFAULT_ELO;
    // 1: Chess960's castling, for the next "position" (X-FEN castling fields, castling read as
    // the king taking its rook) and in the move text of the reports of the next "go".
    int chess960 = 0;
    // 1: every "info" line with a score also gets "wdl W D L", from the next "go" on.
    int showWdl = 0;
};

enum class OptionType { Check, Spin, Button, String };

struct EngineOption {
    const char* name;
    OptionType type;
    int defaultValue; // 0 or 1 for a check; unused for a button or a string
    int min;          // a spin's range; a value outside it is taken as the nearer end
    int max;
    // Where a "setoption" value goes (a button sets it to 1, a check to 0 or 1, a string to 1
    // whenever its text is set); null for an option only shown.
    int OptionValues::*value;
    // Where a string's text goes; its default is empty, shown as "<empty>".
    std::string OptionValues::*text = nullptr;
};

// In the order "uci" lists them.
inline constexpr EngineOption ENGINE_OPTIONS[] = {
    {"Hash", OptionType::Spin, 1, 1, MAX_HASH_MEGABYTES, &OptionValues::hashMegabytes},
    {"Ponder", OptionType::Check, 1, 0, 1, nullptr},
    {"Move Overhead", OptionType::Spin, DEFAULT_MOVE_OVERHEAD_MS, 0, MAX_MOVE_OVERHEAD_MS,
     &OptionValues::moveOverheadMs},
    {"Threads", OptionType::Spin, 1, 1, MAX_THREADS, &OptionValues::threads},
    {"MultiPV", OptionType::Spin, 1, 1, MAX_MULTI_PV, &OptionValues::multiPv},
    {"Clear Hash", OptionType::Button, 0, 0, 0, &OptionValues::clearHash},
    {"OwnBook", OptionType::Check, 0, 0, 1, &OptionValues::ownBook},
    {"BookFile", OptionType::String, 0, 0, 0, &OptionValues::bookFileSet, &OptionValues::bookFile},
#ifdef MORVEK_TABLEBASES
    {"SyzygyPath", OptionType::String, 0, 0, 0, nullptr, &OptionValues::syzygyPath},
    {"SyzygyProbeDepth", OptionType::Spin, 1, 1, MAX_SYZYGY_PROBE_DEPTH,
     &OptionValues::syzygyProbeDepth},
    {"Syzygy50MoveRule", OptionType::Check, 1, 0, 1, &OptionValues::syzygy50MoveRule},
    {"SyzygyProbeLimit", OptionType::Spin, MAX_TABLEBASE_PIECES, 0, MAX_TABLEBASE_PIECES,
     &OptionValues::syzygyProbeLimit},
#endif
    {"UCI_Chess960", OptionType::Check, 0, 0, 1, &OptionValues::chess960},
    {"UCI_LimitStrength", OptionType::Check, 0, 0, 1, &OptionValues::limitStrength},
    {"UCI_Elo", OptionType::Spin, DEFAULT_ELO, MIN_ELO, MAX_ELO, &OptionValues::elo},
    {"UCI_ShowWDL", OptionType::Check, 0, 0, 1, &OptionValues::showWdl},
};

// The "option name ..." lines of every option.
void sendOptionLines(const DebugMode* debug = nullptr);
// "setoption" as UCI's grammar has it: "name <id> [value <x>]".
struct SetOptionCommand {
    std::string name;      // the words after "name" up to the word "value" (exact bytes)
    bool hasValue = false; // the word "value" follows the name
    // The rest of the line after "value " ("" when "value" ends the line); valueAfterBlank
    // tells the two apart: a spin takes a number only after "value ".
    bool valueAfterBlank = false;
    std::string value;
};

SetOptionCommand readSetOption(const char* argumentText);
// The table's entry of that exact name, or null.
const EngineOption* findOption(const std::string& name);
// Reads "setoption" text and sets the option it names (names are exact bytes: "name hash value
// 64" changes nothing): a spin takes the number of its value (as atoi reads it, 0 for none),
// brought into its range; a button is pressed (its value becomes 1); a check takes "true" or
// "false" and keeps its value for any other word; a string takes the whole value, blanks and
// all, and is emptied by "<empty>" or no value; its value, when it has one, becomes 1 each
// time. Afterwards every spin value lies in its range.
void applySetOption(const char* argumentText, OptionValues& values);
