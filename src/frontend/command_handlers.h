// The command handlers: identification, options, "position", "go", table preparation, quit.
// Each works on the engine of the session it is handed.
#pragma once

#include "frontend/uci_session.h"

void handleUci(UciSession& session);
void handleSetOption(UciSession& session);
void handleIsReady(UciSession& session);
void handlePosition(UciSession& session, const char* argumentText);
void handleGo(UciSession& session);
// The final report of the search that has ended: "info" line and "bestmove" with its ponder
// move; or the book move that answered the "go". Main thread.
void sendFinalAnswer(UciSession& session);
// During a search, the published best move alone; either thread.
void sendPublishedAnswer(UciSession& session);
void handleQuit(UciSession& session);
void handleUciNewGame(UciSession& session);

// The handlers above as a session's callbacks.
EngineCallbacks engineHandlers();
