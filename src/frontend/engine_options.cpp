/*
 * Turns the option table into the lines "uci" prints, and writes "setoption" text into the option
 * values through the table's member pointers. The text is not split into name and value first:
 * every entry searches it for its own name, and the entry's type decides how the rest is read. An
 * option that is not named keeps its value, except that spin values are brought into range on
 * every call.
 */
#include "frontend/engine_options.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/gui_output.h"
#include "support/text_utils.h"

void sendOptionLines() {
    for (const EngineOption& option : ENGINE_OPTIONS) {
        if (option.type == OptionType::Button)
            sendToGui("option name %s type button", option.name);
        else if (option.type == OptionType::String)
            sendToGui("option name %s type string default <empty>", option.name);
        else if (option.type == OptionType::Check)
            sendToGui("option name %s type check default %s", option.name,
                      option.defaultValue != 0 ? "true" : "false");
        else
            sendToGui("option name %s type spin default %d min %d max %d", option.name,
                      option.defaultValue, option.min, option.max);
    }
}

// For Move Overhead, with its range of 0 to 10000, 20000 becomes 10000 and -5 becomes 0.
static int clampToRange(int value, const EngineOption& option) {
    return value < option.min ? option.min : value > option.max ? option.max : value;
}

// Whether the text names the button: "name Clear Hash" must not press a button "Clear".
static bool namesButton(const char* argumentText, const EngineOption& option) {
    const std::string key = std::string("name ") + option.name;
    const char* at = findText(argumentText, key.c_str());
    if (at == nullptr) return false;
    // The key "name Clear Hash" has 15 characters, so at[15] is the byte after the name, at the
    // furthest the closing zero.
    const char after = at[key.size()];
    return after == '\0' || after == ' ';
}

// The text after "name <option> value", or null when the text does not set that option. A
// value left empty (the normaliser drops a trailing blank) reads as "".
static const char* valueText(const char* argumentText, const EngineOption& option) {
    const std::string key = std::string("name ") + option.name + " value";
    const char* at = findText(argumentText, key.c_str());
    if (at == nullptr) return nullptr;
    // For "name BookFile value my book.bin" this points at the blank after "value", and the result
    // is "my book.bin" with its inner blank kept. The result points into argumentText and lasts
    // only as long as that does.
    const char* after = at + key.size();
    if (*after == '\0') return after;
    return *after == ' ' ? after + 1 : nullptr;
}

void applySetOption(const char* argumentText, OptionValues& values) {
    for (const EngineOption& option : ENGINE_OPTIONS) {
        if (option.type == OptionType::String) {
            const char* text = valueText(argumentText, option);
            if (option.text == nullptr || text == nullptr) continue;
            // The text is copied into the string, so the path outlives the command slot's next
            // line.
            values.*option.text = std::strcmp(text, "<empty>") == 0 ? "" : text;
            // Set even when the path is the same as before, so naming a book file again makes the
            // next "isready" read it afresh.
            if (option.value != nullptr) values.*option.value = 1;
            continue;
        }
        // An option that is only shown, such as Ponder, has no member to write to. Strings are
        // handled above because they may have a text member but no value member.
        if (option.value == nullptr) continue;
        if (option.type == OptionType::Button) {
            if (namesButton(argumentText, option)) values.*option.value = 1;
            continue;
        }
        if (option.type == OptionType::Check) {
            const char* text = valueText(argumentText, option);
            if (text == nullptr) continue;
            if (equalsIgnoringCase(text, "true")) values.*option.value = 1;
            if (equalsIgnoringCase(text, "false")) values.*option.value = 0;
            continue;
        }
        // "name " in front: "name Clear Hash value 5" must not set Hash.
        const std::string key = std::string("name ") + option.name + " value ";
        const char* at = findText(argumentText, key.c_str());
        int& value = values.*option.value;
        if (at != nullptr) value = readDecimal(at + key.size());
        // Runs even when the text names another option: "name Threads value 2" also lifts
        // hashMegabytes from its initial 0 to 1, so the next "isready" asks for a table of 1
        // megabyte.
        value = clampToRange(value, option);
    }
}
