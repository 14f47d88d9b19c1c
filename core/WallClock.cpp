#include "core/WallClock.h"

#include <ctime>

namespace horalux {

namespace {

constexpr std::int64_t SecondsPerDay = 86'400;
// Days between 1899-12-30 and 1970-01-01.
constexpr std::int64_t UnixEpochDays = 25'569;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

tm LocalTm(std::int64_t second)
{
    const time_t t = static_cast<time_t>(second);
    tm local{};
    localtime_r(&t, &local);
    return local;
}

// Seconds that the wall clock is ahead of UTC at a real second.
std::int64_t OffsetAt(std::int64_t second)
{
    return LocalTm(second).tm_gmtoff;
}

}  // namespace

TDateTime LocalAt(RealMs real)
{
    const std::int64_t second = FloorDiv(real, 1000);
    const tm local = LocalTm(second);
    // A leap second, where a zone counts them, is shown as the last second of its minute.
    return EncodeDateTime({{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                           {local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                            static_cast<int>(real - second * 1000)}});
}

Moment MomentAt(RealMs real)
{
    return {real, LocalAt(real)};
}

WallClockPasses PassesOf(TDateTime local)
{
    // The wall-clock time read as if it were UTC.
    const CivilDateTime civil = DecodeDateTime(local);
    const std::int64_t wallMs = (DaysFromCivil(civil.date) - UnixEpochDays) * MSecsPerDay +
                                ((civil.time.hour * 60LL + civil.time.minute) * 60 + civil.time.second) * 1000 +
                                civil.time.millisecond;
    const std::int64_t wall = FloorDiv(wallMs, 1000);
    const std::int64_t rest = wallMs - wall * 1000;

    // The offsets in force a day either side: no zone changes its offset twice within two days.
    const std::int64_t before = OffsetAt(wall - SecondsPerDay);
    const std::int64_t after = OffsetAt(wall + SecondsPerDay);
    const bool asBefore = OffsetAt(wall - before) == before;
    const bool asAfter = before != after && OffsetAt(wall - after) == after;
    if (asBefore && asAfter) {
        const std::int64_t a = wall - before, b = wall - after;
        return {(a < b ? a : b) * 1000 + rest, (a < b ? b : a) * 1000 + rest};
    }
    if (asBefore || asAfter) {
        const std::int64_t real = (asBefore ? wall - before : wall - after) * 1000 + rest;
        return {real, real};
    }
    // Skipped: the jump lies between the two readings; find its first second.
    std::int64_t lo = wall - after;  // still before the jump
    std::int64_t hi = wall - before;  // already after it
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (OffsetAt(mid) == before ? lo : hi) = mid;
    }
    return {hi * 1000, hi * 1000};
}

RealMs RealAtOrAfter(TDateTime local, RealMs reference)
{
    const WallClockPasses passes = PassesOf(local);
    return passes.first >= reference ? passes.first : passes.last;
}

RealMs RealAtOrBefore(TDateTime local, RealMs reference)
{
    const WallClockPasses passes = PassesOf(local);
    return passes.last <= reference ? passes.last : passes.first;
}

}  // namespace horalux
