/*
 * Checks the formatters handed out by GWDateFormatter against what the C library prints for the
 * same instant. The GMT formats are compared through strftimeUtc and also parsed back, while the
 * local formats are compared with localtime_r under a zone that ScopedTimeZone sets for the scope.
 * Most instants come from kDates. The last test feeds malformed text to the parser and expects an
 * empty result.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "sdk/core/GWDateFormatter.h"
#include "tests/support/ScopedTimeZone.h"

namespace gw {
namespace {

// The C library's own formatting in UTC: an independent reference for the GMT formats.
std::string strftimeUtc(const char* format, time_t seconds) {
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    // strftime returns 0 when the text does not fit, which would yield an empty string here. The
    // longest format in use needs 31 characters plus the terminator.
    char buffer[128];
    size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
    return std::string(buffer, n);
}

const time_t kDates[] = {0, 1278244800 /* 2010-07-04 12:00 */, 1263587400 /* 2010-01-15 20:30 */,
                         951782400 /* 2000-02-29 */, 1798761599 /* 2026-12-31 23:59:59 */};

TEST(DateFormatterTest, GmtFormatsMatchTheCLibrary) {
    auto rails = GWDateFormatter::railsFormatter();
    auto http = GWDateFormatter::httpFormatter();
    for (time_t t : kDates) {
        SCOPED_TRACE(t);
        Date date = Date::fromSecondsSince1970(double(t));
        EXPECT_EQ(rails->stringFromDate(date), strftimeUtc("%Y-%m-%dT%H:%M:%SZ", t));
        EXPECT_EQ(http->stringFromDate(date), strftimeUtc("%a, %d %b %Y %H:%M:%S +0000", t));
        auto back = rails->dateFromString(rails->stringFromDate(date));
        // ASSERT rather than EXPECT, because the next line dereferences the result.
        ASSERT_TRUE(back);
        // Exact comparison of doubles is sound here, since whole seconds of this size are
        // represented without rounding.
        EXPECT_EQ(back->secondsSince1970, double(t));
        auto backHttp = http->dateFromString(http->stringFromDate(date));
        ASSERT_TRUE(backHttp);
        EXPECT_EQ(backHttp->secondsSince1970, double(t));
    }
}

// The dates shown to the player are in his own zone, summer time included: the C library's local
// time in the same zone is the reference.
TEST(DateFormatterTest, NormalFormatterShowsTheSystemZonesTime) {
    // Kolkata is off by half an hour, and Lord Howe moves its clock by only 30 minutes in summer.
    // In New York, instant 0 falls on Dec 31, 1969 at 07:00PM, so the year changes as well.
    for (const char* zone : {"UTC", "Asia/Kolkata", "America/New_York", "America/Los_Angeles", "Australia/Lord_Howe"}) {
        test::ScopedTimeZone scoped(zone);
        auto normal = GWDateFormatter::normalFormatter();
        for (time_t t : kDates) {
            SCOPED_TRACE(std::string(zone) + " " + std::to_string(t));
            std::tm tm{};
            localtime_r(&t, &tm);
            char expected[64];
            std::strftime(expected, sizeof expected, "%b %d, %Y %I:%M%p", &tm);
            EXPECT_EQ(normal->stringFromDate(Date::fromSecondsSince1970(double(t))), expected);
        }
    }
    // A literal checks the result without strftime: 20:20 plus 5:30 is 01:50 on the next day.
    test::ScopedTimeZone scoped("Asia/Kolkata");
    EXPECT_EQ(GWDateFormatter::normalFormatter()->stringFromDate(Date::fromSecondsSince1970(1263586800)),
              "Jan 16, 2010 01:50AM");  // 20:20 GMT
}

TEST(DateFormatterTest, LocalDateIsTheSystemZonesCalendarDay) {
    // 2010-07-04 12:00 GMT is already the 5th at +14 hours and still the 3rd at -11.
    for (const char* zone : {"UTC", "Pacific/Kiritimati", "Pacific/Pago_Pago"}) {
        test::ScopedTimeZone scoped(zone);
        time_t t = 1278244800;
        std::tm tm{};
        localtime_r(&t, &tm);
        char expected[16];
        std::strftime(expected, sizeof expected, "%Y-%m-%d", &tm);
        EXPECT_EQ(GWDateFormatter::railsLocalDateFormatter()->stringFromDate(Date::fromSecondsSince1970(double(t))),
                  expected)
            << zone;
    }
}

TEST(DateFormatterTest, MalformedServerDatesAreRefused) {
    auto rails = GWDateFormatter::railsFormatter();
    // February 30 lies within 1 to 31, so it is refused only if the day is checked against its
    // month.
    const char* bad[] = {"", "yesterday", "2010-13-01T00:00:00Z", "2010-02-30T00:00:00Z", "2010-07-04T25:00:00Z",
                         "2010-07-04T12:00:00Z and more", "2010-07-04", "\xff\xfe"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(rails->dateFromString(text));
    }
    // A well-formed date must still parse, otherwise a formatter refusing everything would pass
    // the loop above.
    auto ok = rails->dateFromString("2010-07-04T12:00:00Z");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->secondsSince1970, 1278244800.0);
}

}  // namespace
}  // namespace gw
