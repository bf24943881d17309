// "morvek eval [POSITION...]": how the search's horizon sees a position.
#pragma once

int runEvalCommand(int argc, char** argv);
