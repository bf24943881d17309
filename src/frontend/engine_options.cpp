/*
 * Lists the options for the GUI and applies "setoption" lines, both driven by the option table. A
 * line is split into name and value, the name is looked up, and the value is written through the
 * entry's member pointers. Spin numbers are stored as read and brought into range by a last pass
 * over the table.
 */
#include "frontend/engine_options.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/gui_output.h"
#include "support/text_utils.h"

void sendOptionLines(const DebugMode* debug) {
    for (const EngineOption& option : ENGINE_OPTIONS) {
        if (option.type == OptionType::Button)
            sendToGui(debug, "option name %s type button", option.name);
        else if (option.type == OptionType::String)
            sendToGui(debug, "option name %s type string default <empty>", option.name);
        else if (option.type == OptionType::Check)
            sendToGui(debug, "option name %s type check default %s", option.name,
                      option.defaultValue != 0 ? "true" : "false");
        else
            sendToGui(debug, "option name %s type spin default %d min %d max %d", option.name,
                      option.defaultValue, option.min, option.max);
    }
}

static int clampToRange(int value, const EngineOption& option) {
    return value < option.min ? option.min : value > option.max ? option.max : value;
}

SetOptionCommand readSetOption(const char* argumentText) {
    SetOptionCommand command;
    const char* at = argumentText;
    while (*at == ' ') ++at;
    // "name" must stand as a whole word; otherwise the command stays empty and matches no option.
    if (std::strncmp(at, "name", 4) != 0 || (at[4] != ' ' && at[4] != '\0')) return command;
    at += 4;
    if (*at == ' ') ++at;
    // The name ends at the first word "value": a name may hold blanks, a value anything.
    const char* end = at;
    // In "Some valued value 3" the first hit is followed by "d", so the search goes on behind it
    // and stops at the second.
    for (;;) {
        end = findText(end, " value");
        if (end == nullptr || end[6] == '\0' || end[6] == ' ') break;
        end += 6;
    }
    if (end == nullptr) {
        command.name = at;
        return command;
    }
    command.name.assign(at, end);
    command.hasValue = true;
    command.valueAfterBlank = end[6] == ' ';
    // For "Hash value 64", end is at the blank before "value" and end + 7 is "64". When "value"
    // ends the line, end[6] is the terminator and end + 7 would lie beyond it.
    if (command.valueAfterBlank) command.value = end + 7;
    return command;
}

const EngineOption* findOption(const std::string& name) {
    for (const EngineOption& option : ENGINE_OPTIONS)
        if (name == option.name) return &option;
    return nullptr;
}

static void setOption(const EngineOption& option, const SetOptionCommand& command,
                      OptionValues& values) {
    switch (option.type) {
    case OptionType::Button:
        if (option.value != nullptr) values.*option.value = 1;
        return;
    case OptionType::Check:
        if (option.value == nullptr || !command.hasValue) return;
        if (equalsIgnoringCase(command.value.c_str(), "true")) values.*option.value = 1;
        if (equalsIgnoringCase(command.value.c_str(), "false")) values.*option.value = 0;
        return;
    case OptionType::String:
        if (option.text == nullptr || !command.hasValue) return;
        values.*option.text = command.value == "<empty>" ? "" : command.value;
        // Set even when the text is unchanged, so naming the same BookFile again makes the next
        // "isready" read it again.
        if (option.value != nullptr) values.*option.value = 1;
        return;
    case OptionType::Spin:
        if (option.value != nullptr && command.valueAfterBlank)
            values.*option.value = readDecimal(command.value.c_str());
        return;
    }
}

void applySetOption(const char* argumentText, OptionValues& values) {
    const SetOptionCommand command = readSetOption(argumentText);
    if (const EngineOption* option = findOption(command.name)) setOption(*option, command, values);
    // Runs even when no option was named: "Threads value 0" ends as 1, and a hashMegabytes still
    // at 0 becomes 1 with any "setoption".
    for (const EngineOption& option : ENGINE_OPTIONS)
        if (option.type == OptionType::Spin && option.value != nullptr)
            values.*option.value = clampToRange(values.*option.value, option);
}
