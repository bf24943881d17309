// The engine's entry: the UCI loop, or a command-line mode (perft, eval, bench, book).
#pragma once

#include "frontend/uci_session.h"

int runMorvek(int argc, char** argv);
// The main thread's side of a session whose reader thread runs: dispatches each command
// handed over until "quit", or until standard input has ended and every command has run.
// Returns the exit code.
int runDispatchLoop(UciSession& session);
