/*
 * Turns a termination into words by using its value as an index, so the strings must keep the
 * order of the enum.
 */
#include "game_record.h"

const char* terminationName(Termination termination) {
    // The size is given, so a surplus string does not compile, but a forgotten one leaves a null
    // pointer at the end.
    static const char* const Names[TERMINATION_KINDS] = {"checkmate",
                                                         "stalemate",
                                                         "fifty-move rule",
                                                         "threefold repetition",
                                                         "insufficient material",
                                                         "adjudication (ply cap)",
                                                         "time forfeit",
                                                         "illegal move",
                                                         "crash",
                                                         "hang"};
    return Names[static_cast<int>(termination)];
}
