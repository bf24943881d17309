// The main thread's dispatcher: one command from the session's slot to its callback.
#pragma once

#include "frontend/uci_session.h"

// 1 = go on polling, 0 = "quit" has been handled.
int dispatchCommand(UciSession& session);
// The "debug" command's argument: "off" clears debugMode, "on" sets it, anything else nothing.
void applyDebugArgument(const char* argument);
