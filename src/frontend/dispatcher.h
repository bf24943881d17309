// The main thread's dispatcher: one command from the slot to its callback.
#pragma once

// 1 = go on polling, 0 = "quit" has been handled.
int dispatchCommand();
// The "debug" command's argument: "off" clears debugMode, "on" sets it, anything else nothing.
void applyDebugArgument(const char* argument);
