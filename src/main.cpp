/*
 * Passes the program's arguments to runMorvek and returns its result as the exit status.
 */
#include "frontend/engine_main.h"

int main(int argc, char** argv) {
    return runMorvek(argc, argv);
}
