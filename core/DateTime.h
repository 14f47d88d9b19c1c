#pragma once

#include <cstdint>
#include <string>

namespace horalux {

// A moment as the store keeps it: days since 1899-12-30 00:00 local wall-clock time, the
// fraction being the time of day. 0 means "none".
using TDateTime = double;

struct CivilDate {
    int year = 1899;
    int month = 12;
    int day = 30;
    auto operator<=>(const CivilDate&) const = default;
};

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    auto operator<=>(const TimeOfDay&) const = default;
};

struct CivilDateTime {
    CivilDate date;
    TimeOfDay time;
    auto operator<=>(const CivilDateTime&) const = default;
};

constexpr std::int64_t MSecsPerDay = 86'400'000;

// Days from 1899-12-30 to the given date (negative before it).
std::int64_t DaysFromCivil(const CivilDate& date);
CivilDate CivilFromDays(std::int64_t days);

bool IsValidDate(const CivilDate& date);
bool IsValidTime(const TimeOfDay& time);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// 1 = Monday ... 7 = Sunday.
int IsoDayOfWeek(const CivilDate& date);

TDateTime EncodeDate(const CivilDate& date);
TDateTime EncodeTime(const TimeOfDay& time);
TDateTime EncodeDateTime(const CivilDateTime& moment);

// Whether the value is a moment of the years 1 to 9999, the only ones the decoders below take: a
// number of days that is finite and within them. Eight bytes read from anywhere may be anything.
bool IsInDateRange(TDateTime value);

// Both round to the nearest millisecond; a fraction that rounds up to 24:00 moves to the next
// day. Before 1899-12-30 the integer part is the day and the fraction's magnitude the time.
CivilDateTime DecodeDateTime(TDateTime value);
CivilDate DecodeDate(TDateTime value);
TimeOfDay DecodeTime(TDateTime value);

// "YYYY-MM-DD HH:MM:SS.mmm"
std::string FormatDateTime(TDateTime value);
// Accepts "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS[.mmm]]" (a blank may stand for the T). Returns
// false on anything else, including a date or time that does not exist.
bool ParseDateTime(const std::string& text, TDateTime& value);

}  // namespace horalux
