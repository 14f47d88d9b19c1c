#include "Dispatch.h"
#include "RegistryStore.h"
#include "StoreKeys.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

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

namespace {

// Records what the dispatch asks of the window.
struct RecordedActions : DispatchActions {
    std::vector<std::string> sounds, launches, refreshed, faults;
    void PlayAlarmSound(const std::string& soundfile) override { sounds.push_back(soundfile); }
    void LaunchReminder(const std::string& parameters) override { launches.push_back(parameters); }
    void RefreshTaskView(const std::string& title) override { refreshed.push_back(title); }
    void ReportFault(const std::string& title, const std::string& message) override
    {
        faults.push_back(title + ": " + message);
    }
};

struct TaskValues {
    bool repeating = true;  // daily at 10:00, or one-time at the NextExec moment
    bool fetch = false;
    bool visual = true;
    bool acustic = true;
    bool singleDelete = false;
    const char* soundfile = "Alarm2";
};

class DispatchScanTest : public ::testing::Test {
protected:
    void SetUp() override { RegistryStore::UseDatabase(folder / "registry.db"); }

    // A task as the wizard writes it, due at `nextExec`.
    void WriteTask(const std::string& title, TDateTime nextExec, const TaskValues& v = {})
    {
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(keys::TaskKey(title), true));
        store.WriteString(TaskRecord::Text, "Text of " + title);
        store.WriteBool(TaskRecord::Fetch, v.fetch);
        store.WriteBool(TaskRecord::Visual, v.visual);
        store.WriteBool(TaskRecord::Acustic, v.acustic);
        if (v.soundfile)
            store.WriteString(TaskRecord::Soundfile, v.soundfile);
        store.WriteInteger(TaskRecord::Type, v.repeating ? 1 : 0);
        store.WriteInteger(TaskRecord::TypeMulti, 0);
        store.WriteDate(TaskRecord::SingleDate, std::floor(nextExec));
        store.WriteTime(TaskRecord::SingleTime, nextExec - std::floor(nextExec));
        store.WriteBool(TaskRecord::SingleDelete, v.singleDelete);
        store.WriteTime(TaskRecord::MultiTime, EncodeTime({10, 0, 0, 0}));
        store.WriteDateTime(TaskRecord::NextExec, nextExec);
    }

    static bool Exists(const std::string& title) { return RegistryStore{}.KeyExists(keys::TaskKey(title)); }

    static TDateTime Read(const std::string& title, std::string_view name, TDateTime missing = -1)
    {
        RegistryStore store;
        if (!store.OpenKeyReadOnly(keys::TaskKey(title)) || !store.ValueExists(name))
            return missing;
        return store.ReadDateTime(name);
    }

    TempFolder folder;
    RecordedActions actions;
    const TDateTime due = At(10, 0, 0, 0);
    const TDateTime tomorrow = EncodeDateTime({{2026, 12, 14}, {10, 0, 0, 0}});
};

}  // namespace

TEST_F(DispatchScanTest, OnTimeTaskFiresAndMovesToItsNextRun)
{
    WriteTask("Arzt", due);
    const TDateTime now = At(10, 0, 0, 700);
    ScanDueTasks(now, actions);
    EXPECT_EQ(actions.sounds, std::vector<std::string>{"Alarm2"});
    EXPECT_EQ(actions.launches, std::vector<std::string>{"/task=\"Arzt\""});
    EXPECT_EQ(Read("Arzt", TaskRecord::NextExec), tomorrow);
    EXPECT_EQ(Read("Arzt", TaskRecord::LastExec), now);
    EXPECT_EQ(actions.refreshed, std::vector<std::string>{"Arzt"});
}

TEST_F(DispatchScanTest, ALateTaskIsCaughtUpOnlyWithFetch)
{
    WriteTask("Fetch", due, {.fetch = true});
    WriteTask("NoFetch", due, {.fetch = false});
    const TDateTime now = At(10, 10, 0, 0);  // the program started ten minutes late
    ScanDueTasks(now, actions);
    EXPECT_EQ(actions.launches, std::vector<std::string>{"/task=\"Fetch\""});
    EXPECT_EQ(actions.sounds.size(), 1u);
    EXPECT_EQ(Read("Fetch", TaskRecord::LastExec), now);
    EXPECT_EQ(Read("NoFetch", TaskRecord::NextExec), tomorrow);
    EXPECT_EQ(Read("NoFetch", TaskRecord::LastExec), -1) << "a passed-over task gets no LastExec";
}

TEST_F(DispatchScanTest, ThreeMissedDaysFireOnce)
{
    WriteTask("Daily", due - 3, {.fetch = true});
    ScanDueTasks(At(10, 0, 30, 0), actions);
    EXPECT_EQ(actions.sounds.size(), 1u);
    EXPECT_EQ(Read("Daily", TaskRecord::NextExec), tomorrow);
    actions = {};
    ScanDueTasks(At(10, 0, 31, 0), actions);
    EXPECT_TRUE(actions.sounds.empty());
}

TEST_F(DispatchScanTest, OneTimeTasksMarkedForDeletion)
{
    struct Case {
        const char* title;
        TaskValues values;
        TDateTime now;
        bool keyStays;
    };
    const Case cases[] = {
        {"WithWindow", {.repeating = false, .visual = true, .singleDelete = true}, At(10, 0, 1, 0), true},
        {"NoWindow", {.repeating = false, .visual = false, .singleDelete = true}, At(10, 0, 1, 0), false},
        {"PassedOverDelete", {.repeating = false, .singleDelete = true}, At(10, 5, 0, 0), false},
        {"PassedOverKeep", {.repeating = false, .singleDelete = false}, At(10, 5, 0, 0), true},
    };
    for (const Case& c : cases) {
        WriteTask(c.title, due, c.values);
        ScanDueTasks(c.now, actions);
        EXPECT_EQ(Exists(c.title), c.keyStays) << c.title;
        if (c.keyStays) {
            EXPECT_EQ(Read(c.title, TaskRecord::NextExec), 0) << c.title;
        }
        RegistryStore{}.DeleteKey(keys::Tasks);
    }
}

TEST_F(DispatchScanTest, TwoTasksDueInOneTickFireInStoreOrder)
{
    WriteTask("Erste", due, {.soundfile = "Phone"});
    WriteTask("Zweite", At(10, 0, 0, 600), {.soundfile = "Scream"});
    WriteTask("Morgen", tomorrow);
    ScanDueTasks(At(10, 0, 1, 500), actions);
    std::vector<std::string> titles;
    RegistryStore store;
    ASSERT_TRUE(store.OpenKeyReadOnly(keys::Tasks));
    store.GetKeyNames(titles);
    std::vector<std::string> expected;
    for (const auto& title : titles) {
        if (title != "Morgen")
            expected.push_back("/task=\"" + title + "\"");
    }
    EXPECT_EQ(actions.launches, expected);
    EXPECT_EQ(actions.sounds.size(), 2u);
}

TEST_F(DispatchScanTest, ABrokenTaskIsReportedAndTakenOutWhileTheOthersFire)
{
    WriteTask("Gut", due);
    {
        // What a snooze leaves of a task deleted meanwhile: a key with only NextExec.
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(keys::TaskKey("Rest"), true));
        store.WriteDateTime(TaskRecord::NextExec, due);
    }
    WriteTask("Auch gut", due, {.acustic = true, .soundfile = nullptr});
    ScanDueTasks(At(10, 0, 0, 500), actions);

    ASSERT_EQ(actions.faults.size(), 1u);
    EXPECT_NE(actions.faults[0].find("Rest"), std::string::npos);
    EXPECT_NE(actions.faults[0].find("Type"), std::string::npos) << actions.faults[0];
    EXPECT_EQ(Read("Rest", TaskRecord::NextExec), 0) << "the broken task must not fire again every second";
    EXPECT_TRUE(Exists("Rest"));
    EXPECT_EQ(actions.launches.size(), 2u);
    EXPECT_EQ(actions.sounds, std::vector<std::string>{"Alarm2"}) << "no Soundfile: no sound, the rest fires";
    EXPECT_EQ(FindEarliestNextExec().earliest, tomorrow);
}
