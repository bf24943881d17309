// EngineProcess fails the test when the program it ran wrote a sanitizer report on its
// standard error. A shell stands in for a faulty engine.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "protocol/engine_process.h"

namespace {

constexpr int EXIT_MS = 10000;

const char* const FAKE_REPORT =
    "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010";

std::unique_ptr<EngineProcess> shell(const std::string& script) {
    return EngineProcess::forCommand({"/bin/sh", "-c", script});
}

TEST(EngineError, AReportFailsTheTestOnceWhenTheEngineHasEnded) {
    EXPECT_NONFATAL_FAILURE(
        {
            auto engine = shell("echo 'info string starting' >&2; echo '" +
                                std::string(FAKE_REPORT) + "' >&2; echo '    #0 in makeMove' >&2");
            EXPECT_EQ(engine->waitExit(EXIT_MS), 0);
            EXPECT_EQ(engine->waitExit(EXIT_MS), 0);
            engine.reset();
        },
        "heap-use-after-free on address 0x602000000010\n    #0 in makeMove");
}

TEST(EngineError, AReportFailsTheTestWhenTheEngineEndsAtItsDestruction) {
    EXPECT_NONFATAL_FAILURE(
        {
            // An engine that reports and then reads its input until the end.
            auto engine = shell("echo 'src/x.cpp:1:2: runtime error: load of null pointer' >&2; "
                                "exec cat >/dev/null");
            engine->send("isready");
            engine.reset();
        },
        "runtime error: load of null pointer");
}

TEST(EngineError, OtherStandardErrorPassesAndIsKeptAsWritten) {
    const std::string noise = "info string Hash 16 MB\n"
                              "0024:fixme:ntdll:NtQuerySystemInformation info_class 0x99\n"
                              "Runtime Error!\n";
    auto engine = shell("printf '" + noise + "' >&2; echo readyok");
    EXPECT_EQ(engine->readLine(EXIT_MS), "readyok");
    EXPECT_EQ(engine->waitExit(EXIT_MS), 0);
    EXPECT_EQ(engine->errorText(), noise);
}

} // namespace
