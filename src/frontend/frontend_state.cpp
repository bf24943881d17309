#include "frontend/frontend_state.h"

CommandSlot commandSlot;
std::atomic<int> searchRunning{0};
std::atomic<int> debugMode{0};
std::atomic<int> bestMoveOwed{0};
std::atomic<int> inputClosed{0};
SearchLimits searchLimits;
EngineCallbacks engineCallbacks;
