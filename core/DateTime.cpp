/*
 * Converts between civil dates and times and the store's day-count moments. Dates go to day
 * numbers through a March-based era calculation and back, and the time of day becomes the
 * fraction. The parser and formatter are built on these encoders and decoders. Day numbers count
 * from 1899-12-30, obtained by shifting the Unix-based results by a fixed offset.
 */
#include "core/DateTime.h"

#include <cmath>
#include <cstdio>

namespace horalux {

namespace {

// Days between 1970-01-01 and 1899-12-30.
constexpr std::int64_t UnixEpochOffset = 25'569;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t UnixDaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Counting years from March puts the leap day last, so January and February belong to the year
    // before: 2000-02-01 counts as year 1999 here.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: March 1 gives 0, and January 1 (month index 10) gives
    // (153*10+2)/5 = 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Hours are not wrapped at 24, so the input must be under one day; DecodeDateTime, its caller,
// always passes less than MSecsPerDay.
TimeOfDay TimeFromMillis(std::int64_t ms)
{
    TimeOfDay t;
    t.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    t.second = static_cast<int>(ms % 60);
    ms /= 60;
    t.minute = static_cast<int>(ms % 60);
    t.hour = static_cast<int>(ms / 60);
    return t;
}

std::int64_t MillisOfTime(const TimeOfDay& t)
{
    return ((static_cast<std::int64_t>(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 +
           t.millisecond;
}

}  // namespace

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year))
        return 29;
    return days[month - 1];
}

bool IsValidDate(const CivilDate& d)
{
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= DaysInMonth(d.year, d.month);
}

bool IsValidTime(const TimeOfDay& t)
{
    return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
           t.second < 60 && t.millisecond >= 0 && t.millisecond < 1000;
}

std::int64_t DaysFromCivil(const CivilDate& date)
{
    return UnixDaysFromCivil(date.year, static_cast<unsigned>(date.month),
                             static_cast<unsigned>(date.day)) +
           UnixEpochOffset;
}

CivilDate CivilFromDays(std::int64_t days)
{
    std::int64_t z = days - UnixEpochOffset + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

int IsoDayOfWeek(const CivilDate& date)
{
    // 1899-12-30 was a Saturday (6).
    const std::int64_t r = (DaysFromCivil(date) + 5) % 7;
    // The % operator keeps the dividend's sign for days before the epoch: day -6 (1899-12-24)
    // gives -1 % 7 = -1, which is moved to 6, so the result is 7 = Sunday.
    return static_cast<int>(r < 0 ? r + 7 : r) + 1;
}

TDateTime EncodeDate(const CivilDate& date)
{
    return static_cast<TDateTime>(DaysFromCivil(date));
}

TDateTime EncodeTime(const TimeOfDay& time)
{
    return static_cast<TDateTime>(MillisOfTime(time)) / MSecsPerDay;
}

TDateTime EncodeDateTime(const CivilDateTime& moment)
{
    const TDateTime day = EncodeDate(moment.date);
    const TDateTime time = EncodeTime(moment.time);
    // Before the epoch the fraction counts the other way, so the time is subtracted: 1899-12-29
    // 06:00 is -1 - 0.25 = -1.25, which DecodeDateTime reads back as day -1 at 06:00.
    return day < 0 ? day - time : day + time;
}

bool IsInDateRange(TDateTime value)
{
    // Before 1899-12-30 the integer part is the day: -693593.5 is noon of 0001-01-01.
    static const TDateTime first = static_cast<TDateTime>(DaysFromCivil({1, 1, 1}));
    static const TDateTime end = static_cast<TDateTime>(DaysFromCivil({9999, 12, 31}) + 1);
    // Using first - 1 admits the whole of day one, whose values run from -693593 down to just
    // above -693594. The value end is the start of the day after 9999-12-31.
    return std::isfinite(value) && value > first - 1 && value < end;
}

CivilDateTime DecodeDateTime(TDateTime value)
{
    std::int64_t day = 0;
    std::int64_t ms = 0;
    if (value >= 0) {
        // Rounding the whole value at once lets a time close to midnight carry into the next day:
        // 0.9999999999 rounds to 86400000 ms, giving day 1 at 00:00.
        const std::int64_t total = std::llround(value * MSecsPerDay);
        day = total / MSecsPerDay;
        ms = total % MSecsPerDay;
    } else {
        day = static_cast<std::int64_t>(std::trunc(value));
        ms = std::llround(std::fabs(value - static_cast<TDateTime>(day)) * MSecsPerDay);
        // -1.99999999999 truncates to day -1 with a fraction that rounds to a full day, so it
        // becomes day -2 at 00:00, the same as -2.0.
        if (ms >= MSecsPerDay) {
            ms -= MSecsPerDay;
            day -= 1;
        }
    }
    return {CivilFromDays(day), TimeFromMillis(ms)};
}

CivilDate DecodeDate(TDateTime value)
{
    return DecodeDateTime(value).date;
}

TimeOfDay DecodeTime(TDateTime value)
{
    return DecodeDateTime(value).time;
}

std::string FormatDateTime(TDateTime value)
{
    const CivilDateTime m = DecodeDateTime(value);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", m.date.year, m.date.month,
                  m.date.day, m.time.hour, m.time.minute, m.time.second, m.time.millisecond);
    return buf;
}

namespace {

// Reads exactly `width` decimal digits at `pos`.
bool ReadDigits(const std::string& text, std::size_t pos, std::size_t width, int& out)
{
    if (pos + width > text.size())
        return false;
    out = 0;
    for (std::size_t i = pos; i < pos + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

bool ParseDateTime(const std::string& text, TDateTime& value)
{
    CivilDateTime m;
    const auto at = [&](std::size_t pos, char c) { return pos < text.size() && text[pos] == c; };
    if (!ReadDigits(text, 0, 4, m.date.year) || !at(4, '-') || !ReadDigits(text, 5, 2, m.date.month) ||
        !at(7, '-') || !ReadDigits(text, 8, 2, m.date.day))
        return false;
    std::size_t end = 10;
    // Exactly ten characters are a date alone, at midnight; anything longer must carry at least
    // hours and minutes.
    if (text.size() > end) {
        if (!(at(10, 'T') || at(10, ' ')) || !ReadDigits(text, 11, 2, m.time.hour) || !at(13, ':') ||
            !ReadDigits(text, 14, 2, m.time.minute))
            return false;
        end = 16;
        if (at(16, ':')) {
            if (!ReadDigits(text, 17, 2, m.time.second))
                return false;
            end = 19;
            if (at(19, '.')) {
                if (!ReadDigits(text, 20, 3, m.time.millisecond))
                    return false;
                end = 23;
            }
        }
    }
    // Trailing text leaves end short of the size, and the range checks reject dates and times such
    // as a 30 February or an hour of 24. The value is written only on success.
    if (end != text.size() || !IsValidDate(m.date) || !IsValidTime(m.time))
        return false;
    value = EncodeDateTime(m);
    return true;
}

}  // namespace horalux
