/*
 * Tests how the next run of a stored task is computed. NextExecAfter is checked on schedules built
 * in memory, both against fixed cases and against a brute-force day-by-day walk of the calendar.
 * CalcNextExec is checked as it reads a task's values from a registry store. The builder helpers
 * set only the fields one kind uses on a default TaskSchedule, and ExpectNextRuns parses each
 * case's text moments and compares them exactly. The store tests point RegistryStore at a fresh
 * database file in SetUp, so each test starts empty; one RegistryStore writes a task key by title,
 * and CalcNextExec then reads it by that title.
 */
#include "core/NextExec.h"
#include "core/RegistryStore.h"
#include "core/StoreError.h"
#include "core/StoreKeys.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace horalux;

namespace {

// Weekday codes as the task key stores them.
constexpr int Mon = 0, Tue = 1, Wed = 2, Thu = 3, Fri = 4, Sat = 5, Sun = 6;

// The calendar of the examples: 2026 is a common year, 2028 a leap year; the week of
// Monday 2026-03-02 to Sunday 2026-03-08 is the reference week.

TDateTime Moment(const std::string& text)
{
    // Throwing on a text that will not parse makes a mistyped test moment fail loudly instead of
    // silently becoming 0, which these tests use to mean "no next run".
    TDateTime value = 0;
    if (!ParseDateTime(text, value))
        throw std::invalid_argument("not a moment: " + text);
    return value;
}

// A time of day alone, as "MultiTime" and "SingleTime" hold it.
TDateTime TimeOnly(const std::string& text)
{
    // Putting this fixed date in front of the time lets the ordinary date-time parser read a bare
    // time of day, so the result has the same form as the stored time-only values.
    return Moment("1899-12-30 " + text);
}

TaskSchedule Repeating(std::int32_t kind, const char* time)
{
    // Type 1 marks a repeating task; a later test shows that any Type other than 0 repeats. Fields
    // this builder does not set keep the TaskSchedule defaults.
    TaskSchedule s;
    s.Type = 1;
    s.TypeMulti = kind;
    s.MultiTime = TimeOnly(time);
    return s;
}

TaskSchedule Daily(const char* time = "10:00")
{
    return Repeating(RepeatKind::Daily, time);
}

TaskSchedule Weekly(int day, const char* time = "10:00")
{
    TaskSchedule s = Repeating(RepeatKind::Weekly, time);
    // MultiDay takes a weekday code from 0 (Monday) to 6 (Sunday), as the constants at the top
    // define.
    s.MultiDay = day;
    return s;
}

TaskSchedule Range(int first, int last, const char* time = "10:00")
{
    TaskSchedule s = Repeating(RepeatKind::WeekdayRange, time);
    // The range runs from MultiDays1 to MultiDays2 inclusive; when first comes after last it wraps
    // over Sunday, so Fri (4) to Mon (0) marks Friday, Saturday, Sunday and Monday.
    s.MultiDays1 = first;
    s.MultiDays2 = last;
    return s;
}

// dayOfMonth 1 to 31; the last day has a test helper of its own.
TaskSchedule Monthly(int dayOfMonth, const char* time = "10:00")
{
    TaskSchedule s = Repeating(RepeatKind::Monthly, time);
    // The stored code is zero-based, so Monthly(31) stores 30. The out-of-range test relies on
    // this: Monthly(33) stores 32 and Monthly(0) stores -1.
    s.MultiMonthly = dayOfMonth - 1;
    return s;
}

TaskSchedule MonthlyOnTheLastDay(const char* time = "10:00")
{
    TaskSchedule s = Repeating(RepeatKind::Monthly, time);
    // Code 31 is one past the highest day code and stands for the last day of whatever month the
    // run falls in.
    s.MultiMonthly = 31;
    return s;
}

TaskSchedule Yearly(const char* storedDate, const char* time = "10:00")
{
    TaskSchedule s = Repeating(RepeatKind::Yearly, time);
    // MultiYearly holds a full date, but only its month and day decide the run; the yearly test
    // gives stored years both before and after "now".
    s.MultiYearly = Moment(storedDate);
    return s;
}

// One fixed case: a label for the failure message, the schedule, the moment it is evaluated at,
// and the run expected as text.
struct RuleCase {
    const char* what;
    TaskSchedule schedule;
    const char* now;
    const char* expected;  // nullptr: no next run (0)
};

void ExpectNextRuns(const std::vector<RuleCase>& cases)
{
    for (const RuleCase& c : cases) {
        // A null expected maps to 0, the value NextExecAfter returns when there is no next run.
        const TDateTime expected = c.expected ? Moment(c.expected) : 0;
        const TDateTime actual = NextExecAfter(c.schedule, Moment(c.now));
        // Exact: every repeating result is a whole minute, encoded as the calendar encodes it.
        EXPECT_EQ(actual, expected) << c.what << "\n  now      " << c.now << "\n  got      "
                                    << FormatDateTime(actual) << "\n  expected "
                                    << (c.expected ? c.expected : "0");
    }
}

}  // namespace

// A run at exactly "now" counts as already past: the next run must be strictly later, so at
// 10:00:00.000 the answer is tomorrow.
TEST(NextExecAfter, DailyIsTodayUntilTheMinuteHasComeThenTomorrow)
{
    ExpectNextRuns({
        {"a millisecond before", Daily(), "2026-03-04 09:59:59.999", "2026-03-04 10:00"},
        {"exactly at the time", Daily(), "2026-03-04 10:00:00.000", "2026-03-05 10:00"},
        {"a millisecond after", Daily(), "2026-03-04 10:00:00.001", "2026-03-05 10:00"},
        {"saved at 10:00:30 with 10:00", Daily(), "2026-03-04 10:00:30", "2026-03-05 10:00"},
        {"turn of a common February", Daily(), "2026-02-28 11:00", "2026-03-01 10:00"},
        {"turn into a leap day", Daily(), "2028-02-28 11:00", "2028-02-29 10:00"},
        {"turn of the year", Daily(), "2026-12-31 23:59:59.999", "2027-01-01 10:00"},
        {"at midnight", Daily("00:00"), "2026-03-04 00:00", "2026-03-05 00:00"},
        {"just before midnight", Daily("00:00"), "2026-03-03 23:59:59.999", "2026-03-04 00:00"},
        {"last minute of the year", Daily("23:59"), "2026-12-31 23:59", "2027-01-01 23:59"},
    });
}

// The stored time is cut down to its whole minute, not rounded. For example, 10:59:59.999 becomes
// 10:59, so at 10:59:30 that minute has begun and the run moves to tomorrow.
TEST(NextExecAfter, SecondsAndMillisecondsOfTheStoredTimeAreDropped)
{
    ExpectNextRuns({
        {"10:00:45 runs at 10:00:00", Daily("10:00:45"), "2026-03-04 09:00", "2026-03-04 10:00"},
        // Kept seconds would still give today 10:00:45.
        {"10:00:45 has passed at 10:00:30", Daily("10:00:45"), "2026-03-04 10:00:30",
         "2026-03-05 10:00"},
        // Rounding to the nearest minute would give today 11:00.
        {"10:59:59.999 is 10:59", Daily("10:59:59.999"), "2026-03-04 10:59:30", "2026-03-05 10:59"},
        {"in a weekly rule too", Weekly(Wed, "10:00:45"), "2026-03-04 10:00:30", "2026-03-11 10:00"},
        {"in a monthly rule too", MonthlyOnTheLastDay("10:00:45"), "2026-03-31 10:00:30",
         "2026-04-30 10:00"},
        {"in a yearly rule too", Yearly("2020-03-04", "10:00:45"), "2026-03-04 10:00:30",
         "2027-03-04 10:00"},
    });
}

TEST(NextExecAfter, ANowInsideTheSameMillisecondCountsAsEqual)
{
    // "now" arrives as a day fraction; one rounding step either side of 10:00:00.000 is still
    // that millisecond, so the run has passed.
    const TDateTime ten = Moment("2026-03-04 10:00");
    // "below" and "above" are the neighbouring doubles of ten, one representable step away on
    // either side. Both must fall in the 10:00:00.000 millisecond, so both give tomorrow.
    const TDateTime tomorrow = Moment("2026-03-05 10:00");
    const TDateTime below = std::nextafter(ten, 0.0);
    const TDateTime above = std::nextafter(ten, 1e9);
    ASSERT_LT(below, ten);
    ASSERT_GT(above, ten);
    EXPECT_EQ(NextExecAfter(Daily(), below), tomorrow) << FormatDateTime(below);
    EXPECT_EQ(NextExecAfter(Daily(), above), tomorrow) << FormatDateTime(above);
    // A whole millisecond before is before.
    EXPECT_EQ(NextExecAfter(Daily(), ten - 1.0 / MSecsPerDay), ten);
}

// The answer is the next date whose weekday matches, up to a week ahead. For example, Sunday seen
// on Monday 2026-03-02 gives 2026-03-08, six days on, and the same weekday after the time gives
// seven days on.
TEST(NextExecAfter, WeeklyRunsOnTheNextDayWithThatCode)
{
    ExpectNextRuns({
        {"Monday seen on Wednesday", Weekly(Mon), "2026-03-04 12:00", "2026-03-09 10:00"},
        {"Monday seen on Monday after the time", Weekly(Mon), "2026-03-02 10:30", "2026-03-09 10:00"},
        {"Monday seen on Monday before the time", Weekly(Mon), "2026-03-02 09:00", "2026-03-02 10:00"},
        {"Monday seen on Monday at the time", Weekly(Mon), "2026-03-02 10:00", "2026-03-09 10:00"},
        {"Sunday seen on Monday", Weekly(Sun), "2026-03-02 11:00", "2026-03-08 10:00"},
        {"Sunday seen on Sunday after the time", Weekly(Sun), "2026-03-08 11:00", "2026-03-15 10:00"},
        {"Saturday seen on Sunday", Weekly(Sat), "2026-03-08 09:00", "2026-03-14 10:00"},
        {"Monday seen on Sunday", Weekly(Mon), "2026-03-08 23:00", "2026-03-09 10:00"},
        {"Friday across the turn of the year", Weekly(Fri), "2026-12-30 12:00", "2027-01-01 10:00"},
        {"Tuesday onto a leap day", Weekly(Tue), "2028-02-28 11:00", "2028-02-29 10:00"},
        {"Wednesday past a leap day", Weekly(Wed), "2028-02-28 11:00", "2028-03-01 10:00"},
        {"Thursday across the turn of a month", Weekly(Thu), "2026-03-27 10:00", "2026-04-02 10:00"},
    });
}

// FillWeekDaysArray returns seven flags, Monday first. With first after last it marks first
// through Sunday and Monday through last, so Tue to Mon marks the whole week, just as Mon to Sun
// does.
TEST(FillWeekDaysArray, MarksTheRangeAndRunsOverSundayWhenFirstComesAfterLast)
{
    struct Case {
        int first, last;
        // Seven flags indexed by weekday code, so index 0 is Monday and index 6 is Sunday.
        std::array<bool, 7> marked;  // Monday first
    };
    const Case cases[] = {
        {Mon, Fri, {true, true, true, true, true, false, false}},
        {Fri, Mon, {true, false, false, false, true, true, true}},
        {Sun, Mon, {true, false, false, false, false, false, true}},
        {Sat, Sun, {false, false, false, false, false, true, true}},
        {Wed, Wed, {false, false, true, false, false, false, false}},
        {Mon, Sun, {true, true, true, true, true, true, true}},
        {Tue, Mon, {true, true, true, true, true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillWeekDaysArray(c.first, c.last), c.marked) << c.first << " to " << c.last;
}

// The answer is the first date from today on whose weekday lies in the range and whose run is
// still ahead. For example, Fri–Mon on Monday 2026-03-02 at 10:00 skips Tuesday to Thursday and
// gives Friday 2026-03-06.
TEST(NextExecAfter, WeekdayRangeRunsOnTheNextMarkedDay)
{
    ExpectNextRuns({
        {"Fri-Mon on a Tuesday", Range(Fri, Mon), "2026-03-03 12:00", "2026-03-06 10:00"},
        {"Fri-Mon on a Thursday before the time", Range(Fri, Mon), "2026-03-05 09:00",
         "2026-03-06 10:00"},
        {"Fri-Mon on a Saturday after the time", Range(Fri, Mon), "2026-03-07 11:00",
         "2026-03-08 10:00"},
        {"Fri-Mon on a Sunday after the time", Range(Fri, Mon), "2026-03-08 11:00", "2026-03-09 10:00"},
        {"Fri-Mon on a Monday before the time", Range(Fri, Mon), "2026-03-02 09:00",
         "2026-03-02 10:00"},
        {"Fri-Mon on a Monday at the time", Range(Fri, Mon), "2026-03-02 10:00", "2026-03-06 10:00"},
        {"Fri-Mon across the turn of the year", Range(Fri, Mon), "2026-12-31 11:00",
         "2027-01-01 10:00"},
        {"Mon-Fri on a Friday after the time", Range(Mon, Fri), "2026-03-06 10:30", "2026-03-09 10:00"},
        {"Mon-Fri on a Saturday", Range(Mon, Fri), "2026-03-07 08:00", "2026-03-09 10:00"},
        {"Mon-Fri on a Wednesday after the time", Range(Mon, Fri), "2026-03-04 11:00",
         "2026-03-05 10:00"},
        {"Sat-Sun on a Monday", Range(Sat, Sun), "2026-03-02 09:00", "2026-03-07 10:00"},
        {"Wed only, before the time", Range(Wed, Wed), "2026-03-04 09:00", "2026-03-04 10:00"},
        {"Wed only, after the time: a week later", Range(Wed, Wed), "2026-03-04 11:00",
         "2026-03-11 10:00"},
        {"Wed only, seen on Monday", Range(Wed, Wed), "2026-03-02 11:00", "2026-03-04 10:00"},
        {"Sun only, after the time", Range(Sun, Sun), "2026-03-08 10:00", "2026-03-15 10:00"},
        {"whole week after the time", Range(Mon, Sun), "2026-03-08 11:00", "2026-03-09 10:00"},
        {"Tue onto a leap day", Range(Tue, Tue), "2028-02-28 11:00", "2028-02-29 10:00"},
    });
}

// Months without the wanted day are skipped, not clamped. For example, the 31st seen after the
// time on 31 January skips 28-day February and gives 31 March; the 29th lands on 29 February only
// in 2028.
TEST(NextExecAfter, MonthlySkipsMonthsTooShortForTheDay)
{
    ExpectNextRuns({
        {"31st on 31 January after the time", Monthly(31), "2026-01-31 11:00", "2026-03-31 10:00"},
        {"31st on 31 January before the time", Monthly(31), "2026-01-31 09:00", "2026-01-31 10:00"},
        {"31st past June", Monthly(31), "2026-05-31 11:00", "2026-07-31 10:00"},
        {"31st from July into August", Monthly(31), "2026-07-31 11:00", "2026-08-31 10:00"},
        {"31st across the turn of the year", Monthly(31), "2026-12-31 11:00", "2027-01-31 10:00"},
        {"30th on 10 February", Monthly(30), "2026-02-10 12:00", "2026-03-30 10:00"},
        {"30th on 10 March", Monthly(30), "2026-03-10 12:00", "2026-03-30 10:00"},
        {"30th at the time on 30 January", Monthly(30), "2026-01-30 10:00", "2026-03-30 10:00"},
        {"30th in a leap year still skips February", Monthly(30), "2028-01-30 11:00",
         "2028-03-30 10:00"},
        {"29th skips a common February", Monthly(29), "2026-01-29 11:00", "2026-03-29 10:00"},
        {"29th lands on a leap day", Monthly(29), "2028-01-29 11:00", "2028-02-29 10:00"},
        {"1st on 1 December after the time", Monthly(1), "2026-12-01 11:00", "2027-01-01 10:00"},
        {"1st on the last day of March", Monthly(1), "2026-03-31 23:00", "2026-04-01 10:00"},
        {"15th already passed this month", Monthly(15), "2026-03-20 08:00", "2026-04-15 10:00"},
        {"15th still ahead this month", Monthly(15), "2026-03-02 08:00", "2026-03-15 10:00"},
    });
}

// Code 31 follows each month's own length: 28 February in 2026, 29 February in 2028, then 30 or 31
// days in the other months.
TEST(NextExecAfter, MonthlyOnTheLastDayFollowsTheLengthOfEachMonth)
{
    ExpectNextRuns({
        {"common February before the time", MonthlyOnTheLastDay(), "2026-02-28 09:00",
         "2026-02-28 10:00"},
        {"common February at the time", MonthlyOnTheLastDay(), "2026-02-28 10:00", "2026-03-31 10:00"},
        {"leap February, 28th after the time", MonthlyOnTheLastDay(), "2028-02-28 11:00",
         "2028-02-29 10:00"},
        {"leap February, 29th after the time", MonthlyOnTheLastDay(), "2028-02-29 10:00:00.001",
         "2028-03-31 10:00"},
        {"January after the time", MonthlyOnTheLastDay(), "2026-01-31 11:00", "2026-02-28 10:00"},
        {"middle of April", MonthlyOnTheLastDay(), "2026-04-15 12:00", "2026-04-30 10:00"},
        {"first of May", MonthlyOnTheLastDay(), "2026-05-01 00:00", "2026-05-31 10:00"},
        {"December after the time", MonthlyOnTheLastDay(), "2026-12-31 11:00", "2027-01-31 10:00"},
    });
}

// The stored year does not count, since 2019 and 2031 give the same run. A stored 29 February
// waits for the next leap year, and 2100 is divisible by 100 but not by 400, so from 2096-03-01
// the next one is 2104.
TEST(NextExecAfter, YearlyIgnoresTheStoredYearAndMovesLeapDaysToTheNextLeapYear)
{
    ExpectNextRuns({
        {"24 Dec stored 2019, seen 25 Dec", Yearly("2019-12-24"), "2026-12-25 09:00",
         "2027-12-24 10:00"},
        {"24 Dec stored 2019, seen in June", Yearly("2019-12-24"), "2026-06-01 09:00",
         "2026-12-24 10:00"},
        {"24 Dec stored 2031, seen in June", Yearly("2031-12-24"), "2026-06-01 09:00",
         "2026-12-24 10:00"},
        {"24 Dec a millisecond before", Yearly("2019-12-24"), "2026-12-24 09:59:59.999",
         "2026-12-24 10:00"},
        {"24 Dec at the time", Yearly("2019-12-24"), "2026-12-24 10:00", "2027-12-24 10:00"},
        {"1 Jan across the turn of the year", Yearly("2020-01-01"), "2026-12-31 11:00",
         "2027-01-01 10:00"},
        {"31 Dec after the time", Yearly("2020-12-31"), "2026-12-31 10:00:30", "2027-12-31 10:00"},
        {"29 Feb seen in March of a common year", Yearly("2024-02-29"), "2026-03-15 12:00",
         "2028-02-29 10:00"},
        {"29 Feb seen in the January before", Yearly("2024-02-29"), "2028-01-10 12:00",
         "2028-02-29 10:00"},
        {"29 Feb on the day before the time", Yearly("2024-02-29"), "2028-02-29 09:00",
         "2028-02-29 10:00"},
        {"29 Feb on the day after the time", Yearly("2024-02-29"), "2028-02-29 11:00",
         "2032-02-29 10:00"},
        {"29 Feb over 2100, which is no leap year", Yearly("2024-02-29"), "2096-03-01 12:00",
         "2104-02-29 10:00"},
        {"28 Feb of a leap year after the time", Yearly("2024-02-28"), "2028-02-28 11:00",
         "2029-02-28 10:00"},
    });
}

// A one-time task returns SingleDate plus SingleTime as stored, even when that moment has passed.
// Unlike the repeating rules, its seconds are kept, so 10:00:45 stays 10:00:45.
TEST(NextExecAfter, OneTimeTaskKeepsItsStoredMomentPastOrNot)
{
    TaskSchedule yesterday;
    yesterday.Type = 0;
    yesterday.SingleDate = Moment("2026-03-03");
    yesterday.SingleTime = TimeOnly("10:00");
    // The repeat values a one-time task carries along do not count.
    yesterday.TypeMulti = RepeatKind::Daily;
    // These repeat fields are set so that a result taken from them, such as 11:00 daily, would
    // differ from the expected one-time moment.
    yesterday.MultiTime = TimeOnly("11:00");

    TaskSchedule withSeconds = yesterday;
    withSeconds.SingleDate = Moment("2026-03-05");
    withSeconds.SingleTime = TimeOnly("10:00:45");

    ExpectNextRuns({
        {"dated yesterday", yesterday, "2026-03-04 12:00", "2026-03-03 10:00"},
        {"dated tomorrow", withSeconds, "2026-03-04 12:00", "2026-03-05 10:00:45"},
    });
}

// Out-of-range codes give 0 rather than a clamped day. Note that Monthly(33) stores code 32 and
// Monthly(0) stores code -1, the values named in the labels.
TEST(NextExecAfter, UnknownKindsAndCodesOutsideTheirRangesGiveNoRun)
{
    TaskSchedule anyOtherType = Daily();
    // Setting Type to 7 checks that only Type 0 is taken as one-time and every other value
    // repeats.
    anyOtherType.Type = 7;  // any type but 0 repeats
    ExpectNextRuns({
        {"a type other than 1 repeats", anyOtherType, "2026-03-04 11:00", "2026-03-05 10:00"},
        {"kind 5", Repeating(5, "10:00"), "2026-03-04 09:00", nullptr},
        {"kind -1", Repeating(-1, "10:00"), "2026-03-04 09:00", nullptr},
        {"weekday 7", Weekly(7), "2026-03-04 09:00", nullptr},
        {"weekday -1", Weekly(-1), "2026-03-04 09:00", nullptr},
        {"range from weekday 7", Range(7, Wed), "2026-03-04 09:00", nullptr},
        {"range to weekday -1", Range(Mon, -1), "2026-03-04 09:00", nullptr},
        {"monthly code 32", Monthly(33), "2026-03-04 09:00", nullptr},
        {"monthly code -1", Monthly(0), "2026-03-04 09:00", nullptr},
    });
}

// The store holds moments up to the end of 9999: a next run beyond it is none, not a value that
// no program could read back.
TEST(NextExecAfter, NoRunBeyondTheLastDayTheStoreHolds)
{
    // Each case here would otherwise land in year 10000. For example, weekly on Monday seen on
    // Friday 9999-12-31 would fall on 10000-01-03, so the answer is 0; daily before the time still
    // gives the last day itself.
    ExpectNextRuns({
        {"daily, the last day before the time", Daily(), "9999-12-31 09:00", "9999-12-31 10:00"},
        {"daily, the last day after the time", Daily(), "9999-12-31 10:30", nullptr},
        {"weekly on Monday, the last Friday", Weekly(Mon), "9999-12-31 09:00", nullptr},
        {"weekday range to Friday, the last Friday after the time", Range(Mon, Fri), "9999-12-31 11:00", nullptr},
        {"monthly on the 1st", Monthly(1), "9999-12-15 09:00", nullptr},
        {"monthly on the last day, after the time", MonthlyOnTheLastDay(), "9999-12-31 11:00", nullptr},
        {"yearly on 1 January", Yearly("2020-01-01"), "9999-06-01 09:00", nullptr},
        {"yearly on 29 February after the last leap day", Yearly("2024-02-29"), "9996-03-01 09:00", nullptr},
    });
}

// The rules jump to their answer; this walks the calendar one day at a time from today and
// takes the first matching day whose run lies later than now. Over six years around 2100, the
// one century year in reach that is no leap year, at the minute of the run and either side of it.
TEST(NextExecAfter, EveryKindAgreesWithADayByDayWalkOfTheCalendar)
{
    // Each kind pairs a schedule with a predicate written separately from NextExecAfter, saying
    // which dates that rule runs on.
    struct Kind {
        std::string what;
        TaskSchedule schedule;
        std::function<bool(const CivilDate&)> matches;
    };
    std::vector<Kind> kinds;
    kinds.push_back({"daily", Daily("10:00"), [](const CivilDate&) { return true; }});
    for (int w = Mon; w <= Sun; ++w)
        kinds.push_back({"weekly " + std::to_string(w), Weekly(w, "10:00"),
                         [w](const CivilDate& d) { return IsoDayOfWeek(d) - 1 == w; }});
    // All 49 first/last pairs are covered, including the ones where first equals last and the ones
    // that wrap over Sunday.
    for (int first = Mon; first <= Sun; ++first)
        for (int last = Mon; last <= Sun; ++last)
            kinds.push_back({"range " + std::to_string(first) + "-" + std::to_string(last),
                             Range(first, last, "10:00"), [first, last](const CivilDate& d) {
                                 const int code = IsoDayOfWeek(d) - 1;
                                 // Without a wrap the code must lie between first and last; with a
                                 // wrap it must be at least first or at most last, matching
                                 // FillWeekDaysArray.
                                 return first <= last ? first <= code && code <= last
                                                      : code >= first || code <= last;
                             }});
    // A plain day-of-month match: the 29th to 31st simply never match in shorter months, which is
    // the skipping the monthly rule is expected to do.
    for (int day = 1; day <= 31; ++day)
        kinds.push_back({"monthly " + std::to_string(day), Monthly(day, "10:00"),
                         [day](const CivilDate& d) { return d.day == day; }});
    kinds.push_back({"monthly last", MonthlyOnTheLastDay("10:00"),
                     [](const CivilDate& d) { return d.day == DaysInMonth(d.year, d.month); }});
    // The stored dates lie in 2000, a leap year, so 29 February is a valid stored date alongside
    // the days next to it and the ends of the year.
    for (const char* date : {"2000-02-29", "2000-02-28", "2000-03-01", "2000-12-31", "2000-01-01"}) {
        const CivilDate stored = DecodeDate(Moment(date));
        kinds.push_back({std::string("yearly ") + date, Yearly(date, "10:00"), [stored](const CivilDate& d) {
                             return d.month == stored.month && d.day == stored.day;
                         }});
    }

    // The window runs from 2096-12-20 to 2102-01-10, so it covers 29 February 2096 having passed,
    // the year 2100 without a leap day, and two turns of the year at either end.
    const std::int64_t firstDay = DaysFromCivil({2096, 12, 20});
    const std::int64_t lastDay = DaysFromCivil({2102, 1, 10});
    // One millisecond before the run time, exactly at it, and one millisecond after, so each day
    // tests both "still today" and "already passed".
    const TimeOfDay clocks[] = {{9, 59, 59, 999}, {10, 0, 0, 0}, {10, 0, 0, 1}};
    for (const Kind& kind : kinds) {
        int failures = 0;
        // Failures are capped at three per kind so that a broken rule does not flood the output
        // over thousands of days.
        for (std::int64_t day = firstDay; day <= lastDay && failures < 3; ++day) {
            for (const TimeOfDay& clock : clocks) {
                const CivilDateTime now{CivilFromDays(day), clock};
                TDateTime expected = 0;
                // The walk looks at most 9 × 366 days ahead. The longest gap in the window is from
                // late 2096 to 2104-02-29, about seven years, so every kind finds its run; if none
                // matched, expected would stay 0.
                for (std::int64_t ahead = 0; ahead <= 9 * 366; ++ahead) {
                    const CivilDate candidate = CivilFromDays(day + ahead);
                    const CivilDateTime run{candidate, {10, 0, 0, 0}};
                    // A strict "later than now", so a run at exactly now is skipped, matching the
                    // single-millisecond rule tested above.
                    if (kind.matches(candidate) && run > now) {
                        expected = EncodeDateTime(run);
                        break;
                    }
                }
                const TDateTime nowValue = EncodeDateTime(now);
                const TDateTime actual = NextExecAfter(kind.schedule, nowValue);
                if (actual != expected) {
                    ++failures;
                    ADD_FAILURE() << kind.what << " at " << FormatDateTime(nowValue) << ": got "
                                  << FormatDateTime(actual) << ", expected " << FormatDateTime(expected);
                }
            }
        }
    }
}

namespace {

// The TempFolder member is built with the fixture, before SetUp runs, so each test gets its own
// empty registry database inside a new folder.
class CalcNextExecTest : public ::testing::Test {
protected:
    void SetUp() override { RegistryStore::UseDatabase(folder / "registry.db"); }

    // The seventeen values the wizard writes at every save, whatever the kind: a daily task at
    // 10:00 or a one-time task on 2026-03-03 10:00, with the other kind's values alongside.
    static void WriteWizardTask(RegistryStore& store, std::string_view title, std::int32_t type,
                                std::int32_t kind)
    {
        // OpenKey is called with true so the task key can be created. Since this helper returns
        // void, a failed ASSERT ends only the helper; the failure is still recorded against the
        // test.
        ASSERT_TRUE(store.OpenKey(keys::TaskKey(title), true));
        // From here on, all seventeen values are written whatever the kind. Only Type and
        // TypeMulti come from the caller, so each test can pick which kind of values CalcNextExec
        // should use.
        store.WriteString(TaskRecord::Text, "Rezept abholen");
        store.WriteBool(TaskRecord::Fetch, true);
        store.WriteBool(TaskRecord::Visual, true);
        store.WriteBool(TaskRecord::Acustic, false);
        store.WriteString(TaskRecord::Soundfile, "");
        store.WriteInteger(TaskRecord::Type, type);
        store.WriteInteger(TaskRecord::TypeMulti, kind);
        store.WriteDate(TaskRecord::SingleDate, Moment("2026-03-03"));
        store.WriteTime(TaskRecord::SingleTime, TimeOnly("10:00"));
        store.WriteBool(TaskRecord::SingleDelete, false);
        store.WriteTime(TaskRecord::MultiTime, TimeOnly("10:00"));
        store.WriteInteger(TaskRecord::MultiDay, Fri);
        store.WriteInteger(TaskRecord::MultiDays1, Fri);
        store.WriteInteger(TaskRecord::MultiDays2, Mon);
        // Code 31 here means the last day of the month; the yearly value 29 February is a leap day
        // stored in a leap year.
        store.WriteInteger(TaskRecord::MultiMonthly, 31);
        store.WriteDate(TaskRecord::MultiYearly, Moment("2024-02-29"));
        store.WriteDateTime(TaskRecord::NextExec, 0);
    }

    TempFolder folder;
};

}  // namespace

TEST_F(CalcNextExecTest, AMissingTaskHasNoRunAndIsNotCreated)
{
    const TDateTime now = Moment("2026-03-04 12:00");
    // With an empty store, a title that was never written gives 0 instead of an error.
    EXPECT_EQ(CalcNextExec("Arzt", now), 0);  // not even the key "Tasks" exists

    RegistryStore store;
    WriteWizardTask(store, "Arzt", 1, RepeatKind::Daily);
    // The key is closed before CalcNextExec reads it here. The last test covers the case where the
    // key is still open.
    store.CloseKey();
    EXPECT_EQ(CalcNextExec("Zahnarzt", now), 0);
    // Asking for a title that does not exist must not leave an empty task key behind in the store.
    EXPECT_FALSE(store.KeyExists(keys::TaskKey("Zahnarzt")));
    EXPECT_EQ(CalcNextExec("Arzt", now), Moment("2026-03-05 10:00"));
}

TEST_F(CalcNextExecTest, AOneTimeTaskGivesItsStoredDateAndTimeEvenWhenPast)
{
    RegistryStore store;
    WriteWizardTask(store, "Arzt", 0, RepeatKind::Daily);
    // The stored one-time moment is 2026-03-03 10:00, a day before "now", and it comes back
    // unchanged.
    store.CloseKey();
    EXPECT_EQ(CalcNextExec("Arzt", Moment("2026-03-04 12:00")), Moment("2026-03-03 10:00"));
}

// Each key holds only the values its kind uses. For a Tuesday 12:00 "now": monthly code 1 is the
// 2nd, which has passed, so April 2 follows; Fri–Mon gives Friday 03-06; 29 February gives 2028.
TEST_F(CalcNextExecTest, EachKindNeedsOnlyTheValuesItNames)
{
    struct Case {
        const char* what;
        std::function<void(RegistryStore&)> write;
        const char* expected;  // nullptr: no run
    };
    // Now is Tuesday 2026-03-03 12:00. Asymmetric values, so that a value read into the wrong
    // field shows.
    const auto repeating = [](std::int32_t kind) {
        return [kind](RegistryStore& s) {
            s.WriteInteger(TaskRecord::Type, 1);
            s.WriteTime(TaskRecord::MultiTime, TimeOnly("10:00:45"));
            s.WriteInteger(TaskRecord::TypeMulti, kind);
        };
    };
    const Case cases[] = {
        {"one-time",
         [](RegistryStore& s) {
             s.WriteInteger(TaskRecord::Type, 0);
             s.WriteDate(TaskRecord::SingleDate, Moment("2026-03-03"));
             s.WriteTime(TaskRecord::SingleTime, TimeOnly("08:15"));
         },
         "2026-03-03 08:15"},
        {"daily", repeating(RepeatKind::Daily), "2026-03-04 10:00"},
        {"weekly on Sunday",
         [&](RegistryStore& s) {
             repeating(RepeatKind::Weekly)(s);
             s.WriteInteger(TaskRecord::MultiDay, Sun);
         },
         "2026-03-08 10:00"},
        {"Friday to Monday",
         [&](RegistryStore& s) {
             repeating(RepeatKind::WeekdayRange)(s);
             s.WriteInteger(TaskRecord::MultiDays1, Fri);
             s.WriteInteger(TaskRecord::MultiDays2, Mon);
         },
         "2026-03-06 10:00"},
        {"monthly on the 2nd",
         [&](RegistryStore& s) {
             repeating(RepeatKind::Monthly)(s);
             s.WriteInteger(TaskRecord::MultiMonthly, 1);
         },
         "2026-04-02 10:00"},
        {"yearly on 29 February",
         [&](RegistryStore& s) {
             repeating(RepeatKind::Yearly)(s);
             s.WriteDate(TaskRecord::MultiYearly, Moment("2024-02-29"));
         },
         "2028-02-29 10:00"},
        {"unknown kind", repeating(9), nullptr},
    };
    for (const Case& c : cases) {
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(keys::TaskKey(c.what), true));
        c.write(store);
        store.CloseKey();
        // Starting from -1 means a thrown call leaves a value that differs from 0 ("no run") and
        // from every expected moment, so the equality check fails as well.
        TDateTime result = -1;
        EXPECT_NO_THROW(result = CalcNextExec(c.what, Moment("2026-03-03 12:00"))) << c.what;
        EXPECT_EQ(result, c.expected ? Moment(c.expected) : 0) << c.what << ": " << FormatDateTime(result);
    }
}

// For each kind, one required value is deleted or stored with the wrong type. CalcNextExec must
// throw a StoreError naming both that value and the task's key.
TEST_F(CalcNextExecTest, AMissingOrMistypedRequiredValueFailsNamingIt)
{
    struct Case {
        std::int32_t type;
        std::int32_t kind;
        std::string_view value;
        // The value is stored, but with the wrong type: the time and date values are written as
        // integers, and the integer values as text.
        bool mistyped;  // stored, but as another kind: a date as an integer, an integer as text
    };
    const Case cases[] = {
        {1, RepeatKind::Daily, TaskRecord::Type, false},
        {0, RepeatKind::Daily, TaskRecord::SingleDate, false},
        {0, RepeatKind::Daily, TaskRecord::SingleTime, true},
        {1, RepeatKind::Daily, TaskRecord::MultiTime, false},
        {1, RepeatKind::Daily, TaskRecord::TypeMulti, false},
        {1, RepeatKind::Weekly, TaskRecord::MultiDay, false},
        {1, RepeatKind::WeekdayRange, TaskRecord::MultiDays1, true},
        {1, RepeatKind::WeekdayRange, TaskRecord::MultiDays2, false},
        {1, RepeatKind::Monthly, TaskRecord::MultiMonthly, true},
        {1, RepeatKind::Yearly, TaskRecord::MultiYearly, false},
        {1, RepeatKind::Yearly, TaskRecord::MultiYearly, true},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.value) + (c.mistyped ? " mistyped" : " missing");
        RegistryStore store;
        WriteWizardTask(store, "Arzt", c.type, c.kind);
        // Either the value is deleted, or it is overwritten with the wrong type; the Type case is
        // only deleted.
        if (!c.mistyped)
            store.DeleteValue(c.value);
        else if (c.value == TaskRecord::SingleTime || c.value == TaskRecord::MultiYearly)
            store.WriteInteger(c.value, 1);
        else
            store.WriteString(c.value, "1");
        store.CloseKey();
        // An error of any other exception type is not caught here and fails the test through
        // gtest's own exception handling.
        try {
            const TDateTime result = CalcNextExec("Arzt", Moment("2026-03-04 12:00"));
            // Reaching this line means the call returned normally, which counts as a failure
            // whatever result it gave.
            ADD_FAILURE() << what << ": no store error, result " << FormatDateTime(result);
        } catch (const StoreError& e) {
            EXPECT_EQ(e.value(), c.value) << what << ": " << e.what();
            EXPECT_EQ(e.key(), keys::TaskKey("Arzt")) << what;
        }
    }
}

// The same RegistryStore keeps the task key open the whole time. Both reads must see what has been
// written through it so far, and the result is then stored through that same key.
TEST_F(CalcNextExecTest, AWriterStillHoldingTheKeyIsServedItsNewValues)
{
    // As the wizard's Finish does: write the task, compute its next run while the key is still
    // open for writing, then store the result through the same open key.
    RegistryStore wizard;
    WriteWizardTask(wizard, "Arzt", 1, RepeatKind::Daily);
    const TDateTime now = Moment("2026-03-04 12:00");
    EXPECT_EQ(CalcNextExec("Arzt", now), Moment("2026-03-05 10:00"));

    // Changing the time to 13:30 while the key stays open must change the answer: at 12:00 that
    // run is still ahead today, unlike 10:00.
    wizard.WriteTime(TaskRecord::MultiTime, TimeOnly("13:30"));
    const TDateTime next = CalcNextExec("Arzt", now);
    EXPECT_EQ(next, Moment("2026-03-04 13:30"));
    wizard.WriteDateTime(TaskRecord::NextExec, next);
    // Reading NextExec back through the open key checks that the computed run was written there
    // unchanged.
    EXPECT_EQ(wizard.ReadDateTime(TaskRecord::NextExec), next);
}
