#include "support/log_book.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/temporary_directory.h"

namespace {

std::string expand(const char* templateText, int hour, int minute, int second) {
    std::tm local{};
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    char buffer[64];
    std::strcpy(buffer, templateText);
    formatTimeOfDay(buffer, local);
    return buffer;
}

TEST(FormatTimeOfDay, ExpandsHourMinuteAndSecondZeroPadded) {
    const struct {
        const char* templateText;
        int hour, minute, second;
        const char* expected;
    } cases[] = {
        {"&H:&I:&S - ", 9, 5, 3, "09:05:03 - "},
        {"&H:&I:&S", 23, 59, 60, "23:59:60"}, // a leap second as the C library may report it
        {"&S&S&H", 0, 0, 7, "070700"},
        {"&L &X && text", 1, 2, 3, "&L &X && text"}, // other codes stay as they are
    };
    for (const auto& c : cases)
        EXPECT_EQ(expand(c.templateText, c.hour, c.minute, c.second), c.expected)
            << "template " << c.templateText;
}

// LogBook.txt is a text file: its lines end the system's way.
#ifdef _WIN32
const std::string LINE_END = "\r\n";
#else
const std::string LINE_END = "\n";
#endif

TEST(WriteLog, WritesTimeStampedLinesToTheLogBook) {
    const std::filesystem::path directory = makeTemporaryDirectory("morvek-log-");
    ASSERT_FALSE(directory.empty());
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    writeLog("Received: \"%s\"", "uci");
    writeLog("Engine to GUI: \"%s\"", "uciok");
    std::filesystem::current_path(previous);

    std::ifstream file(directory / "LogBook.txt", std::ios::binary);
    ASSERT_TRUE(file.good());
    std::stringstream content;
    content << file.rdbuf();
    file.close();
    // Windows refuses to delete the log while it is open, as it stays; the folder is then left.
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    std::regex expected(R"(\d\d:\d\d:\d\d - Received: "uci")" + LINE_END +
                        R"(\d\d:\d\d:\d\d - Engine to GUI: "uciok")" + LINE_END);
    EXPECT_TRUE(std::regex_match(content.str(), expected)) << content.str();
}

} // namespace
