// The reader thread: raw standard input to normalised command lines, handed over one at a
// time, with the commands answered during a search.
#pragma once

// Thread procedure for the session the parameter points to; returns 0 when standard input
// ends.
int inputReaderThread(void* parameter);
