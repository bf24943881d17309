// The search's dimensions and the score marks every part of it shares.
#pragma once

constexpr int MAX_PLY = 62;       // deepest ply searched
constexpr int SEARCH_FRAMES = 63; // plies 0..62; frame 0 is the root's
constexpr int LINE_LENGTH = 64;   // moves a principal variation can hold

// Scores are in 1/256 pawn, kept in 16 bits. A side mated at ply p scores p - MATE_SCORE, so
// every mate score is beyond ±MATE_BOUND in size (ply is at most 62), while static scores stay
// within ±30000. Beyond the bound a score is reported as a mate; a root move scored below
// -MATE_BOUND loses by force; a node's best above -MATE_BOUND means a move has scored there.
constexpr int MATE_SCORE = 32000;
constexpr int INFINITE_SCORE = 32001; // the open window is -32001..32001
constexpr int MATE_BOUND = 31000;

inline bool isMateScore(int score) {
    return score > MATE_BOUND || score < -MATE_BOUND;
}
