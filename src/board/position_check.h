// Self-check: rebuilds everything the position keeps incrementally and compares.
#pragma once

// Empty string when consistent, else a description of the first difference found.
const char* checkPositionConsistency();
