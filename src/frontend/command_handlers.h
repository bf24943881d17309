// The small command handlers: identification, the Hash option, table preparation, quit.
#pragma once

extern int hashMegabytes; // the "Hash" option, in megabytes
extern int firstIsReady;  // 1 until the first "isready" has built the attack tables

void handleUci();
void handleSetOption();
void handleIsReady();
void handleQuit();
void handleUciNewGame();
