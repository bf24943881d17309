// The engine's entry: the UCI loop, or a command-line mode (perft, eval, bench).
#pragma once

int runMorvek(int argc, char** argv);
// Fills the engine callbacks with the engine's handlers.
void registerEngineCallbacks();
