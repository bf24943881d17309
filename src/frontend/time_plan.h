// The time plan: how long a "go" on the clock may think.
#pragma once

#include "board/position.h"
#include "frontend/engine_options.h"
#include "frontend/go_command.h"

// The planned time in milliseconds, at least 1, from the side's clock, increment and moves to
// go, keeping the option Move Overhead of the clock in reserve.
int plannedTimeMs(const GoCommand& go, Colour side, const OptionValues& options);
