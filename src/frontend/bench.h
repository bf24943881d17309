// "morvek bench [DEPTH] [THREADS]": fixed-depth searches of built-in positions; with one thread
// (the default) the node total is the engine's signature. With more threads the total varies
// from run to run and only the time and speed are figures to compare.
#pragma once

int runBenchCommand(int argc, char** argv);
