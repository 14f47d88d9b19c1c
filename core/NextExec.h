#pragma once

#include "core/DateTime.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace horalux {

// The codes of "TypeMulti".
namespace RepeatKind {
inline constexpr std::int32_t Daily = 0;
inline constexpr std::int32_t Weekly = 1;
inline constexpr std::int32_t WeekdayRange = 2;
inline constexpr std::int32_t Monthly = 3;
inline constexpr std::int32_t Yearly = 4;
}  // namespace RepeatKind

// The "MultiMonthly" code of the last day of the month; 0 to 30 are the 1st to the 31st.
inline constexpr std::int32_t MonthlyOnLastDay = 31;

// The stored rule of one task, as the values of its key hold it. Only the values that its kind
// names are taken from the store; the others keep these defaults.
struct TaskSchedule {
    std::int32_t Type = 0;          // 0 = one-time task, anything else repeats
    std::int32_t TypeMulti = 0;     // a RepeatKind
    TDateTime SingleDate = 0;
    TDateTime SingleTime = 0;
    TDateTime MultiTime = 0;        // only hours and minutes count
    std::int32_t MultiDay = 0;      // weekday code, 0 = Monday ... 6 = Sunday
    std::int32_t MultiDays1 = 0;    // first weekday code of the range
    std::int32_t MultiDays2 = 0;    // last weekday code; before the first, the range runs over Sunday
    std::int32_t MultiMonthly = 0;  // 0 ... 30 = the 1st ... the 31st, or MonthlyOnLastDay
    TDateTime MultiYearly = 0;      // day and month count, the year does not
};

// Days marked by a range of weekday codes, indexed by code (0 = Monday). A first code after the
// last one runs over the end of the week: (4, 0) marks Friday to Monday.
std::array<bool, 7> FillWeekDaysArray(int first, int last);

// The moment at which a task with this rule is next due, seen at `now`.
// A one-time task: SingleDate + SingleTime, past or not.
// A repeating task: the first moment of its kind at the hour and minute of MultiTime that is
// strictly later than `now`, compared to the millisecond. 0 when there is none: an unknown
// repeat kind, a weekday, day-of-month or range code outside the values the wizard offers, or
// no such moment up to the end of the year 9999, the last the store holds.
TDateTime NextExecAfter(const TaskSchedule& schedule, TDateTime now);

// The next due moment of the task with this title, by the rule its record holds
// (TaskRecord::Schedule), read through a store object of its own that opens the task key
// read-only, so a caller still holding the key open for writing is served the values it has just
// written. 0 when the task does not exist. Writes nothing; store errors pass through to the caller.
TDateTime CalcNextExec(std::string_view title, TDateTime now);

}  // namespace horalux
