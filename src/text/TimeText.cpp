/*
 * Turns clock readings into broken-down wall-clock times and those into text. The machine's time
 * comes through localtime_r and the gateway's by shifting the UTC clock, yet both end in the same
 * LocalTime, which does not record its zone, so the caller has to pass each text function a time
 * of the right one.
 */
#include "text/TimeText.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace tavelund {
namespace {

// Seconds from 1970-01-01 00:00:00 to the given local wall-clock time, taken as if it were UTC.
long long wallClockSeconds(const LocalTime& time) {
    using namespace std::chrono;
    auto day = sys_days(year_month_day(std::chrono::year(time.year),
                                       std::chrono::month(static_cast<unsigned>(time.month)),
                                       std::chrono::day(static_cast<unsigned>(time.day))));
    // The date gives whole days and the time of day is added on top: 1970-01-02 01:00:00 is 86400
    // + 3600 = 90000.
    return day.time_since_epoch().count() * 86400LL + time.hour * 3600LL + time.minute * 60LL +
           time.second;
}

constexpr long long kEightHours = 8 * 3600;

}  // namespace

LocalTime currentLocalTime() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // tm counts years from 1900 and months from 0: 124 and 2 become 2024 and 3.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,           local.tm_hour,
            local.tm_min,         local.tm_sec,     static_cast<int>(millis)};
}

LocalTime chinaTime(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    // Floor rounds down before 1970 as well, where a cast would round towards zero and leave a
    // negative time of day. 20:30 UTC becomes 04:30 of the next day.
    const auto shifted = floor<milliseconds>(now) + hours(8);
    const auto day = floor<days>(shifted);
    const year_month_day date(day);
    const hh_mm_ss time(shifted - day);
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count()),
            static_cast<int>(time.subseconds().count())};
}

LocalTime currentChinaTime() {
    return chinaTime(std::chrono::system_clock::now());
}

std::string dateTimeText(const LocalTime& t) {
    // "年" "月" "日" "时" "分" "秒" in GBK.
    std::string text = std::to_string(t.year) + "\xC4\xEA" + std::to_string(t.month) + "\xD4\xC2" +
                       std::to_string(t.day) + "\xC8\xD5";
    // Tested from the smallest unit up, so a zero between two units stays: 10:00:03 keeps its 0
    // minutes.
    if (t.second != 0) {
        text += std::to_string(t.hour) + "\xCA\xB1" + std::to_string(t.minute) + "\xB7\xD6" +
                std::to_string(t.second) + "\xC3\xEB";
    } else if (t.minute != 0) {
        text += std::to_string(t.hour) + "\xCA\xB1" + std::to_string(t.minute) + "\xB7\xD6";
    } else if (t.hour != 0) {
        text += std::to_string(t.hour) + "\xCA\xB1";
    }
    return text;
}

std::string dateTimeText() {
    return dateTimeText(currentLocalTime());
}

std::string secondsText(const LocalTime& time) {
    // 09:00:00 on 1970-01-01 is 32400, less 28800 gives 3600.
    return std::to_string(wallClockSeconds(time) - kEightHours);
}

std::string millisecondsText(const LocalTime& time) {
    return std::to_string((wallClockSeconds(time) - kEightHours) * 1000 + time.millisecond);
}

std::string gatewayTimestamp(const LocalTime& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buffer;
}

}  // namespace tavelund
