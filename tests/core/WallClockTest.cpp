/*
 * Tests how wall-clock times and real moments map to each other in Berlin and New York, around the
 * spring jump and the repeated autumn hour. PassesOf gives the first and last real moment a wall
 * time is met. LocalAt goes back from a moment to the wall clock. RealAtOrAfter and RealAtOrBefore
 * pick one pass of a repeated time by a reference moment.
 */
#include "core/WallClock.h"
#include "tests/support/Moments.h"
#include "tests/support/ScopedTimeZone.h"

#include <gtest/gtest.h>

using namespace horalux;

TEST(WallClock, PassesOfWallClockTimesAroundTheChangesOfTwoZones)
{
    // One wall time, with the first and last real moment it must be met; the two are equal unless
    // the hour repeats.
    struct Case {
        const char* what;
        const char* zone;
        TDateTime wall;
        RealMs first, last;
    };
    // Berlin's summer offset is two hours, so 12:00 is 10:00 UTC. On the spring day the clock
    // skips 02:30, so both passes are the jump itself at 01:00 UTC. In autumn 02:30 comes at 00:30
    // and again at 01:30 UTC.
    const Case cases[] = {
        {"Berlin, summer", "Europe/Berlin", Wall(2027, 7, 1, 12, 0), Utc(2027, 7, 1, 10, 0), Utc(2027, 7, 1, 10, 0)},
        {"Berlin, last second before the jump", "Europe/Berlin", Wall(2027, 3, 28, 1, 59, 59),
         Utc(2027, 3, 28, 0, 59, 59), Utc(2027, 3, 28, 0, 59, 59)},
        {"Berlin, skipped: met at the jump", "Europe/Berlin", Wall(2027, 3, 28, 2, 30), Utc(2027, 3, 28, 1, 0),
         Utc(2027, 3, 28, 1, 0)},
        {"Berlin, 03:00 after the jump", "Europe/Berlin", Wall(2027, 3, 28, 3, 0), Utc(2027, 3, 28, 1, 0),
         Utc(2027, 3, 28, 1, 0)},
        {"Berlin, repeated hour: twice", "Europe/Berlin", Wall(2027, 10, 31, 2, 30), Utc(2027, 10, 31, 0, 30),
         Utc(2027, 10, 31, 1, 30)},
        {"Berlin, after the repeated hour", "Europe/Berlin", Wall(2027, 10, 31, 3, 0), Utc(2027, 10, 31, 2, 0),
         Utc(2027, 10, 31, 2, 0)},
        {"New York, skipped", "America/New_York", Wall(2027, 3, 14, 2, 30), Utc(2027, 3, 14, 7, 0),
         Utc(2027, 3, 14, 7, 0)},
        {"New York, repeated hour", "America/New_York", Wall(2027, 11, 7, 1, 30), Utc(2027, 11, 7, 5, 30),
         Utc(2027, 11, 7, 6, 30)},
        {"New York, winter", "America/New_York", Wall(2027, 12, 1, 9, 0), Utc(2027, 12, 1, 14, 0),
         Utc(2027, 12, 1, 14, 0)},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        const WallClockPasses passes = PassesOf(c.wall);
        EXPECT_EQ(passes.first, c.first) << c.what;
        EXPECT_EQ(passes.last, c.last) << c.what;
    }
}

TEST(WallClock, TheWallClockAtARealMoment)
{
    ScopedTimeZone zone("Europe/Berlin");
    EXPECT_EQ(LocalAt(Utc(2027, 3, 28, 0, 59, 59)), Wall(2027, 3, 28, 1, 59, 59));
    EXPECT_EQ(LocalAt(Utc(2027, 3, 28, 1, 0)), Wall(2027, 3, 28, 3, 0));
    EXPECT_EQ(LocalAt(Utc(2027, 10, 31, 0, 30)), Wall(2027, 10, 31, 2, 30));
    EXPECT_EQ(LocalAt(Utc(2027, 10, 31, 1, 30)), Wall(2027, 10, 31, 2, 30));
    // The 250 added to the moment appears as 250 in the milliseconds of the wall time.
    EXPECT_EQ(LocalAt(Utc(2027, 10, 31, 1, 30) + 250), EncodeDateTime({{2027, 10, 31}, {2, 30, 0, 250}}));
    EXPECT_EQ(LocalAt(-1), EncodeDateTime({{1970, 1, 1}, {0, 59, 59, 999}})) << "before 1970 rounds down";
}

TEST(WallClock, TheRepeatedHourPicksThePassThatFitsTheQuestion)
{
    ScopedTimeZone zone("Europe/Berlin");
    const TDateTime twoThirty = Wall(2027, 10, 31, 2, 30);
    const RealMs firstPass = Utc(2027, 10, 31, 0, 30), secondPass = Utc(2027, 10, 31, 1, 30);
    // Due next: from before the first pass, the first; from between the passes, the second.
    EXPECT_EQ(RealAtOrAfter(twoThirty, Utc(2027, 10, 31, 0, 10)), firstPass);
    EXPECT_EQ(RealAtOrAfter(twoThirty, Utc(2027, 10, 31, 1, 10)), secondPass);
    // Late since: just after either pass, that pass.
    EXPECT_EQ(RealAtOrBefore(twoThirty, firstPass + 300), firstPass);
    EXPECT_EQ(RealAtOrBefore(twoThirty, secondPass + 300), secondPass);
}
