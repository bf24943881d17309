// Every test program starts as the engine does: the board's start-up tables are filled before
// any test runs, so that no test reads an empty table by forgetting the call.
#include <gtest/gtest.h>

#include "board/hash_keys.h"

namespace {

class BoardTables : public testing::Environment {
  public:
    void SetUp() override { initBoardTables(); }
};

[[maybe_unused]] testing::Environment* const BOARD_TABLES =
    testing::AddGlobalTestEnvironment(new BoardTables);

} // namespace
