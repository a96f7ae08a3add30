/*
 * Checks the path from a UTC instant to China local time and on to its texts: Chinese date text,
 * second and millisecond counts, and the gateway form. Inputs are fixed calendar values except in
 * the last test, which reads the real clock.
 */
#include "text/TimeText.h"

#include <gtest/gtest.h>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(TimeTextTest, DateTimeTextLeavesOffZeroUnitsFromTheRight) {
    struct Case {
        LocalTime time;
        const char* expected;
    };
    // A zero hour or minute is kept once a smaller unit after it is non-zero, so 0:00:07 keeps
    // both zeros while 0:07:00 stops at the minutes.
    const Case cases[] = {
        {{2013, 9, 24, 10, 5, 3}, "2013年9月24日10时5分3秒"},
        {{2013, 9, 24, 10, 5, 0}, "2013年9月24日10时5分"},
        {{2013, 9, 24, 10, 0, 0}, "2013年9月24日10时"},
        {{2013, 9, 24, 0, 0, 0}, "2013年9月24日"},
        {{2013, 9, 24, 0, 0, 7}, "2013年9月24日0时0分7秒"},
        {{2013, 9, 24, 0, 7, 0}, "2013年9月24日0时7分"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dateTimeText(c.time), gbk(c.expected));
    }
}

TEST(TimeTextTest, SecondsCountFromEightOClockOnTheFirstDayOf1970) {
    EXPECT_EQ(secondsText({1970, 1, 1, 8, 0, 0}), "0");
    // Times before the zero point count negatively rather than being clamped to 0.
    EXPECT_EQ(secondsText({1970, 1, 1, 7, 59, 59}), "-1");
    // 2013-09-24 10:05:03 read as UTC is 1380017103.
    EXPECT_EQ(secondsText({2013, 9, 24, 10, 5, 3}), "1379988303");
    // The UTC reading less 28800 seconds is 1379988303; times 1000 plus 42 gives this value.
    EXPECT_EQ(millisecondsText({2013, 9, 24, 10, 5, 3, 42}), "1379988303042");
    EXPECT_EQ(millisecondsText({1970, 1, 1, 8, 0, 0, 7}), "7");
}

TEST(TimeTextTest, GatewayTimestampHasTwoDigitFields) {
    // Unlike the Chinese text, zero seconds are still written, as 00.
    EXPECT_EQ(gatewayTimestamp({2024, 3, 5, 8, 5, 9}), "2024-03-05 08:05:09");
    EXPECT_EQ(gatewayTimestamp({2024, 12, 31, 23, 59, 0}), "2024-12-31 23:59:00");
}

TEST(TimeTextTest, ChinaTimeIsEightHoursAheadOfUtc) {
    using namespace std::chrono;
    struct Case {
        sys_time<milliseconds> utc;
        LocalTime china;
    };
    // From 16:00 UTC the China date is already the next day, which can carry into the month and
    // year. The 1969 case has a negative UTC count, -3600.
    const Case cases[] = {
        {sys_days(1970y / 1 / 1), {1970, 1, 1, 8, 0, 0, 0}},
        {sys_days(2013y / 9 / 24) + 2h + 5min + 3s + 42ms, {2013, 9, 24, 10, 5, 3, 42}},
        {sys_days(2024y / 2 / 29) + 16h, {2024, 3, 1, 0, 0, 0, 0}},  // the next day, a leap year
        {sys_days(2024y / 12 / 31) + 15h + 59min + 59s + 999ms, {2024, 12, 31, 23, 59, 59, 999}},
        {sys_days(2024y / 12 / 31) + 16h, {2025, 1, 1, 0, 0, 0, 0}},
        {sys_days(1969y / 12 / 31) + 23h, {1970, 1, 1, 7, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const LocalTime china = chinaTime(c.utc);
        // The streamed timestamp appears only on failure and omits the milliseconds.
        EXPECT_EQ(china, c.china) << gatewayTimestamp(china);
        // The file names' seconds count from 08:00 of the first day of 1970: the epoch in China.
        EXPECT_EQ(secondsText(china),
                  std::to_string(floor<seconds>(c.utc).time_since_epoch().count()));
    }
}

TEST(TimeTextTest, CurrentLocalTimeIsPlausible) {
    LocalTime now = currentLocalTime();
    // There is no upper bound on the year, so the test keeps passing as time goes on, but it needs
    // a machine clock set to 2024 or later.
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_LT(now.millisecond, 1000);
}

}  // namespace
}  // namespace tavelund
