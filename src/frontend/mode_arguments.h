// What the command-line modes share in reading their arguments.
#pragma once

#include <string>

// The POSITION of a command-line mode (perft, eval, book): the arguments from first on joined
// by blanks, "startpos" when there are none; cut to fit a front-end text buffer.
std::string positionArgumentText(int argc, char** argv, int first);

// A mode's number argument: the whole text a decimal number (no sign but "-") in low..high.
// False for anything else, which the mode refuses with its usage.
bool readModeNumber(const char* text, long long low, long long high, long long& value);
