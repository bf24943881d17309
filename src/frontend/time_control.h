// Time control: the "go" arguments to a time limit, and the node poll.
#pragma once

// The planned time in milliseconds (at least 1) from the side's clock; sets infiniteSearch.
int parseGoLimits(const char* goArguments, char sideLetter);
// Reads "depth", "movetime" and "nodes" into searchLimits, and whether the clock applies.
void parseUciLimits(const char* goArguments, char sideLetter);
// Counts one node; returns stopRequested after the call (non-zero = end the search).
int pollSearchLimits();
