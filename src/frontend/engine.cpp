/*
 * Constructs the engine once, even when threads race for the first call.
 */
#include "frontend/engine.h"

Engine& theEngine() {
    static Engine& engine = *new Engine;
    return engine;
}
