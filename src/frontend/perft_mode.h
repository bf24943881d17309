// "morvek perft DEPTH [POSITION...]": prints each root move's leaf count, then the totals.
#pragma once

// The tables must have been built. Castling is read and written as CastlingRules::Natural has
// it. Exit code 0, or 2 for bad arguments.
int runPerftCommand(int argc, char** argv);
