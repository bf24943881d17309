// What the command-line modes share in reading their arguments.
#pragma once

#include <string>

// The POSITION of a command-line mode (perft, eval, book): the arguments from first on joined
// by blanks, "startpos" when there are none; cut to fit a front-end text buffer.
std::string positionArgumentText(int argc, char** argv, int first);
