/*
 * Tests the conversion between civil dates and times and the store's TDateTime: a double whose
 * whole part counts days from the first case's date and whose fraction is the time of day, for
 * negative days too. Decoding rounds to the millisecond, and parsing accepts only exact, existing,
 * well-formed moments.
 */
#include "core/DateTime.h"

#include <gtest/gtest.h>

using namespace horalux;

TEST(DateTime, CivilDatesMapToDaySerials)
{
    struct Case {
        CivilDate date;
        std::int64_t days;
        int isoWeekday;
    };
    // Weekdays are ISO, Monday 1 to Sunday 7. The case with serial 36526 is a Saturday (6), and
    // dates before day 0 give negative serials.
    const Case cases[] = {
        {{1899, 12, 30}, 0, 6},    {{1900, 1, 1}, 2, 1},      {{2000, 1, 1}, 36526, 6},
        {{2024, 2, 29}, 45351, 4}, {{2026, 12, 13}, 46369, 7}, {{1800, 1, 1}, -36522, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DaysFromCivil(c.date), c.days) << c.date.year << "-" << c.date.month;
        EXPECT_EQ(CivilFromDays(c.days), c.date) << c.days;
        EXPECT_EQ(IsoDayOfWeek(c.date), c.isoWeekday) << c.days;
    }
}

TEST(DateTime, TimeOfDayIsTheFraction)
{
    EXPECT_DOUBLE_EQ(EncodeTime({12, 0, 0, 0}), 0.5);
    EXPECT_DOUBLE_EQ(EncodeTime({6, 0, 0, 0}), 0.25);
    EXPECT_EQ(DecodeTime(0.75), (TimeOfDay{18, 0, 0, 0}));
    const CivilDateTime moment{{2026, 12, 13}, {8, 15, 30, 250}};
    EXPECT_EQ(DecodeDateTime(EncodeDateTime(moment)), moment);
}

TEST(DateTime, DecodingRoundsToTheMillisecondAndCarriesIntoTheNextDay)
{
    // 0.4 ms before midnight rounds to the next millisecond, which is 00:00:00.000 of the next
    // day, in the next year.
    const TDateTime almostMidnight = EncodeDate({2026, 12, 31}) + (MSecsPerDay - 0.4) / MSecsPerDay;
    EXPECT_EQ(DecodeDateTime(almostMidnight), (CivilDateTime{{2027, 1, 1}, {0, 0, 0, 0}}));
}

TEST(DateTime, BeforeTheEpochTheFractionIsStillTheTimeOfDay)
{
    // -1.25 is 1899-12-29 06:00, as the store's date-time counts.
    EXPECT_EQ(DecodeDateTime(-1.25), (CivilDateTime{{1899, 12, 29}, {6, 0, 0, 0}}));
    // For a negative day the time is subtracted: day -1 with 06:00 (0.25) gives -1.25, not -0.75.
    EXPECT_DOUBLE_EQ(EncodeDateTime({{1899, 12, 29}, {6, 0, 0, 0}}), -1.25);
}

TEST(DateTime, ParsesOnlyWellFormedExistingMoments)
{
    TDateTime value = 0;
    // "T" or a space separates date and time; seconds and a three-digit millisecond part are
    // optional, and a date alone gives the whole day serial.
    ASSERT_TRUE(ParseDateTime("2024-02-29T23:59:59.999", value));
    EXPECT_EQ(FormatDateTime(value), "2024-02-29 23:59:59.999");
    ASSERT_TRUE(ParseDateTime("2026-12-13 08:05", value));
    EXPECT_EQ(FormatDateTime(value), "2026-12-13 08:05:00.000");
    ASSERT_TRUE(ParseDateTime("2026-12-13", value));
    EXPECT_DOUBLE_EQ(value, 46369.0);

    // Rejected: days or months that do not exist, hour 24, minute 60, space padding, milliseconds
    // not three digits, trailing text, empty input, a sign and a zone suffix.
    for (const char* bad : {"2026-02-29", "2026-13-01", "2026-12-13T24:00", "2026-12-13T10:60",
                            "2026- 1-05", "2026-12-13T10:00:00.5", "2026-12-13X", "", "tomorrow",
                            "+2026-12-13", "2026-12-13T10:00:00.000Z"}) {
        EXPECT_FALSE(ParseDateTime(bad, value)) << bad;
    }
}
