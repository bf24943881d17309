// The main thread's dispatcher: one command from the session's slot to its callback.
#pragma once

#include "frontend/uci_session.h"

// 1 = go on polling, 0 = "quit" has been handled.
int dispatchCommand(UciSession& session);
// The "debug" command's argument: "off" turns debug mode off, "on" on, anything else nothing.
void applyDebugArgument(DebugMode& debug, const char* argument);
