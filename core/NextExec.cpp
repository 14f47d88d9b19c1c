#include "core/NextExec.h"

#include "core/TaskRecord.h"

#include <optional>

namespace horalux {

namespace {

CivilDate AddDays(const CivilDate& date, std::int64_t days)
{
    return CivilFromDays(DaysFromCivil(date) + days);
}

// The first day of the month `months` after the month of `date`, the year carrying over.
CivilDate AddMonths(const CivilDate& date, int months)
{
    const int index = date.month - 1 + months;
    return {date.year + index / 12, index % 12 + 1, 1};
}

bool IsWeekdayCode(std::int32_t code)
{
    return code >= 0 && code <= 6;
}

// The candidates of one calculation: days of the calendar at the task's hour and minute, held
// against the present. Both sides are compared as civil date and time to the millisecond rather
// than as day fractions, so a "now" that is a rounding step off a full minute still counts as
// that minute and a candidate equal to it as passed.
class Candidates {
public:
    Candidates(TDateTime multiTime, TDateTime now) : now_(DecodeDateTime(now))
    {
        // Seconds and milliseconds of the stored time do not count.
        const TimeOfDay time = DecodeTime(multiTime);
        at_ = {time.hour, time.minute, 0, 0};
    }

    const CivilDate& Today() const { return now_.date; }
    bool LaterThanNow(const CivilDate& day) const { return CivilDateTime{day, at_} > now_; }
    TDateTime At(const CivilDate& day) const { return EncodeDateTime({day, at_}); }

private:
    CivilDateTime now_;
    TimeOfDay at_;
};

TDateTime Daily(const Candidates& c)
{
    const CivilDate& today = c.Today();
    return c.LaterThanNow(today) ? c.At(today) : c.At(AddDays(today, 1));
}

TDateTime Weekly(const Candidates& c, std::int32_t code)
{
    if (!IsWeekdayCode(code))
        return 0;
    const CivilDate& today = c.Today();
    int ahead = code + 1 - IsoDayOfWeek(today);
    if (ahead < 0)
        ahead += 7;
    const CivilDate day = AddDays(today, ahead);
    return c.LaterThanNow(day) ? c.At(day) : c.At(AddDays(today, ahead + 7));
}

TDateTime WeekdayRange(const Candidates& c, std::int32_t first, std::int32_t last)
{
    if (!IsWeekdayCode(first) || !IsWeekdayCode(last))
        return 0;
    const std::array<bool, 7> marked = FillWeekDaysArray(first, last);
    const CivilDate& today = c.Today();
    const int todayCode = IsoDayOfWeek(today) - 1;
    if (marked[todayCode] && c.LaterThanNow(today))
        return c.At(today);
    // Seven days on always reach a marked day: at worst today's weekday a week later.
    for (int i = 1; i <= 7; ++i)
        if (marked[(todayCode + i) % 7])
            return c.At(AddDays(today, i));
    return 0;
}

TDateTime Monthly(const Candidates& c, std::int32_t code)
{
    if (code < 0 || code > MonthlyOnLastDay)
        return 0;
    const CivilDate& today = c.Today();
    if (code == MonthlyOnLastDay) {
        const CivilDate last{today.year, today.month, DaysInMonth(today.year, today.month)};
        if (c.LaterThanNow(last))
            return c.At(last);
        // The last day's moment has passed, so today is that day: the next one ends next month.
        const CivilDate next = AddMonths(today, 1);
        return c.At({next.year, next.month, DaysInMonth(next.year, next.month)});
    }
    const int day = code + 1;
    if (DaysInMonth(today.year, today.month) >= day &&
        c.LaterThanNow({today.year, today.month, day}))
        return c.At({today.year, today.month, day});
    // Months too short for the day are passed over; a month of 31 days comes within twelve.
    for (int i = 1; i <= 12; ++i) {
        const CivilDate month = AddMonths(today, i);
        if (DaysInMonth(month.year, month.month) >= day)
            return c.At({month.year, month.month, day});
    }
    return 0;
}

TDateTime Yearly(const Candidates& c, TDateTime date)
{
    const CivilDate stored = DecodeDate(date);
    const int year = c.Today().year;
    if (DaysInMonth(year, stored.month) >= stored.day &&
        c.LaterThanNow({year, stored.month, stored.day}))
        return c.At({year, stored.month, stored.day});
    // Only 29 February can be missing from a year; twelve years always reach a leap year, even
    // across a century year such as 2100 that is none.
    for (int i = 1; i <= 12; ++i)
        if (DaysInMonth(year + i, stored.month) >= stored.day)
            return c.At({year + i, stored.month, stored.day});
    return 0;
}

TDateTime RepeatAfter(const TaskSchedule& schedule, TDateTime now)
{
    const Candidates candidates(schedule.MultiTime, now);
    switch (schedule.TypeMulti) {
    case RepeatKind::Daily:
        return Daily(candidates);
    case RepeatKind::Weekly:
        return Weekly(candidates, schedule.MultiDay);
    case RepeatKind::WeekdayRange:
        return WeekdayRange(candidates, schedule.MultiDays1, schedule.MultiDays2);
    case RepeatKind::Monthly:
        return Monthly(candidates, schedule.MultiMonthly);
    case RepeatKind::Yearly:
        return Yearly(candidates, schedule.MultiYearly);
    default:
        return 0;
    }
}

}  // namespace

std::array<bool, 7> FillWeekDaysArray(int first, int last)
{
    std::array<bool, 7> marked{};
    for (int i = 0; i < 7; ++i)
        marked[i] = first <= last ? (first <= i && i <= last) : (i >= first || i <= last);
    return marked;
}

TDateTime NextExecAfter(const TaskSchedule& schedule, TDateTime now)
{
    // A one-time task keeps its moment even when it has passed: the dispatch decides whether a
    // missed reminder is caught up.
    if (schedule.Type == 0)
        return schedule.SingleDate + schedule.SingleTime;
    // Beyond the last day the store holds there is no next run: a moment no program could read
    // back would stop the task for good.
    const TDateTime next = RepeatAfter(schedule, now);
    return IsInDateRange(next) ? next : 0;
}

TDateTime CalcNextExec(std::string_view title, TDateTime now)
{
    const std::optional<TaskRecord> task = TaskRecord::Read(title);
    return task ? NextExecAfter(task->Schedule(), now) : 0;
}

}  // namespace horalux
