#include "core/TaskStore.h"

#include "core/NextExec.h"
#include "core/RegistryStore.h"
#include "core/StoreError.h"
#include "core/StoreKeys.h"
#include "tests/support/Moments.h"
#include "tests/support/StoreWriteLock.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <thread>

using namespace horalux;

namespace {

// Every value of every task, by title as spelled: what a save may or may not have changed.
using StoreSnapshot = std::map<std::string, std::map<std::string, std::string>>;

StoreSnapshot Snapshot()
{
    StoreSnapshot snapshot;
    RegistryStore store;
    if (!store.OpenKeyReadOnly(keys::Tasks))
        return snapshot;
    std::vector<std::string> titles;
    store.GetKeyNames(titles);
    for (const auto& title : titles) {
        EXPECT_TRUE(store.OpenKeyReadOnly(keys::TaskKey(title)));
        auto& values = snapshot[title];
        for (const auto& value : store.GetValues())
            values[value.name] = value.kind == ValueKind::Integer ? std::to_string(value.integer) : value.data;
    }
    return snapshot;
}

// A daily task at 10:00 with every other value set to something a mix-up would show.
TaskValues Daily(const std::string& text)
{
    TaskValues values;
    values.Text = text;
    values.Fetch = false;
    values.Visual = true;
    values.Acustic = false;
    values.Soundfile = "Phone";
    values.Type = 1;
    values.TypeMulti = RepeatKind::Daily;
    values.SingleDate = EncodeDate({2026, 5, 4});
    values.SingleTime = EncodeTime({7, 45, 0, 0});
    values.SingleDelete = false;
    values.MultiTime = EncodeTime({10, 0, 0, 0});
    values.MultiDay = 2;
    values.MultiDays1 = 4;
    values.MultiDays2 = 0;
    values.MultiMonthly = 14;
    values.MultiYearly = EncodeDate({2024, 12, 24});
    return values;
}

class TaskStoreTest : public ::testing::Test {
protected:
    void SetUp() override { RegistryStore::UseDatabase(folder / "registry.db"); }
    void TearDown() override
    {
        RegistryStore::SlowWritesForTesting(0);
        RegistryStore::UseBusyTimeout(10'000);
    }

    // A task as the wizard leaves it, and then as the dispatch leaves it after a firing.
    static void StoreFiredTask(const std::string& title, const TaskValues& values)
    {
        ASSERT_EQ(SaveTask(title, "", values, Wall(2026, 3, 1, 8, 0)).outcome, SaveOutcome::Saved);
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(keys::TaskKey(title), false));
        store.WriteDateTime(TaskRecord::LastExec, Wall(2026, 3, 1, 10, 0));
    }

    static TaskValues Read(const std::string& title)
    {
        RegistryStore store;
        if (!store.OpenKeyReadOnly(keys::TaskKey(title)))
            throw std::runtime_error("no task " + title);
        return TaskRecord::Read(store).Values();
    }

    static std::optional<TDateTime> Stored(const std::string& title, std::string_view name)
    {
        RegistryStore store;
        if (!store.OpenKeyReadOnly(keys::TaskKey(title)) || !store.ValueExists(name))
            return std::nullopt;
        return store.ReadDateTime(name);
    }

    const TDateTime now = Wall(2026, 3, 2, 10, 0, 30);  // a Monday, just after the task's minute
    TempFolder folder;
};

}  // namespace

TEST_F(TaskStoreTest, AddingStoresEveryValueAndTheNextRunOfWhatWasStored)
{
    const TaskValues values = Daily("Rezept abholen");
    const SaveResult result = SaveTask("Arzt", "", values, now);

    EXPECT_EQ(result.outcome, SaveOutcome::Saved);
    // 10:00 has just passed, so the first run is tomorrow.
    EXPECT_EQ(result.nextExec, Wall(2026, 3, 3, 10, 0));
    EXPECT_EQ(Stored("Arzt", TaskRecord::NextExec), result.nextExec);
    EXPECT_EQ(Read("Arzt"), values);
    const StoreSnapshot snapshot = Snapshot();
    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_EQ(snapshot.at("Arzt").size(), 17u) << "everything but LastExec";

    // A one-time task keeps its moment, past or not.
    TaskValues once = Daily("Abflug");
    once.Type = 0;
    once.SingleDate = EncodeDate({2026, 3, 1});
    EXPECT_EQ(SaveTask("Flug", "", once, now).nextExec, Wall(2026, 3, 1, 7, 45));
}

TEST_F(TaskStoreTest, ReadingForEditingNeedsEveryValueButTheDeleteBox)
{
    const char* required[] = {"Text",       "Fetch",     "Visual",     "Acustic",    "Soundfile",
                              "Type",       "TypeMulti", "SingleDate", "SingleTime", "MultiTime",
                              "MultiDay",   "MultiDays1", "MultiDays2", "MultiMonthly", "MultiYearly"};
    for (const char* name : required) {
        RegistryStore::UseDatabase(folder / (std::string(name) + ".db"));
        SaveTask("Arzt", "", Daily("Rezept"), now);
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(keys::TaskKey("Arzt"), false));
        store.DeleteValue(name);
        try {
            TaskRecord::Read(store).Values();
            ADD_FAILURE() << name << " missing was not noticed";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.value(), name);
        }
    }

    RegistryStore::UseDatabase(folder / "registry.db");
    TaskValues values = Daily("Rezept");
    values.SingleDelete = true;
    SaveTask("Arzt", "", values, now);
    RegistryStore store;
    ASSERT_TRUE(store.OpenKey(keys::TaskKey("Arzt"), false));
    EXPECT_TRUE(TaskRecord::Read(store).Values().SingleDelete);
    store.DeleteValue(TaskRecord::SingleDelete);
    EXPECT_FALSE(TaskRecord::Read(store).Values().SingleDelete);

    // A save without a repeat kind leaves "TypeMulti" out, and such a task cannot be edited.
    // (A repeating task without one cannot even be saved: its next run needs the kind.)
    values.TypeMulti.reset();
    EXPECT_THROW(SaveTask("Ohne", "", values, now), StoreError);
    values.Type = 0;
    SaveTask("Ohne", "", values, now);
    EXPECT_EQ(Snapshot().at("Ohne").count("TypeMulti"), 0u);
    EXPECT_THROW(Read("Ohne"), StoreError);
}

TEST_F(TaskStoreTest, ATitleAnotherTaskHoldsIsRefusedWithNothingChanged)
{
    StoreFiredTask("Arzt", Daily("Rezept"));
    StoreFiredTask("Bank", Daily("Kontoauszug"));
    const StoreSnapshot before = Snapshot();

    struct Case {
        const char* title;
        const char* replacing;
    };
    const Case cases[] = {
        {"Arzt", ""},      // adding a title that exists
        {"ARZT", ""},      // the store ignores letter case
        {"arzt", "Bank"},  // renaming onto another task
        {"arzt", "Arzt"},  // changing the letter case alone names the same key
    };
    for (const auto& c : cases) {
        const SaveResult result = SaveTask(c.title, c.replacing, Daily("überschrieben"), now);
        EXPECT_EQ(result.outcome, SaveOutcome::TitleTaken) << c.title << " replacing " << c.replacing;
        EXPECT_EQ(Snapshot(), before) << c.title << " replacing " << c.replacing;
    }

    EXPECT_THROW(SaveTask("", "Arzt", Daily("x"), now), std::invalid_argument);
    EXPECT_THROW(SaveTask("Arzt\\Unter", "", Daily("x"), now), std::invalid_argument);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(TaskStoreTest, RenamingReplacesTheOldKeyByTheNewOneThatKeepsTheLastRun)
{
    StoreFiredTask("Arzt", Daily("Rezept"));
    StoreFiredTask("Bank", Daily("Kontoauszug"));
    const auto bank = Snapshot().at("Bank");

    TaskValues values = Daily("Kontrolle");
    values.TypeMulti = RepeatKind::Weekly;
    values.MultiDay = 3;  // Thursday
    const SaveResult result = SaveTask("Zahnarzt", "Arzt", values, now);

    EXPECT_EQ(result.outcome, SaveOutcome::Saved);
    EXPECT_EQ(result.nextExec, Wall(2026, 3, 5, 10, 0));
    const StoreSnapshot after = Snapshot();
    EXPECT_EQ(after.count("Arzt"), 0u);
    EXPECT_EQ(after.at("Bank"), bank);
    EXPECT_EQ(Read("Zahnarzt"), values);
    EXPECT_EQ(Stored("Zahnarzt", TaskRecord::NextExec), result.nextExec);
    EXPECT_EQ(Stored("Zahnarzt", TaskRecord::LastExec), Wall(2026, 3, 1, 10, 0));
    EXPECT_EQ(result.lastExec, Wall(2026, 3, 1, 10, 0));

    // The edited task may have gone meanwhile (a one-time task deleted after firing): the save
    // then stores the task anew and touches no other.
    EXPECT_EQ(SaveTask("Post", "Weg", values, now).outcome, SaveOutcome::Saved);
    EXPECT_EQ(Snapshot().size(), 3u);
}

TEST_F(TaskStoreTest, SavingUnderItsOwnTitleRewritesTheKeyAndKeepsTheLastRun)
{
    StoreFiredTask("Arzt", Daily("Rezept"));
    ASSERT_TRUE(Stored("Arzt", TaskRecord::LastExec).has_value());

    const SaveResult result = SaveTask("Arzt", "Arzt", Daily("Rezept"), now);

    EXPECT_EQ(result.outcome, SaveOutcome::Saved);
    EXPECT_EQ(Stored("Arzt", TaskRecord::LastExec), Wall(2026, 3, 1, 10, 0));
    EXPECT_EQ(Stored("Arzt", TaskRecord::NextExec), Wall(2026, 3, 3, 10, 0));
    EXPECT_EQ(Snapshot().at("Arzt").size(), 18u);

    // A last run that cannot be read is no history to keep, and does not stop the save.
    {
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(keys::TaskKey("Arzt"), false));
        store.WriteInteger(TaskRecord::LastExec, 7);
    }
    EXPECT_EQ(SaveTask("Arzt", "Arzt", Daily("Rezept"), now).outcome, SaveOutcome::Saved);
    EXPECT_EQ(Snapshot().at("Arzt").size(), 17u);
}

TEST_F(TaskStoreTest, TheLastDayAndTheThirtyFirstKeepTheirCodes)
{
    struct Case {
        std::int32_t code;
        TDateTime next;  // seen on 10 February 2026
    };
    const Case cases[] = {
        {MonthlyOnLastDay, Wall(2026, 2, 28, 10, 0)},  // "Letzten"
        {30, Wall(2026, 3, 31, 10, 0)},                // "31.": February has none
    };
    for (const auto& c : cases) {
        TaskValues values = Daily("Miete");
        values.TypeMulti = RepeatKind::Monthly;
        values.MultiMonthly = c.code;
        EXPECT_EQ(SaveTask("Miete", "Miete", values, Wall(2026, 2, 10, 9, 0)).nextExec, c.next) << c.code;
        EXPECT_EQ(Read("Miete").MultiMonthly, c.code);
    }
}

TEST_F(TaskStoreTest, AnInterruptedSaveLeavesTheOldTaskWhole)
{
    StoreFiredTask("Arzt", Daily("Rezept"));
    const StoreSnapshot before = Snapshot();

    // Refused in the middle: the old key is already deleted and the new one half written when
    // a value beyond the store's limits comes.
    TaskValues tooBig = Daily("Kontrolle");
    tooBig.Soundfile = std::string(StoreLimits::ValueSize + 1, 'x');
    EXPECT_THROW(SaveTask("Zahnarzt", "Arzt", tooBig, now), StoreLimitError);
    EXPECT_EQ(Snapshot(), before);

    // Refused at the start: another program holds the write lock.
    RegistryStore::UseBusyTimeout(50);
    {
        StoreWriteLock lock(folder / "registry.db");
        EXPECT_THROW(SaveTask("Zahnarzt", "Arzt", Daily("Kontrolle"), now), StoreWriteError);
    }
    EXPECT_EQ(Snapshot(), before);

    // And the same save goes through once the store takes writes again.
    EXPECT_EQ(SaveTask("Zahnarzt", "Arzt", Daily("Kontrolle"), now).outcome, SaveOutcome::Saved);
}

TEST_F(TaskStoreTest, TwoWritersCannotBothTakeOneTitle)
{
    // Slow writes keep the first save open while the second one checks the title.
    RegistryStore::SlowWritesForTesting(2);
    SaveOutcome outcomes[2] = {};
    std::thread writers[2];
    for (int i = 0; i < 2; ++i)
        writers[i] = std::thread([&, i] { outcomes[i] = SaveTask("Arzt", "", Daily(std::to_string(i)), now).outcome; });
    for (auto& writer : writers)
        writer.join();

    EXPECT_NE(outcomes[0], outcomes[1]);
    const StoreSnapshot after = Snapshot();
    ASSERT_EQ(after.size(), 1u);
    const int winner = outcomes[0] == SaveOutcome::Saved ? 0 : 1;
    EXPECT_EQ(after.at("Arzt").at("Text"), std::to_string(winner));
}

TEST_F(TaskStoreTest, ASaveKilledAtAnyMomentLeavesTheOldTaskOrTheNewOne)
{
    // The parent never uses a round's file on its own thread, so no child inherits a connection
    // to it across the fork; it looks through threads of its own instead.
    const auto inThread = [](auto work) { std::thread(work).join(); };
    constexpr int SlowMs = 3;  // 17 writes: a save takes about 50 ms, more on a slow or busy machine
    constexpr int Rounds = 12;
    // One whole save, timed, so that the kills spread from before its transaction to after it.
    RegistryStore::UseDatabase(folder / "timed.db");
    inThread([&] { StoreFiredTask("Arzt", Daily("Rezept")); });
    const auto started = std::chrono::steady_clock::now();
    const pid_t timed = fork();
    ASSERT_NE(timed, -1);
    if (timed == 0) {
        RegistryStore::SlowWritesForTesting(SlowMs);
        try {
            SaveTask("Zahnarzt", "Arzt", Daily("neu"), 46000);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int timedStatus = 0;
    ASSERT_EQ(waitpid(timed, &timedStatus, 0), timed);
    ASSERT_TRUE(WIFEXITED(timedStatus) && WEXITSTATUS(timedStatus) == 0);
    const auto saveTook = std::chrono::steady_clock::now() - started;
    const auto step = saveTook * 13 / 10 / (Rounds - 1);

    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < Rounds; ++round) {
        const std::string name = "round" + std::to_string(round) + ".db";
        RegistryStore::UseDatabase(folder / name);
        StoreSnapshot old;
        inThread([&] {
            StoreFiredTask("Arzt", Daily("Rezept"));
            old = Snapshot();
        });

        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            RegistryStore::SlowWritesForTesting(SlowMs);
            try {
                SaveTask("Zahnarzt", "Arzt", Daily("neu"), 46000);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        // From before the transaction begins to after it has ended.
        std::this_thread::sleep_for(step * round);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "round " << round;

        StoreSnapshot after;
        inThread([&] { after = Snapshot(); });
        if (after.count("Zahnarzt")) {
            ++sawNew;
            EXPECT_EQ(after.size(), 1u) << "round " << round;
            EXPECT_EQ(after["Zahnarzt"].size(), 18u) << "round " << round << ": every value and the last run";
            EXPECT_EQ(after["Zahnarzt"]["Text"], "neu") << "round " << round;
        } else {
            ++sawOld;
            EXPECT_EQ(after, old) << "round " << round;
        }
    }
    // Killed both before the commit and after it, or the rounds proved nothing.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

// As its reminder closes, only a one-time task that has fired and asks to go is deleted: the
// user may have edited it meanwhile, into a repeating one, one due again, or one that stays.
TEST_F(TaskStoreTest, AReminderDeletesOnlyAFinishedOneTimeTaskThatAsksToGo)
{
    struct Case {
        const char* what;
        std::int32_t type;
        std::optional<bool> singleDelete;
        TDateTime nextExec;
        bool deleted;
    };
    const Case cases[] = {
        {"fired and asking to go", 0, true, 0, true},
        {"keeps itself", 0, false, 0, false},
        {"older than the delete box", 0, std::nullopt, 0, false},
        {"due again", 0, true, Wall(2026, 3, 9, 10, 0), false},
        {"repeating now", 1, true, 0, false},
    };
    for (const Case& c : cases) {
        TaskRecord task;
        task.type = c.type;
        if (c.singleDelete)
            task.singleDelete = *c.singleDelete;
        task.nextExec = c.nextExec;
        ASSERT_TRUE(task.Write("Arzt"));
        EXPECT_EQ(DeleteFinishedTask("Arzt"), c.deleted) << c.what;
        EXPECT_EQ(TaskRecord::Read("Arzt").has_value(), !c.deleted) << c.what;
        TaskRecord::Delete("Arzt");
    }
    EXPECT_FALSE(DeleteFinishedTask("Arzt")) << "a task gone meanwhile";

    // A value that is there but broken is told, not taken for "no".
    TaskRecord broken;
    broken.type = 0;
    broken.nextExec = 0;
    ASSERT_TRUE(broken.Write("Arzt"));
    RegistryStore store;
    ASSERT_TRUE(store.OpenKey(keys::TaskKey("Arzt"), false));
    store.WriteString(TaskRecord::SingleDelete, "ja");
    EXPECT_THROW(DeleteFinishedTask("Arzt"), StoreError);
    EXPECT_TRUE(TaskRecord::Read("Arzt").has_value());
}

// A snooze moves the task's next run and nothing else; a task deleted meanwhile stays deleted.
TEST_F(TaskStoreTest, ASnoozeMovesOnlyTheNextRunOfATaskThatIsStillThere)
{
    StoreFiredTask("Arzt", Daily("Rezept"));
    const StoreSnapshot before = Snapshot();
    ASSERT_TRUE(SnoozeTask("Arzt", Wall(2026, 3, 2, 10, 5)));
    EXPECT_EQ(Stored("Arzt", TaskRecord::NextExec), Wall(2026, 3, 2, 10, 5));
    StoreSnapshot after = Snapshot();
    after["Arzt"].erase("NextExec");
    StoreSnapshot expected = before;
    expected["Arzt"].erase("NextExec");
    EXPECT_EQ(after, expected);

    EXPECT_FALSE(SnoozeTask("Weg", Wall(2026, 3, 2, 10, 5)));
    EXPECT_EQ(Snapshot().count("Weg"), 0u);
}
