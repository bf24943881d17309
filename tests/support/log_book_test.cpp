#include "support/log_book.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Pins the local time zone for one test and restores the old one afterwards.
class TimeZone {
  public:
    explicit TimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

  private:
    bool hadOld_ = false;
    std::string old_;
};

const char* const CENTRAL_EUROPE = "CET-1CEST,M3.5.0,M10.5.0/3";

// Calendar time of a local date and time in the pinned zone.
std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

std::string expand(const char* templateText, std::time_t when, int offset = 0) {
    char buffer[256];
    std::strcpy(buffer, templateText);
    formatDateTimeAt(buffer, when, offset);
    return buffer;
}

TEST(FormatDateTime, ExpandsTheCodesWithGermanNames) {
    TimeZone zone(CENTRAL_EUROPE);
    std::time_t march3 = localTime(2011, 3, 3, 9, 5, 3);
    const struct {
        const char* templateText;
        std::time_t when;
        const char* expected;
    } cases[] = {
        {"&WL, &T. &ML &JJJ (&J), day &LL", march3, "Donnerstag, 03. M\xE4rz 2011 (11), day 062"},
        {"&JJJ", march3, "2011"},
        {"&H:&I:&S - ", march3, "09:05:03 - "},
        {"&T.&M.&J &W", localTime(2011, 3, 1, 12, 0, 0), "01.03.11 Di"},
        {"&LL", localTime(2011, 12, 31, 12, 0, 0), "365"},
        {"&LL", localTime(2012, 12, 31, 12, 0, 0), "366"},
        {"&ML &WL", localTime(2011, 9, 4, 12, 0, 0), "September Sonntag"},
        {"&Z", localTime(2011, 7, 1, 12, 0, 0), "+0200"},
        {"&Z", localTime(2011, 1, 15, 12, 0, 0), "+0100"},
        {"&L &X && text", march3, "&L &X && text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expand(c.templateText, c.when), c.expected) << "template " << c.templateText;
}

TEST(FormatDateTime, OffsetMovesTheTimeExpanded) {
    TimeZone zone(CENTRAL_EUROPE);
    std::time_t when = localTime(2011, 3, 3, 23, 30, 0);
    EXPECT_EQ(expand("&H:&I &T", when, 3600), "00:30 04");
    EXPECT_EQ(expand("&H:&I &T", when, -3600), "22:30 03");
}

TEST(FormatDateTime, ZoneCodeFollowsOnlyTheDaylightSavingFlag) {
    {
        TimeZone zone("UTC0"); // never summer time
        EXPECT_EQ(expand("&Z", localTime(2011, 7, 1, 12, 0, 0)), "+0100");
    }
    {
        TimeZone zone("EST5EDT,M3.2.0,M11.1.0");
        EXPECT_EQ(expand("&Z", localTime(2011, 7, 1, 12, 0, 0)), "+0200");
        EXPECT_EQ(expand("&Z", localTime(2011, 1, 1, 12, 0, 0)), "+0100");
    }
}

TEST(WriteLog, WritesTimeStampedLinesToTheLogBook) {
    char directory[] = "/tmp/morvek-log-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(directory), 0);
    writeLog("Received: \"%s\"", "uci");
    writeLog("Engine to GUI: \"%s\"", "uciok");
    ASSERT_EQ(chdir(previous), 0);

    std::ifstream file(std::string(directory) + "/LogBook.txt");
    ASSERT_TRUE(file.good());
    std::stringstream content;
    content << file.rdbuf();
    std::filesystem::remove_all(directory);
    std::regex expected(R"(\d\d:\d\d:\d\d - Received: "uci"\n)"
                        R"(\d\d:\d\d:\d\d - Engine to GUI: "uciok"\n)");
    EXPECT_TRUE(std::regex_match(content.str(), expected)) << content.str();
}

} // namespace
