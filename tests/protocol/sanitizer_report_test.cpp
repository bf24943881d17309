/*
 * Checks that sanitizerReport returns the error text from a report's first line onwards, and an
 * empty string when no line starts one. The same noise serves both tests: alone it must yield
 * nothing, and around each sample report the copy in front is cut off while the copy behind stays.
 */
#include "protocol/sanitizer_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lines as the engine's own start-up, Wine and a Windows runtime print them on standard error.
const std::string NOISE = "info string Hash 16 MB\n"
                          "0024:fixme:ntdll:NtQuerySystemInformation info_class 0x99\n"
                          "wine: configuration in L\"/root/.wine\" has been updated.\n"
                          "Runtime Error!\n"
                          "info string runtime error: none\n"
                          "SUMMARY: 3 games, no crash\n"
                          "unknown command: frobnicate\n";

TEST(SanitizerReport, OtherTextOnStandardErrorIsNoReport) {
    EXPECT_EQ(sanitizerReport(""), "");
    // Some lines miss a marker narrowly: "Runtime Error!" differs in case, "string runtime error:
    // none" has no colon before "runtime", and the SUMMARY line names no Sanitizer.
    EXPECT_EQ(sanitizerReport(NOISE), "");
}

class SanitizerReportStart : public testing::TestWithParam<const char*> {};

TEST_P(SanitizerReportStart, IsFoundAfterNoiseAndKeepsTheRestOfTheText) {
    const std::string report =
        std::string(GetParam()) + "\n    #0 0x55d0 in makeMove src/board/make_move.cpp:80\n";
    EXPECT_EQ(sanitizerReport(NOISE + report + NOISE), report + NOISE);
}

INSTANTIATE_TEST_SUITE_P(
    FirstLines, SanitizerReportStart,
    testing::Values(
        "==31337==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010",
        "==31337==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000",
        "==31337==ERROR: LeakSanitizer: detected memory leaks",
        "WARNING: ThreadSanitizer: data race (pid=31337)",
        "src/board/position.cpp:120:33: runtime error: shift exponent 64 is too large",
        "SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior src/eval/eval.cpp:12:5",
        "==31337==ERROR: UndefinedBehaviorSanitizer: SEGV on unknown address"));

TEST(SanitizerReport, ALastLineWithoutLineFeedCounts) {
    // With no line feed left, the line's end falls back to the size of the text, so the last line
    // is still examined.
    EXPECT_EQ(sanitizerReport("noise\nSUMMARY: AddressSanitizer: 8 byte(s) leaked"),
              "SUMMARY: AddressSanitizer: 8 byte(s) leaked");
}

} // namespace
