#pragma once

// The real main window with a clock of the test's own that is set forward or back, as after a
// suspend or when someone sets the clock by hand: its tasks of every kind and its countdown, and
// what each of them does. The clock-jump test asserts what it finds; the clock-table program
// prints it.

#include "controls/MyCheckBox.h"
#include "controls/MyImgButton.h"
#include "controls/MyTimer.h"
#include "core/Countdown.h"
#include "core/NextExec.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "core/TaskTimes.h"
#include "platform/Folders.h"
#include "shell/PanelSingle.h"
#include "shell/TaskScheduler.h"
#include "shell/UnitMain.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FreshUserFolders.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Moments.h"
#include "tests/support/ScheduleValues.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMap>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <memory>
#include <optional>
#include <vector>

namespace horalux::test {

// A wall clock that the test sets; between settings it runs on in real time.
class SettableClock {
public:
    void Set(RealMs real)
    {
        base_ = real;
        since_.start();
    }
    Moment Read() const { return MomentAt(base_ + since_.elapsed()); }

private:
    RealMs base_ = 0;
    QElapsedTimer since_;
};

// The reminder windows the main window asks for, by whom: a task's title, or "Countdown". The
// tests point the window at a folder without a reminder program, so nothing starts; the attempt
// is what counts.
class ReminderRequests {
public:
    ReminderRequests()
    {
        QLoggingCategory::setFilterRules("horalux.alerts.debug=true");
        active_ = this;
        previous_ = qInstallMessageHandler(&ReminderRequests::Handle);
    }
    ~ReminderRequests()
    {
        qInstallMessageHandler(previous_);
        active_ = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }
    ReminderRequests(const ReminderRequests&) = delete;
    ReminderRequests& operator=(const ReminderRequests&) = delete;

    int Count(const QString& who) const { return counts_.value(who); }

private:
    // "reminder could not be started: "/task=\"Title\""" or "... "/single"".
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (active_ && context.category && qstrcmp(context.category, "horalux.alerts") == 0 &&
            message.startsWith("reminder")) {
            QString who = "Countdown";
            if (const qsizetype at = message.indexOf("/task="); at >= 0)
                who = message.mid(at + 6).remove('\\').remove('"');
            ++active_->counts_[who];
            return;
        }
        if (active_ && active_->previous_)
            active_->previous_(type, context, message);
    }

    static inline ReminderRequests* active_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    QMap<QString, int> counts_;
};

enum class TaskKind { Once, Daily, Weekly, WeekdayRange, Monthly, Yearly };

inline const char* KindName(TaskKind kind)
{
    switch (kind) {
    case TaskKind::Once: return "one-time";
    case TaskKind::Daily: return "daily";
    case TaskKind::Weekly: return "weekly (Monday)";
    case TaskKind::WeekdayRange: return "weekdays Mon-Fri";
    case TaskKind::Monthly: return "monthly (14th)";
    case TaskKind::Yearly: return "yearly (14 Dec)";
    }
    return "?";
}

// The day of the jumps: Monday 14 December 2026, which every kind of task below has as its day.
inline constexpr CivilDate JumpDay{2026, 12, 14};

struct TaskSpec {
    QString title;
    TaskKind kind;
    bool fetch;
    int hour;
    int minute;
};

// Every kind at 10:00, with and without "Fetch", a daily task at 10:30 and one at 14:00.
inline std::vector<TaskSpec> JumpTasks()
{
    std::vector<TaskSpec> tasks;
    const std::pair<TaskKind, const char*> kinds[] = {
        {TaskKind::Once, "Once"},       {TaskKind::Daily, "Daily"},     {TaskKind::Weekly, "Weekly"},
        {TaskKind::WeekdayRange, "Range"}, {TaskKind::Monthly, "Monthly"}, {TaskKind::Yearly, "Yearly"}};
    for (const auto& [kind, name] : kinds)
        for (const bool fetch : {true, false})
            tasks.push_back({QString("%1 %2").arg(name, fetch ? "fetch" : "skip"), kind, fetch, 10, 0});
    tasks.push_back({"Half past", TaskKind::Daily, false, 10, 30});
    tasks.push_back({"Afternoon", TaskKind::Daily, false, 14, 0});
    return tasks;
}

inline TaskSchedule ScheduleOf(const TaskSpec& spec)
{
    TaskSchedule schedule;
    const TDateTime time = EncodeTime({spec.hour, spec.minute, 0, 0});
    if (spec.kind == TaskKind::Once) {
        schedule.SingleDate = EncodeDate(JumpDay);
        schedule.SingleTime = time;
        return schedule;
    }
    schedule.Type = 1;
    schedule.MultiTime = time;
    switch (spec.kind) {
    case TaskKind::Daily: schedule.TypeMulti = RepeatKind::Daily; break;
    case TaskKind::Weekly: schedule.TypeMulti = RepeatKind::Weekly; schedule.MultiDay = 0; break;
    case TaskKind::WeekdayRange:
        schedule.TypeMulti = RepeatKind::WeekdayRange;
        schedule.MultiDays1 = 0;
        schedule.MultiDays2 = 4;
        break;
    case TaskKind::Monthly: schedule.TypeMulti = RepeatKind::Monthly; schedule.MultiMonthly = 13; break;
    case TaskKind::Yearly: schedule.TypeMulti = RepeatKind::Yearly; schedule.MultiYearly = EncodeDate({2020, 12, 14}); break;
    case TaskKind::Once: break;
    }
    return schedule;
}

// Stores a task as the wizard does, its "NextExec" the next moment after `now`.
inline void StoreTask(const TaskSpec& spec, TDateTime now)
{
    const TaskSchedule s = ScheduleOf(spec);
    RegistryStore store;
    store.OpenKey(keys::TaskKey(spec.title.toStdString()), true);
    store.WriteString(TaskRecord::Text, "");
    store.WriteBool(TaskRecord::Fetch, spec.fetch);
    store.WriteBool(TaskRecord::Visual, true);
    store.WriteBool(TaskRecord::Acustic, false);
    WriteScheduleValues(store, s, now);
}

struct CountdownSpec {
    SingleType type;
    bool fetch;
    int minutes;  // for SingleType::Minutes
    int hour;     // for SingleType::TimeOfDay
    int minute;
};

inline QString CountdownName(const CountdownSpec& c)
{
    return c.type == SingleType::Minutes ? QString("countdown in %1 min").arg(c.minutes)
                                         : QString("countdown at %1:%2").arg(c.hour, 2, 10, QChar('0')).arg(c.minute, 2, 10, QChar('0'));
}

// One line of the clock table.
struct ClockRow {
    QString what;
    bool fetch = false;
    int fired = 0;
    std::optional<TDateTime> lastExec;  // a task's; none when it never fired
    TDateTime next = 0;                 // a task's "NextExec", the countdown's "Exec": 0 = over
    bool gone = false;                  // the task's key is gone
};

// One run: fresh user folders, the tasks of JumpTasks stored at `start`, the real main window on
// the settable clock, and a countdown started at `start`.
class ClockJumpRun {
public:
    ClockJumpRun(RealMs start, const CountdownSpec& countdown) : countdown_(countdown)
    {
        clock_.Set(start);
        const TDateTime now = clock_.Read().local;
        {
            RegistryStore store;
            store.OpenKey(keys::Root, true);
            store.WriteBool(AppSettings::CheckUpdate, false);
            store.WriteString(AppSettings::Language, "deutsch");
        }
        for (const TaskSpec& task : JumpTasks())
            StoreTask(task, now);

        form_ = new TFormMain(false, Folders::RuntimeFolder());
        form_->FormCreate("");
        // No reminder program in this folder: the window asks for reminders, nothing starts.
        form_->AppDir = noPrograms_.path() + "/";
        form_->Scheduler().Now = [this] { return clock_.Read(); };
        // The timers' handlers as the window sets them, counted, so a run knows when ticks have come.
        form_->Scheduler().MyTimer32Multi->SetOnTimer([this](TMyTimer32*) {
            ++taskTicks_;
            form_->RunGuarded([this] { form_->Scheduler().MyTimer32MultiTimer(); });
        });
        Panel()->MyTimer32Single->SetOnTimer([this](TMyTimer32*) {
            ++countdownTicks_;
            form_->RunGuarded([this] { Panel()->MyTimer32SingleTimer(); });
        });
        form_->Scheduler().ComputeMultiExec();

        TPanelSingle* panel = Panel();
        panel->MyCheckBoxSingleVisual->SetChecked(true);
        panel->MyCheckBoxSingleAcustic->SetChecked(false);
        panel->MyCheckBoxSingleFetch->SetChecked(countdown.fetch);
        if (countdown.type == SingleType::Minutes)
            panel->RzSpinnerSingleMinutes->setValue(countdown.minutes);
        else
            panel->RzDateTimeEditSingleTime->setTime(QTime(countdown.hour, countdown.minute));
        QTest::mouseClick(panel->MyImgButtonSingleStart, Qt::LeftButton);
    }

    ~ClockJumpRun() { CloseFormAndMessages(form_); }

    ClockJumpRun(const ClockJumpRun&) = delete;
    ClockJumpRun& operator=(const ClockJumpRun&) = delete;

    // Sets the clock. When the monotonic clock went on with it (the process was stopped, not the
    // machine), the timers' deadlines have passed and both handlers run at once; when it stood
    // still (a suspend, a clock set by hand), the next ticks come when they would have anyway.
    void Jump(RealMs to, bool monotonicFollows, int ticks = 2)
    {
        clock_.Set(to);
        if (monotonicFollows) {
            form_->RunGuarded([this] { form_->Scheduler().MyTimer32MultiTimer(); });
            if (Panel()->MyTimer32Single->Enabled())
                form_->RunGuarded([this] { Panel()->MyTimer32SingleTimer(); });
        }
        Settle(ticks);
    }

    // Sets the clock to a moment before which nothing is due, without waiting for a tick.
    void Set(RealMs to) { clock_.Set(to); }

    // Lets the clock run in real time until it shows `until`, and the timers tick after it.
    void RunUntil(TDateTime until, int ticks = 2)
    {
        SpinUntil([this, until] { return clock_.Read().local >= until; }, 20000);
        Settle(ticks);
    }

    std::vector<ClockRow> Rows() const
    {
        std::vector<ClockRow> rows;
        for (const TaskSpec& task : JumpTasks()) {
            ClockRow row;
            row.what = task.title + " (" + KindName(task.kind) +
                       QString(" %1:%2)").arg(task.hour, 2, 10, QChar('0')).arg(task.minute, 2, 10, QChar('0'));
            row.fetch = task.fetch;
            row.fired = requests_.Count(task.title);
            if (const auto times = ReadTaskTimes(task.title.toStdString())) {
                row.lastExec = times->lastExec;
                row.next = times->nextExec;
            } else {
                row.gone = true;
            }
            rows.push_back(row);
        }
        rows.push_back(CountdownRow());
        return rows;
    }

    ClockRow CountdownRow() const
    {
        ClockRow row;
        row.what = CountdownName(countdown_);
        row.fetch = countdown_.fetch;
        row.fired = requests_.Count("Countdown");
        RegistryStore store;
        if (store.OpenKeyReadOnly(keys::Single) && store.ValueExists(SingleTaskRecord::Exec))
            row.next = store.ReadDateTime(SingleTaskRecord::Exec);
        return row;
    }

    TPanelSingle* Panel() const { return form_->RzPanelSingle; }
    TFormMain* Form() const { return form_; }

private:
    // Until each running timer has ticked `ticks` times more: with two, whatever the clock's new
    // reading causes has happened, and anything that would go off a second time has had its chance.
    void Settle(int ticks)
    {
        const int tasks = taskTicks_, countdown = countdownTicks_;
        SpinUntil(
            [&] {
                return (taskTicks_ >= tasks + ticks || !form_->Scheduler().MyTimer32Multi->Enabled()) &&
                       (countdownTicks_ >= countdown + ticks || !Panel()->MyTimer32Single->Enabled());
            },
            20000);
    }

    FreshUserFolders folders_;
    QTemporaryDir noPrograms_;
    ReminderRequests requests_;
    SettableClock clock_;
    CountdownSpec countdown_;
    TFormMain* form_ = nullptr;
    int taskTicks_ = 0;
    int countdownTicks_ = 0;
};

// Berlin time on the jump day as a real moment, e.g. BerlinAt(10, 0) = 09:00 UTC (no summer time in December).
inline RealMs BerlinAt(int hour, int minute, int second = 0, int ms = 0)
{
    return Utc(JumpDay.year, JumpDay.month, JumpDay.day, hour - 1, minute, second) + ms;
}

inline TDateTime Local(int hour, int minute, int second = 0, int ms = 0)
{
    return EncodeDateTime({JumpDay, {hour, minute, second, ms}});
}

// The jumps of the clock table.
enum class Jump { ForwardMonotonicFollows, ForwardMonotonicStill, BackOneHour };

inline const char* JumpName(Jump jump)
{
    switch (jump) {
    case Jump::ForwardMonotonicFollows: return "forward 3 h, 09:30 -> 12:30, monotonic clock went on too";
    case Jump::ForwardMonotonicStill: return "forward 3 h, 09:30 -> 12:30, monotonic clock stood still (suspend, set by hand)";
    case Jump::BackOneHour: return "back 1 h at 10:00:01.5, then the clock runs through 10:00 and 10:30 again";
    }
    return "?";
}

// The countdowns each jump is tried with, one run each.
inline std::vector<CountdownSpec> JumpCountdowns(Jump jump)
{
    if (jump == Jump::BackOneHour)
        // Started at 09:59:00: two due at 10:00, before the jump, two at 10:30, after it.
        return {{SingleType::Minutes, true, 1, 0, 0},
                {SingleType::TimeOfDay, true, 0, 10, 0},
                {SingleType::Minutes, false, 31, 0, 0},
                {SingleType::TimeOfDay, false, 0, 10, 30}};
    // Started at 09:30, due at 10:00, which the jump passes.
    return {{SingleType::Minutes, true, 30, 0, 0},
            {SingleType::Minutes, false, 30, 0, 0},
            {SingleType::TimeOfDay, true, 0, 10, 0},
            {SingleType::TimeOfDay, false, 0, 10, 0}};
}

// One run of a jump with one of its countdowns; the caller holds the time zone Europe/Berlin.
inline std::vector<ClockRow> RunJump(Jump jump, const CountdownSpec& countdown)
{
    if (jump == Jump::BackOneHour) {
        ClockJumpRun run(BerlinAt(9, 59, 0), countdown);
        run.Set(BerlinAt(9, 59, 59));  // nothing is due in between
        run.RunUntil(Local(10, 0, 1, 500));
        run.Jump(BerlinAt(9, 0, 1, 500), false, 1);
        run.Set(BerlinAt(9, 59, 59));
        run.RunUntil(Local(10, 0, 1), 1);
        run.Set(BerlinAt(10, 29, 59));
        run.RunUntil(Local(10, 30, 1));
        return run.Rows();
    }
    ClockJumpRun run(BerlinAt(9, 30), countdown);
    run.Jump(BerlinAt(12, 30), jump == Jump::ForwardMonotonicFollows);
    return run.Rows();
}

}  // namespace horalux::test
