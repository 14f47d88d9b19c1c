#include "Dispatch.h"
#include "RegistryStore.h"
#include "StoreKeys.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

using namespace horalux;

namespace {

TDateTime At(int hour, int minute, int second, int ms)
{
    return EncodeDateTime({{2026, 12, 13}, {hour, minute, second, ms}});
}

}  // namespace

TEST(Dispatch, CatchUpRule)
{
    const TDateTime due = At(10, 0, 0, 0);
    struct Case {
        const char* what;
        bool hasNextExec;
        TDateTime nextExec;
        bool fetch;
        TDateTime now;
        DueAction expected;
    };
    const Case cases[] = {
        {"no NextExec", false, 0, true, due, DueAction::NotDue},
        {"NextExec 0", true, 0, true, due, DueAction::NotDue},
        {"a millisecond ahead", true, due, true, At(9, 59, 59, 999), DueAction::NotDue},
        {"exactly now", true, due, false, due, DueAction::Fire},
        {"1.999 s late", true, due, false, At(10, 0, 1, 999), DueAction::Fire},
        {"2.000 s late, no catch-up", true, due, false, At(10, 0, 2, 0), DueAction::PassOver},
        {"2.000 s late, catch-up", true, due, true, At(10, 0, 2, 0), DueAction::Fire},
        {"three days late, catch-up", true, due - 3, true, due, DueAction::Fire},
        {"three days late, no catch-up", true, due - 3, false, due, DueAction::PassOver},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideDue(c.hasNextExec, c.nextExec, c.fetch, c.now), c.expected) << c.what;
}

TEST(Dispatch, LatenessCountsWholeSecondsOfWholeMilliseconds)
{
    const TDateTime due = At(10, 0, 0, 0);
    EXPECT_EQ(LatenessSeconds(due, At(10, 0, 1, 999)), 1);
    EXPECT_EQ(LatenessSeconds(due, At(10, 0, 2, 0)), 2);
    EXPECT_EQ(LatenessSeconds(due, At(10, 10, 0, 0)), 600);
}

TEST(Dispatch, TheEarliestMomentSkipsUnscheduledAndReportsBrokenTasks)
{
    TempFolder folder;
    RegistryStore::UseDatabase(folder / "registry.db");
    EXPECT_EQ(FindEarliestNextExec().earliest, 0);  // no Tasks key at all

    RegistryStore store;
    const auto task = [&](const char* title) { ASSERT_TRUE(store.OpenKey(keys::TaskKey(title), true)); };
    task("Later");
    store.WriteDateTime(TaskRecord::NextExec, At(12, 0, 0, 0));
    task("Overdue");  // a moment in the past counts like any other
    store.WriteDateTime(TaskRecord::NextExec, At(8, 0, 0, 0));
    task("Off");
    store.WriteDateTime(TaskRecord::NextExec, 0);
    task("Snoozed leftover");  // a key without NextExec
    store.WriteBool(TaskRecord::Fetch, true);
    task("Broken");
    store.WriteInteger(TaskRecord::NextExec, 5);
    store.CloseKey();

    const EarliestResult result = FindEarliestNextExec();
    EXPECT_EQ(result.earliest, At(8, 0, 0, 0));
    ASSERT_EQ(result.faults.size(), 1u);
    EXPECT_EQ(result.faults[0].title, "Broken");
    EXPECT_NE(result.faults[0].message.find("NextExec"), std::string::npos);
}
