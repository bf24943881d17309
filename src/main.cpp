/*
 * Installs sendToGui as the message sink, then hands over to runMorvek.
 */
#include "frontend/engine_main.h"
#include "frontend/gui_output.h"
#include "support/memory.h"

int main(int argc, char** argv) {
    messageSink = [](const char* line) { sendToGui("%s", line); };
    return runMorvek(argc, argv);
}
