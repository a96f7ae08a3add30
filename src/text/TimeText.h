#pragma once
// Time texts of the log, the gateway and the file names. The log and the file names follow the
// machine's clock and zone (the seller's own time); the gateway reads only GMT+8.

#include <chrono>
#include <string>

namespace tavelund {

// A date and a time of day as a wall clock shows them, in whichever zone the caller took them.
struct LocalTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

LocalTime currentLocalTime();

// The wall clock of GMT+8, the gateway's zone, at `now`, whatever the machine's zone: the gateway
// refuses a time stamp more than ten minutes off it.
LocalTime chinaTime(std::chrono::system_clock::time_point now);
LocalTime currentChinaTime();

// The log's time text T: "2013年9月24日10时5分3秒"; the smaller units are left off from the
// right while they are 0 ("10时5分", "10时", or the date alone at midnight).
std::string dateTimeText(const LocalTime& time);
std::string dateTimeText();

// Whole seconds since 1970-01-01 08:00:00 of the local clock, whatever the machine's zone.
std::string secondsText(const LocalTime& time);
// The same times 1000, plus the milliseconds.
std::string millisecondsText(const LocalTime& time);

// The gateway's time stamp "2024-03-05 08:05:09" (of a GMT+8 time: currentChinaTime).
std::string gatewayTimestamp(const LocalTime& time);

}  // namespace tavelund
