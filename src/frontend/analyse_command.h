// "morvek analyse [OPTIONS] FILE.pgn|-": every position of each game's main line searched,
// the games written back as PGN with evaluations, marked mistakes and better lines.
#pragma once

int runAnalyseCommand(int argc, char** argv);
