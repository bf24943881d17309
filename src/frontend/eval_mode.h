// "morvek eval [POSITION...]": the static evaluation of a position as the search's horizon
// sees it.
#pragma once

// Exit code 0, or 1 when no position can be set up from the arguments.
int runEvalCommand(int argc, char** argv);
