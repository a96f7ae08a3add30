#pragma once
// Time texts of the log, the gateway and the file names, all from the local clock.

#include <string>

namespace tavelund {

struct LocalTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

LocalTime currentLocalTime();

// The log's time text T: "2013年9月24日10时5分3秒"; the smaller units are left off from the
// right while they are 0 ("10时5分", "10时", or the date alone at midnight).
std::string dateTimeText(const LocalTime& time);
std::string dateTimeText();

// Whole seconds since 1970-01-01 08:00:00 of the local clock, whatever the machine's zone.
std::string secondsText(const LocalTime& time);
// The same times 1000, plus the milliseconds.
std::string millisecondsText(const LocalTime& time);

// The gateway's time stamp "2024-03-05 08:05:09".
std::string gatewayTimestamp(const LocalTime& time);

}  // namespace tavelund
