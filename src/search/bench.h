// "morvek bench [DEPTH]": fixed-depth searches of built-in positions; the node total is the
// engine's signature.
#pragma once

int runBenchCommand(int argc, char** argv);
