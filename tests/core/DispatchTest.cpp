/*
 * Tests the task dispatch: the catch-up rule, lateness in whole seconds, the search for the
 * earliest "NextExec", and ScanDueTasks firing, rescheduling, deleting and reporting tasks.
 * DispatchScanTest writes tasks into a fresh database with WriteTask, scans with a
 * RecordedActions, and uses RunTicks to imitate the window's once-a-second timer, which scans once
 * the wall clock reaches the earliest moment and retries PendingWrites every RetrySeconds.
 * LeftOutTasks remembers the titles already reported, so each fault is reported once until
 * Readmit. Store refusals come from StoreWriteLock, and clock changes from ScopedTimeZone.
 */
#include "core/Dispatch.h"
#include "core/RegistryStore.h"
#include "core/ReminderParameters.h"
#include "core/StoreKeys.h"
#include "tests/support/Moments.h"
#include "tests/support/RenameTaskBySqlite.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/StoreWriteLock.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace horalux;

namespace {

// A wall-clock moment on the fixed test day.
TDateTime At(int hour, int minute, int second, int ms)
{
    return EncodeDateTime({{2026, 12, 13}, {hour, minute, second, ms}});
}

// The clock reading at a wall-clock time that the clock shows once.
Moment Reading(TDateTime local)
{
    // Takes the first of the real instants PassesOf gives for this wall time.
    return {PassesOf(local).first, local};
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
    // A task is not due without NextExec, with NextExec 0, or a millisecond ahead. Up to 1.999 s
    // late it fires; from 2.000 s, or three days late, it fires only with Fetch and is otherwise
    // passed over. The single countdown's limit is one second.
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
        EXPECT_EQ(DecideDue(c.hasNextExec, c.nextExec, c.fetch, Reading(c.now)), c.expected) << c.what;
}

TEST(Dispatch, LatenessCountsWholeSecondsOfWholeMilliseconds)
{
    const TDateTime due = At(10, 0, 0, 0);
    // Whole milliseconds are truncated to whole seconds: 1999 ms late is 1 second.
    EXPECT_EQ(LatenessSeconds(due, Reading(At(10, 0, 1, 999))), 1);
    EXPECT_EQ(LatenessSeconds(due, Reading(At(10, 0, 2, 0))), 2);
    EXPECT_EQ(LatenessSeconds(due, Reading(At(10, 10, 0, 0))), 600);
}

TEST(Dispatch, TheEarliestMomentSkipsUnscheduledAndReportsBrokenTasks)
{
    TempFolder folder;
    RegistryStore::UseDatabase(folder / "registry.db");
    // With no Tasks key the earliest moment is 0, which stands for nothing scheduled.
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
    // An integer where a date-time belongs: the search reports it under the value name "NextExec"
    // and leaves it out.
    store.WriteInteger(TaskRecord::NextExec, 5);
    store.CloseKey();

    const EarliestResult result = FindEarliestNextExec();
    // The overdue 08:00 wins; NextExec 0 and a key without NextExec are skipped without a fault.
    EXPECT_EQ(result.earliest, At(8, 0, 0, 0));
    ASSERT_EQ(result.faults.size(), 1u);
    EXPECT_EQ(result.faults[0].title, "Broken");
    EXPECT_EQ(result.faults[0].error.value(), "NextExec");
}

namespace {

// Records what the dispatch asks of the window.
struct RecordedActions : DispatchActions {
    std::vector<std::string> sounds, launches, refreshed, faults, unsaved;
    void PlayAlarmSound(const std::string& soundfile) override { sounds.push_back(soundfile); }
    void LaunchReminder(const std::string& parameters) override { launches.push_back(parameters); }
    // Logged in the same list as LaunchReminder, so `launches` holds every window asked for,
    // written first or not.
    void LaunchReminderOnceWritten(const std::string& parameters) override { launches.push_back(parameters); }
    void RefreshTaskView(const std::string& title) override { refreshed.push_back(title); }
    void ReportUnreadable(const std::string& title, const std::exception& error) override
    {
        faults.push_back(title + ": " + error.what());
    }
    void ReportUnsaved(const StoreWriteError& refusal) override { unsaved.push_back(refusal.what()); }
};

struct TaskSetup {
    bool repeating = true;  // daily at 10:00, or one-time at the NextExec moment
    bool fetch = false;
    bool visual = true;
    bool acustic = true;
    bool singleDelete = false;
    // nullptr leaves "Soundfile" unwritten (see WriteTask).
    const char* soundfile = "Alarm2";
};

class DispatchScanTest : public ::testing::Test {
protected:
    void SetUp() override { RegistryStore::UseDatabase(folder / "registry.db"); }

    // A task as the wizard writes it, due at `nextExec`.
    void WriteTask(const std::string& title, TDateTime nextExec, const TaskSetup& v = {})
    {
        TaskRecord task;
        task.text = "Text of " + title;
        task.fetch = v.fetch;
        task.visual = v.visual;
        task.acustic = v.acustic;
        if (v.soundfile)
            task.soundfile = std::string(v.soundfile);
        // Type 1 runs daily at MultiTime, type 0 once at SingleDate plus SingleTime.
        task.type = v.repeating ? 1 : 0;
        task.typeMulti = 0;
        // Splits `nextExec` into its day and its fraction; floor gives the day only for moments on
        // or after day 0.
        task.singleDate = std::floor(nextExec);
        task.singleTime = nextExec - std::floor(nextExec);
        task.singleDelete = v.singleDelete;
        // 10:00 daily, so a daily task due today at 10:00 moves on to `tomorrow`.
        task.multiTime = EncodeTime({10, 0, 0, 0});
        task.nextExec = nextExec;
        ASSERT_TRUE(task.Write(title));
    }

    static bool Exists(const std::string& title) { return RegistryStore{}.KeyExists(keys::TaskKey(title)); }

    // `missing` (-1 by default) tells a value that is absent from one that holds 0.
    static TDateTime Read(const std::string& title, std::string_view name, TDateTime missing = -1)
    {
        RegistryStore store;
        if (!store.OpenKeyReadOnly(keys::TaskKey(title)) || !store.ValueExists(name))
            return missing;
        return store.ReadDateTime(name);
    }

    void Scan(TDateTime now) { ScanDueTasks(Reading(now), actions, pending, leftOut); }

    // The earliest moment as the window seeks it: a task whose "NextExec" cannot be read is
    // reported once and left out.
    TDateTime Earliest()
    {
        const EarliestResult result = FindEarliestNextExec(pending, leftOut);
        for (const TaskFault& fault : result.faults) {
            // LeaveOut returns true only when the title is not yet held, in any letter case, so a
            // fault found on every search is reported once.
            if (leftOut.LeaveOut(fault.title))
                actions.faults.push_back(fault.title + ": " + fault.error.what());
        }
        return result.earliest;
    }

    // The task tick as the window runs it, once a second from `from` until before `to`: a scan
    // whenever the wall clock has reached the earliest moment, and what waits written again every
    // few seconds. Returns the real moments of the sounds.
    std::vector<RealMs> RunTicks(RealMs from, RealMs to)
    {
        std::vector<RealMs> sounded;
        TDateTime earliest = Earliest();
        for (RealMs t = from; t < to; t += 1000) {
            // Retries only on ticks a whole number of RetrySeconds after `from`, the first tick
            // included, and seeks the earliest moment again once a retry lands, since it wrote new
            // NextExec values.
            if (!pending.Empty() && (t - from) % (PendingWrites::RetrySeconds * 1000) == 0 && pending.Retry())
                earliest = Earliest();
            const Moment now = MomentAt(t);
            // Scans only once the local wall clock reaches the earliest moment; 0 means nothing is
            // scheduled.
            if (earliest == 0 || now.local < earliest)
                continue;
            const std::size_t before = actions.sounds.size();
            ScanDueTasks(now, actions, pending, leftOut);
            // A tick counts as sounding if any task played a sound during its scan.
            if (actions.sounds.size() > before)
                sounded.push_back(t);
            earliest = Earliest();
        }
        return sounded;
    }

    TempFolder folder;
    RecordedActions actions;
    PendingWrites pending;
    LeftOutTasks leftOut;
    const TDateTime due = At(10, 0, 0, 0);
    const TDateTime tomorrow = EncodeDateTime({{2026, 12, 14}, {10, 0, 0, 0}});
};

}  // namespace

// The schedule names a task as the store does, whatever the letter case and the alphabet: a
// task left out or waiting for the store stays so under any spelling of its title.
TEST(Dispatch, TitlesAreHeldWithoutRegardToLetterCase)
{
    LeftOutTasks leftOut;
    // The upper-case spelling of the same title is already held, while a title without the umlaut
    // is another title.
    EXPECT_TRUE(leftOut.LeaveOut("Ärger"));
    EXPECT_FALSE(leftOut.LeaveOut("ÄRGER"));
    EXPECT_TRUE(leftOut.Holds("ärger"));
    EXPECT_FALSE(leftOut.Holds("Arger"));
    leftOut.Readmit("äRGER");
    EXPECT_FALSE(leftOut.Holds("Ärger"));

    PendingWrites pending;
    // The write throws a busy refusal, so it is kept as pending under its title, which the
    // lower-case Cyrillic spelling then matches.
    ASSERT_TRUE(pending.Write("Почта", [] { throw StoreWriteError(StoreFault::Busy, "locked"); }).has_value());
    EXPECT_TRUE(pending.Holds("пОЧТА"));
}

TEST_F(DispatchScanTest, OnTimeTaskFiresAndMovesToItsNextRun)
{
    WriteTask("Arzt", due);
    // 700 ms late is on time: it fires, NextExec moves to tomorrow 10:00, LastExec takes the
    // scan's reading, and the task view is refreshed.
    const TDateTime now = At(10, 0, 0, 700);
    Scan(now);
    EXPECT_EQ(actions.sounds, std::vector<std::string>{"Alarm2"});
    EXPECT_EQ(actions.launches, std::vector<std::string>{"/task=\"Arzt\""});
    EXPECT_EQ(Read("Arzt", TaskRecord::NextExec), tomorrow);
    EXPECT_EQ(Read("Arzt", TaskRecord::LastExec), now);
    EXPECT_EQ(actions.refreshed, std::vector<std::string>{"Arzt"});
}

TEST_F(DispatchScanTest, AFiringKilledBetweenItsTwoWritesLeavesTheTaskAsItWas)
{
    // Only threads of the parent touch this file, so the child inherits no connection to it.
    RegistryStore::UseDatabase(folder / "killed.db");
    std::thread([&] { WriteTask("Arzt", due); }).join();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // With writes slowed, the kill at 0.6 s falls after the NextExec write and before the
        // LastExec write.
        RegistryStore::SlowWritesForTesting(400);  // NextExec written after 0.4 s, LastExec after 0.8 s
        try {
            SaveSchedule({"Arzt", due, tomorrow, At(10, 0, 0, 700), false});
        } catch (...) {
            // _exit skips atexit handlers and static destructors, so the child does not run the
            // test framework's teardown.
            _exit(1);
        }
        _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    TDateTime next = 0, last = 0;
    std::thread([&] {
        next = Read("Arzt", TaskRecord::NextExec);
        last = Read("Arzt", TaskRecord::LastExec);
    }).join();
    // Neither value changed, so the two writes land together or not at all.
    EXPECT_EQ(next, due);
    EXPECT_EQ(last, -1);
}

TEST_F(DispatchScanTest, ALateTaskIsCaughtUpOnlyWithFetch)
{
    WriteTask("Fetch", due, {.fetch = true});
    WriteTask("NoFetch", due, {.fetch = false});
    // Ten minutes late: only the Fetch task fires. The other is passed over, so its NextExec still
    // moves on but it gets no LastExec.
    const TDateTime now = At(10, 10, 0, 0);  // the program started ten minutes late
    Scan(now);
    EXPECT_EQ(actions.launches, std::vector<std::string>{"/task=\"Fetch\""});
    EXPECT_EQ(actions.sounds.size(), 1u);
    EXPECT_EQ(Read("Fetch", TaskRecord::LastExec), now);
    EXPECT_EQ(Read("NoFetch", TaskRecord::NextExec), tomorrow);
    EXPECT_EQ(Read("NoFetch", TaskRecord::LastExec), -1) << "a passed-over task gets no LastExec";
}

TEST_F(DispatchScanTest, ThreeMissedDaysFireOnce)
{
    WriteTask("Daily", due - 3, {.fetch = true});
    // Three days behind fires once, and NextExec jumps straight to tomorrow instead of stepping
    // through each missed day, so a scan a second later finds nothing due.
    Scan(At(10, 0, 30, 0));
    EXPECT_EQ(actions.sounds.size(), 1u);
    EXPECT_EQ(Read("Daily", TaskRecord::NextExec), tomorrow);
    actions = {};
    Scan(At(10, 0, 31, 0));
    EXPECT_TRUE(actions.sounds.empty());
}

TEST_F(DispatchScanTest, OneTimeTasksMarkedForDeletion)
{
    struct Case {
        const char* title;
        TaskSetup values;
        TDateTime now;
        bool keyStays;
    };
    // A fired one-time task with a window keeps its key with NextExec 0, while one without a
    // window is deleted. Passed over, it is deleted only when SingleDelete is set, otherwise kept
    // with NextExec 0.
    const Case cases[] = {
        {"WithWindow", {.repeating = false, .visual = true, .singleDelete = true}, At(10, 0, 1, 0), true},
        {"NoWindow", {.repeating = false, .visual = false, .singleDelete = true}, At(10, 0, 1, 0), false},
        {"PassedOverDelete", {.repeating = false, .singleDelete = true}, At(10, 5, 0, 0), false},
        {"PassedOverKeep", {.repeating = false, .singleDelete = false}, At(10, 5, 0, 0), true},
    };
    for (const Case& c : cases) {
        WriteTask(c.title, due, c.values);
        Scan(c.now);
        EXPECT_EQ(Exists(c.title), c.keyStays) << c.title;
        if (c.keyStays) {
            EXPECT_EQ(Read(c.title, TaskRecord::NextExec), 0) << c.title;
        }
        // Clears every task so the next case starts from an empty schedule.
        RegistryStore{}.DeleteKey(keys::Tasks);
    }
}

TEST_F(DispatchScanTest, TwoTasksDueInOneTickFireInStoreOrder)
{
    WriteTask("Erste", due, {.soundfile = "Phone"});
    WriteTask("Zweite", At(10, 0, 0, 600), {.soundfile = "Scream"});
    WriteTask("Morgen", tomorrow);
    // 10:00:00 and 10:00:00.600 are both due at 10:00:01.500; the expected order is the order the
    // store lists the keys, not the order of the due moments.
    Scan(At(10, 0, 1, 500));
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

TEST_F(DispatchScanTest, ABrokenTaskIsReportedOnceAndLeftOutWhileTheOthersFire)
{
    WriteTask("Gut", due);
    {
        // What a snooze leaves of a task deleted meanwhile: a key with only NextExec.
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(keys::TaskKey("Rest"), true));
        store.WriteDateTime(TaskRecord::NextExec, due);
    }
    // Sound is on but there is no "Soundfile", so this task launches without a sound.
    WriteTask("Auch gut", due, {.acustic = true, .soundfile = nullptr});
    Scan(At(10, 0, 0, 500));

    ASSERT_EQ(actions.faults.size(), 1u);
    EXPECT_NE(actions.faults[0].find("Rest"), std::string::npos);
    // The report names the task and the missing "Type" value.
    EXPECT_NE(actions.faults[0].find("Type"), std::string::npos) << actions.faults[0];
    EXPECT_EQ(Read("Rest", TaskRecord::NextExec), due) << "left as it is, for the user to mend";
    EXPECT_EQ(actions.launches.size(), 2u);
    EXPECT_EQ(actions.sounds, std::vector<std::string>{"Alarm2"}) << "no Soundfile: no sound, the rest fires";
    // The broken task is left out of the search, so the earliest moment moves on to tomorrow
    // instead of staying at a due time already reached.
    EXPECT_EQ(Earliest(), tomorrow) << "the broken task must not fire again every second";
    Scan(At(10, 0, 1, 500));
    EXPECT_EQ(actions.faults.size(), 1u);

    // Saved again by the user, it takes its turn once more.
    leftOut.Readmit("REST");
    EXPECT_EQ(Earliest(), due);
}

TEST_F(DispatchScanTest, ATaskWhoseNextExecCannotBeReadIsReportedOncePerRun)
{
    WriteTask("Gut", tomorrow);
    {
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(keys::TaskKey("Kaputt"), true));
        // A string where a date-time belongs, so NextExec cannot be read.
        store.WriteString(TaskRecord::NextExec, "morgen");
    }
    // At start, after a snooze, after "Fertig", after a deletion: four searches, one report.
    for (int search = 0; search < 4; ++search)
        EXPECT_EQ(Earliest(), tomorrow);
    ASSERT_EQ(actions.faults.size(), 1u);
    EXPECT_NE(actions.faults[0].find("Kaputt"), std::string::npos) << actions.faults[0];
    Scan(tomorrow);
    EXPECT_EQ(actions.faults.size(), 1u) << "the scan leaves it out as well";
    EXPECT_EQ(actions.launches, std::vector<std::string>{"/task=\"Gut\""});
}

TEST_F(DispatchScanTest, ATaskThatCannotBeFiredIsReportedOnceAMinuteAndTheOthersGoOn)
{
    // A title beyond what the store's key names hold, written by another program with SQLite:
    // neither its values nor a "NextExec" of 0 can be written or read through the store.
    const std::string longTitle(300, 'x');
    WriteTask("lang", due);
    ASSERT_EQ(RenameTaskBySqlite(folder / "registry.db", "lang", longTitle), "");
    WriteTask("Arzt", At(10, 0, 30, 0));

    const RealMs dueReal = Reading(due).real;
    // Ticks start 300 ms after the due moment and run for a minute, so the task due at 10:00:30
    // sounds on the tick at +30 300 ms.
    const std::vector<RealMs> sounded = RunTicks(dueReal + 300, dueReal + 60'000);
    ASSERT_EQ(actions.faults.size(), 1u);
    // The report begins with the full 300-character title.
    EXPECT_EQ(actions.faults[0].substr(0, 300), longTitle);
    EXPECT_EQ(sounded, std::vector<RealMs>{dueReal + 30'300}) << "the other task fires on time";
    EXPECT_EQ(Read("Arzt", TaskRecord::NextExec), tomorrow);
}

TEST_F(DispatchScanTest, ATaskWhoseFiringThrowsSoundsIsReportedOnceAndStartsNoWindow)
{
    // Titles the reminder's command line cannot carry; a window started for them would show and
    // act on another task, or none.
    for (const std::string& title : {std::string("Arzt\" /task=\"Bank"), std::string("Tab\tTitel"),
                                    std::string("Umlaut \xfc")}) {
        actions = {};
        // Cleared for each title, or the title left out before would not be reported again.
        leftOut = {};
        WriteTask(title, due, {.soundfile = "Phone"});
        WriteTask("Bank", due);
        Scan(At(10, 0, 0, 500));
        EXPECT_EQ(actions.launches, std::vector<std::string>{"/task=\"Bank\""}) << title;
        std::sort(actions.sounds.begin(), actions.sounds.end());
        // Both tasks sound, but only "Bank" gets a window.
        EXPECT_EQ(actions.sounds, (std::vector<std::string>{"Alarm2", "Phone"})) << "no alarm is missed: " << title;
        ASSERT_EQ(actions.faults.size(), 1u) << title;
        // The faulty task's schedule is still saved, and the next scan neither fires it nor
        // reports it again.
        EXPECT_EQ(Read(title, TaskRecord::NextExec), tomorrow) << title;
        Scan(tomorrow);
        EXPECT_EQ(actions.faults.size(), 1u) << "left out for the run: " << title;
        RegistryStore{}.DeleteKey(keys::Tasks);
    }
}

TEST_F(DispatchScanTest, AStoreThatRefusesWritesCostsOneAlarmEachAndOneReportAndCatchesUpLater)
{
    // Berlin's zone makes the wall values that MomentAt gives for the LastExec checks the same on
    // any host.
    ScopedTimeZone zone("Europe/Berlin");
    RegistryStore::UseBusyTimeout(50);
    const TDateTime later = At(10, 0, 20, 0);
    WriteTask("Arzt", due);
    WriteTask("Zahnarzt", later, {.repeating = false});
    // Due at 22:00, outside the ticked minute, and the earliest task left once the others have
    // been saved.
    WriteTask("Abends", due + 0.5);  // untouched by the refusal
    const RealMs dueReal = Reading(due).real;
    std::vector<RealMs> sounded;
    {
        StoreWriteLock lock(folder / "registry.db");
        sounded = RunTicks(dueReal + 300, dueReal + 60'000);
        EXPECT_EQ(Read("Arzt", TaskRecord::NextExec), due) << "nothing can have been written";
    }
    // Each alarm goes off on time although its next run is not saved, and only once.
    EXPECT_EQ(sounded, (std::vector<RealMs>{dueReal + 300, dueReal + 20'300}));
    EXPECT_EQ(actions.launches.size(), 2u);
    ASSERT_EQ(actions.unsaved.size(), 1u) << "one report for the whole time the store refuses";
    EXPECT_NE(actions.unsaved[0].find("database is locked"), std::string::npos) << actions.unsaved[0];
    EXPECT_TRUE(actions.faults.empty());

    // Once the lock is gone the next attempt writes what the firings were to write, and the
    // tasks go on as scheduled: no second alarm, no "NextExec" 0 for the repeating one.
    RunTicks(dueReal + 60'000, dueReal + 60'000 + PendingWrites::RetrySeconds * 1000 + 1000);
    EXPECT_TRUE(pending.Empty());
    EXPECT_EQ(Read("Arzt", TaskRecord::NextExec), tomorrow);
    EXPECT_EQ(Read("Arzt", TaskRecord::LastExec), MomentAt(dueReal + 300).local);
    // The one-time task ends with NextExec 0 and LastExec at its firing.
    EXPECT_EQ(Read("Zahnarzt", TaskRecord::NextExec), 0);
    EXPECT_EQ(Read("Zahnarzt", TaskRecord::LastExec), MomentAt(dueReal + 20'300).local);
    EXPECT_EQ(actions.sounds.size(), 2u);
    EXPECT_EQ(FindEarliestNextExec(pending).earliest, due + 0.5);
    RegistryStore::UseBusyTimeout(10'000);
}

TEST_F(DispatchScanTest, APendingChangeGivesWayToWhatAnotherProgramWroteMeanwhile)
{
    RegistryStore::UseBusyTimeout(50);
    WriteTask("Arzt", due);
    const TDateTime snoozed = At(10, 10, 0, 0);
    {
        StoreWriteLock lock(folder / "registry.db");
        // The scan fires, but its save is refused and kept as pending under "Arzt".
        Scan(At(10, 0, 0, 300));
    }
    ASSERT_TRUE(pending.Holds("arzt"));
    {
        // The reminder window snoozes the task before the main program could save it.
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(keys::TaskKey("Arzt"), false));
        store.WriteDateTime(TaskRecord::NextExec, snoozed);
    }
    // The retry counts as done, yet the snoozed value written in between stays: the pending change
    // is dropped, not forced over it.
    EXPECT_TRUE(pending.Retry());
    EXPECT_EQ(Read("Arzt", TaskRecord::NextExec), snoozed);
    RegistryStore::UseBusyTimeout(10'000);
}

TEST_F(DispatchScanTest, ADailyTaskOnTheNightsTheClocksChange)
{
    struct Case {
        const char* what;
        const char* zone;
        TDateTime moment;  // the daily task's moment on that night
        RealMs from;       // the ticks run from here for four hours
        RealMs firesAt;    // its one alarm, to the tick
    };
    const Case cases[] = {
        {"Berlin, spring: 02:30 does not exist, due at the jump and not late", "Europe/Berlin",
         EncodeDateTime({{2027, 3, 28}, {2, 30, 0, 0}}), Utc(2027, 3, 27, 23, 0), Utc(2027, 3, 28, 1, 0)},
        {"Berlin, autumn: 02:30 comes twice, fires at the first", "Europe/Berlin",
         EncodeDateTime({{2027, 10, 31}, {2, 30, 0, 0}}), Utc(2027, 10, 30, 23, 0), Utc(2027, 10, 31, 0, 30)},
        {"New York, spring", "America/New_York", EncodeDateTime({{2027, 3, 14}, {2, 30, 0, 0}}),
         Utc(2027, 3, 14, 5, 0), Utc(2027, 3, 14, 7, 0)},
        {"New York, autumn: 01:30 comes twice", "America/New_York", EncodeDateTime({{2027, 11, 7}, {1, 30, 0, 0}}),
         Utc(2027, 11, 7, 4, 0), Utc(2027, 11, 7, 5, 30)},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        actions = {};
        WriteTask("Nacht", c.moment, {.fetch = false});
        {
            RegistryStore store;
            ASSERT_TRUE(store.OpenKey(keys::TaskKey("Nacht"), false));
            // Sets the daily time to the task's own time of day, so its next run is that night's
            // time one day later.
            store.WriteTime(TaskRecord::MultiTime, EncodeTime(DecodeTime(c.moment)));
        }
        // Four hours of ticks from local midnight (the New York autumn case starts at 00:00 EDT),
        // 250 ms past each second.
        const std::vector<RealMs> sounded = RunTicks(c.from + 250, c.from + 4 * 3'600'000LL);
        ASSERT_EQ(sounded.size(), 1u) << c.what;
        // Berlin spring: 02:30 is skipped, so it fires at the jump, 01:00 UTC, and is not passed
        // over as late although Fetch is off. The autumn cases fire on the first pass, the
        // summer-time reading. New York's spring jump is at 07:00 UTC.
        EXPECT_EQ(sounded[0], c.firesAt + 250) << c.what;
        // Exactly one day later in the stored value, the same wall time tomorrow.
        EXPECT_EQ(Read("Nacht", TaskRecord::NextExec), c.moment + 1) << c.what << ": tomorrow at the same time";
        RegistryStore{}.DeleteKey(keys::Tasks);
    }
}
