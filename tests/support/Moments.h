#pragma once

#include "core/WallClock.h"

// Moments for time tables: a real moment given as its UTC date and time, and a wall-clock time.
inline horalux::RealMs Utc(int year, int month, int day, int hour, int minute, int second = 0)
{
    constexpr std::int64_t unixEpochDays = 25'569;  // 1899-12-30 to 1970-01-01
    return ((horalux::DaysFromCivil({year, month, day}) - unixEpochDays) * 86'400LL + hour * 3600LL +
            minute * 60LL + second) *
           1000;
}

inline horalux::TDateTime Wall(int year, int month, int day, int hour, int minute, int second = 0)
{
    return horalux::EncodeDateTime({{year, month, day}, {hour, minute, second, 0}});
}
