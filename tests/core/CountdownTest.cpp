/*
 * Tests the single countdown in three parts: where its due moment falls, how late it may be and
 * still fire, and how FireSingleTask fires from the stored countdown and resets "Exec" to 0. The
 * fixture points RegistryStore at a fresh database in a temporary folder, writes a countdown with
 * StoreCountdown, and passes a RecordedAlerts that logs sounds, launches and reports instead of
 * acting on them. A refusing store is made with StoreWriteLock and a 50 ms busy timeout.
 * PendingWrites keeps the refused write, and Retry returns false while the lock holds and true
 * once the write lands.
 */
#include "core/Countdown.h"
#include "core/Dispatch.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "tests/support/Moments.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/StoreWriteLock.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace horalux;

TEST(Countdown, TheDueMoment)
{
    // One countdown setting with the clock reading it starts from; `due` is the expected real
    // instant in UTC milliseconds and `dueLocal` the wall-clock value stored beside it.
    struct Case {
        const char* what;
        SingleType type;
        int minutes;
        TimeOfDay time;
        RealMs now;
        RealMs due;
        TDateTime dueLocal;
    };
    const Case cases[] = {
        {"in 5 minutes", SingleType::Minutes, 5, {}, Utc(2026, 12, 13, 13, 5, 30), Utc(2026, 12, 13, 13, 10, 30),
         Wall(2026, 12, 13, 14, 10, 30)},
        {"in 1440 minutes", SingleType::Minutes, 1440, {}, Utc(2026, 12, 13, 13, 5), Utc(2026, 12, 14, 13, 5),
         Wall(2026, 12, 14, 14, 5)},
        {"14:05 at 14:05:30 is tomorrow", SingleType::TimeOfDay, 0, {14, 5, 0, 0}, Utc(2026, 12, 13, 13, 5, 30),
         Utc(2026, 12, 14, 13, 5), Wall(2026, 12, 14, 14, 5)},
        {"14:06 at 14:05:30 is in 30 s", SingleType::TimeOfDay, 0, {14, 6, 0, 0}, Utc(2026, 12, 13, 13, 5, 30),
         Utc(2026, 12, 13, 13, 6), Wall(2026, 12, 13, 14, 6)},
        {"seconds of the editor do not count", SingleType::TimeOfDay, 0, {14, 6, 59, 999},
         Utc(2026, 12, 13, 13, 5, 30), Utc(2026, 12, 13, 13, 6), Wall(2026, 12, 13, 14, 6)},
        {"5 minutes from 01:58 across the spring jump: 03:03, five real minutes", SingleType::Minutes, 5, {},
         Utc(2027, 3, 28, 0, 58), Utc(2027, 3, 28, 1, 3), Wall(2027, 3, 28, 3, 3)},
        {"5 minutes from 02:58 on the autumn night: 02:03 again", SingleType::Minutes, 5, {},
         Utc(2027, 10, 31, 0, 58), Utc(2027, 10, 31, 1, 3), Wall(2027, 10, 31, 2, 3)},
        {"02:30, which the spring night skips: at the jump", SingleType::TimeOfDay, 0, {2, 30, 0, 0},
         Utc(2027, 3, 28, 0, 0), Utc(2027, 3, 28, 1, 0), Wall(2027, 3, 28, 2, 30)},
        {"02:40 set in the repeated hour: its second pass", SingleType::TimeOfDay, 0, {2, 40, 0, 0},
         Utc(2027, 10, 31, 1, 10), Utc(2027, 10, 31, 1, 40), Wall(2027, 10, 31, 2, 40)},
    };
    // The expected values assume Berlin's offsets, UTC+1 in winter and UTC+2 in summer: 13:10:30
    // UTC shows 14:10:30 on the wall. On the spring night the skipped 02:30 resolves to the jump
    // at 01:00 UTC but keeps 02:30 as its local value, and 02:40 read at 01:10 UTC, already in the
    // repeated hour, takes 01:40 UTC.
    ScopedTimeZone zone("Europe/Berlin");
    for (const Case& c : cases) {
        // MomentAt turns the real instant into a reading with both parts, and both parts of the
        // result are checked: minutes count in real time, so five minutes from 01:58 across the
        // jump show 03:03.
        const Moment due = SingleDueMoment(c.type, c.minutes, c.time, MomentAt(c.now));
        EXPECT_EQ(due.real, c.due) << c.what;
        EXPECT_EQ(due.local, c.dueLocal) << c.what << ": " << FormatDateTime(due.local);
    }
}

// The limit is one second: 999 ms late still fires, while 1000 ms or an hour late fires only when
// catch-up ("Fetch") is set.
TEST(Countdown, LateByASecondOrMoreFiresOnlyWhenCaughtUp)
{
    const RealMs due = Utc(2026, 12, 13, 14, 0);
    struct Case {
        RealMs late;
        bool fetch;
        bool fires;
    };
    const Case cases[] = {{0, false, true}, {999, false, true}, {1000, false, false}, {1000, true, true},
                          {3'600'000, true, true}, {3'600'000, false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(SingleFires(due, MomentAt(due + c.late), c.fetch), c.fires) << c.late << " ms, fetch " << c.fetch;
}

namespace {

// Gives an empty string when the key or its "Text" value is missing, so a launch before any text
// is written records "".
std::string StoredText()
{
    RegistryStore store;
    return store.OpenKeyReadOnly(keys::Single) && store.ValueExists(SingleTaskRecord::Text)
               ? store.ReadString(SingleTaskRecord::Text)
               : std::string();
}

// Stands in for the window. A launch routed through LaunchReminderOnceWritten goes through
// PendingWrites under the Single key, so while a write for that key waits the launch waits too,
// and it comes on the Retry that lands that write.
struct RecordedAlerts : DispatchActions {
    explicit RecordedAlerts(PendingWrites& pending) : pending(&pending) {}
    // A pointer rather than a reference, so the tests can reassign `alerts =
    // RecordedAlerts(pending)`; a reference member would delete the copy assignment.
    PendingWrites* pending;
    // With each reminder window, the text the reminder program finds in the store as it starts.
    std::vector<std::string> sounds, launches, shown, unsaved;
    void PlayAlarmSound(const std::string& soundfile) override { sounds.push_back(soundfile); }
    void LaunchReminder(const std::string& parameters) override
    {
        launches.push_back(parameters);
        shown.push_back(StoredText());
    }
    void LaunchReminderOnceWritten(const std::string& parameters) override
    {
        pending->Write(std::string(keys::Single), [this, parameters] { LaunchReminder(parameters); });
    }
    void RefreshTaskView(const std::string&) override {}
    void ReportUnreadable(const std::string&, const std::exception&) override {}
    void ReportUnsaved(const StoreWriteError& refusal) override { unsaved.push_back(refusal.what()); }
};

class FireSingleTaskTest : public ::testing::Test {
protected:
    // Each test gets its own database file, so no countdown carries over between tests.
    void SetUp() override { RegistryStore::UseDatabase(folder / "registry.db"); }

    // A countdown as Start writes it; `fetch` < 0 leaves "Fetch" out.
    void StoreCountdown(int fetch, bool visual = true, bool acustic = true)
    {
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(keys::Single, true));
        // Exec holds the local wall value of `due`, as Start stores it.
        store.WriteDateTime(SingleTaskRecord::Exec, MomentAt(due).local);
        if (fetch >= 0)
            store.WriteBool(SingleTaskRecord::Fetch, fetch != 0);
        store.WriteBool(SingleTaskRecord::Visual, visual);
        store.WriteBool(SingleTaskRecord::Acustic, acustic);
        store.WriteString(SingleTaskRecord::Soundfile, "Phone");
    }

    // Gives -1 when the key cannot be opened, to tell "no countdown" from the 0 a firing writes.
    static TDateTime StoredExec()
    {
        RegistryStore store;
        return store.OpenKeyReadOnly(keys::Single) ? store.ReadDateTime(SingleTaskRecord::Exec) : -1;
    }

    TempFolder folder;
    // Declared before `alerts`, which is built from it; members are initialized in declaration
    // order.
    PendingWrites pending;
    RecordedAlerts alerts{pending};
    // What Start took from the panel; it counts only while Start's write waits.
    const SingleAlerts started{true, true, "Alarm3"};
    const RealMs due = Utc(2026, 12, 13, 14, 0);
};

}  // namespace

TEST_F(FireSingleTaskTest, FiresFromTheStoredValuesAndResetsExec)
{
    struct Case {
        const char* what;
        int fetch;
        bool visual, acustic;
        RealMs late;
        std::size_t sounds, launches;
    };
    // 400 ms late fires and 60 s late fires only with Fetch, and a missing Fetch counts as set.
    // With both window and sound off nothing happens, but Exec is reset to 0 in every case.
    const Case cases[] = {
        {"on time", 0, true, true, 400, 1, 1},
        {"a minute late without Fetch: dropped", 0, true, true, 60'000, 0, 0},
        {"a minute late with Fetch", 1, true, true, 60'000, 1, 1},
        {"a minute late, Fetch missing counts as true", -1, true, true, 60'000, 1, 1},
        {"neither window nor sound", 1, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each case; StoreCountdown overwrites the same key, so the store
        // needs no clearing.
        alerts = RecordedAlerts(pending);
        StoreCountdown(c.fetch, c.visual, c.acustic);
        FireSingleTask(due, MomentAt(due + c.late), started, alerts, pending);
        EXPECT_EQ(alerts.sounds.size(), c.sounds) << c.what;
        EXPECT_EQ(alerts.launches.size(), c.launches) << c.what;
        EXPECT_EQ(StoredExec(), 0) << c.what;
    }
    alerts = RecordedAlerts(pending);
    StoreCountdown(1);
    FireSingleTask(due, MomentAt(due), started, alerts, pending);
    // The sound comes from the stored "Soundfile" ("Phone"), not from `started` ("Alarm3"),
    // because no write of Start's is waiting.
    EXPECT_EQ(alerts.sounds, std::vector<std::string>{"Phone"});
    EXPECT_EQ(alerts.launches, std::vector<std::string>{"/single"});
}

TEST_F(FireSingleTaskTest, AStoreThatRefusesTheWriteDoesNotSilenceTheAlarm)
{
    // With a 50 ms busy timeout the locked store refuses quickly instead of waiting.
    RegistryStore::UseBusyTimeout(50);
    StoreCountdown(0);
    {
        StoreWriteLock lock(folder / "registry.db");
        FireSingleTask(due, MomentAt(due + 200), started, alerts, pending);
        // Still locked, so the queued reset of Exec cannot land yet.
        EXPECT_FALSE(pending.Retry());
    }
    EXPECT_EQ(alerts.sounds.size(), 1u);
    EXPECT_EQ(alerts.launches.size(), 1u);
    ASSERT_EQ(alerts.unsaved.size(), 1u);
    // The refusal carries SQLite's message for a locked database, and it is reported once.
    EXPECT_NE(alerts.unsaved[0].find("database is locked"), std::string::npos);
    EXPECT_EQ(StoredExec(), MomentAt(due).local) << "nothing was written";
    EXPECT_TRUE(pending.Retry());
    EXPECT_EQ(StoredExec(), 0) << "written once the store takes writes again";
    RegistryStore::UseBusyTimeout(10'000);
}

TEST_F(FireSingleTaskTest, WhileItsStartWaitsForTheStoreItFiresAsStartedAndItsWindowFollowsTheWrite)
{
    // The store's values before Start says no window and no sound, so the sound heard below can
    // only come from `started`.
    RegistryStore::UseBusyTimeout(50);
    StoreCountdown(0, false, false);  // the countdown before: no window, no sound
    {
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(keys::Single, false));
        store.WriteString(SingleTaskRecord::Text, "Vorher");
    }
    {
        StoreWriteLock lock(folder / "registry.db");
        // Start's write, refused by the store.
        const auto refusal = pending.Write(std::string(keys::Single), [exec = MomentAt(due).local] {
            RegistryStore store;
            store.OpenKey(keys::Single, true);
            store.WriteDateTime(SingleTaskRecord::Exec, exec);
            store.WriteBool(SingleTaskRecord::Fetch, true);
            store.WriteString(SingleTaskRecord::Text, "Jetzt");
            store.WriteBool(SingleTaskRecord::Visual, true);
            store.WriteBool(SingleTaskRecord::Acustic, true);
            store.WriteString(SingleTaskRecord::Soundfile, "Alarm3");
        });
        ASSERT_TRUE(refusal.has_value());
        // 1.5 s late fires only with catch-up. Start's write says Fetch, so the countdown fires
        // with Start's values even though the store still holds the old ones.
        FireSingleTask(due, MomentAt(due + 1500), started, alerts, pending);
        EXPECT_EQ(alerts.sounds, std::vector<std::string>{"Alarm3"}) << "late, and caught up as started";
        // A window launched now would read "Vorher", the text of the countdown before.
        EXPECT_TRUE(alerts.launches.empty()) << "not with the text of the countdown before";
        EXPECT_FALSE(pending.Retry());
    }
    // Start's write lands first and the launch queued behind it follows, so the window reads
    // "Jetzt"; the firing's reset of Exec to 0 also lands, after Start's Exec.
    EXPECT_TRUE(pending.Retry());
    EXPECT_EQ(alerts.launches, std::vector<std::string>{"/single"});
    EXPECT_EQ(alerts.shown, std::vector<std::string>{"Jetzt"});
    EXPECT_EQ(StoredExec(), 0);
    EXPECT_EQ(alerts.sounds.size(), 1u);
    RegistryStore::UseBusyTimeout(10'000);
}
