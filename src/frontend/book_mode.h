// "morvek book FILE [POSITION...]": a position's Polyglot key and the moves the book has.
#pragma once

// Prints the listing; exit code 0, 1 when the book cannot be loaded, 2 for bad arguments.
// The tables must have been built.
int runBookCommand(int argc, char** argv);
