// A day in the tray, faster: the real main window with many tasks of every kind on a clock that
// the driver runs at a speed factor while the event loop and the window's own timers run as they
// do. Before each moment a task is due, the clock slows to real time, so the task tick, whose
// timers count real time, can land on the moment as it does on a real day; once the window has
// dealt with the moment, the clock speeds up again.
//
// At the end it compares every alarm sound and reminder window seen with the moments the next-run
// rules give, and the tasks' "LastExec" and "NextExec" in the store with the same rules; it prints
// resident memory, open file descriptors and threads after each simulated hour, and the CPU time
// each simulated hour took. Exit 1 when a task went off other than exactly when due, or when the
// process held more descriptors, threads or resident memory (beyond a few pages) at the end than
// after the first hour. --silent stores the tasks without their sound, which tells what the sounds
// cost from what the rest of the program does.
//
// Usage (from a folder that holds it, the language files, the sounds and a `reminder`, in fresh
// user folders): day_driver [--hours H] [--tasks N] [--speed S] [--reminder-log FILE] [--silent]
// tests/bench/day.sh sets all that up.

#include "alerts/AlarmSound.h"
#include "controls/AccessibleControls.h"
#include "core/NextExec.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "core/TaskTimes.h"
#include "platform/Folders.h"
#include "shell/TaskScheduler.h"
#include "shell/UnitMain.h"
#include "tests/support/GivenUserFolders.h"
#include "tests/support/ProcessUsage.h"
#include "tests/support/ScheduleValues.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimer>


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

using namespace horalux;

namespace {

constexpr CivilDate Day{2026, 12, 14};  // a Monday
constexpr RealMs SlowBefore = 1500;     // real time runs this long before a moment ...
constexpr RealMs SlowAfter = 400;       // ... and at least this long after it
constexpr RealMs SlowAtMost = 5000;     // a moment the window does not deal with is left then
constexpr long RssNoiseKb = 256;

struct Task {
    std::string title;
    TaskSchedule schedule;
    bool fetch = false;
    bool visual = false;
    std::vector<TDateTime> expected;  // the moments it is due within the simulated time
};

// The clock the window reads: real time at the speed factor, slowed to real time around the
// moments tasks are due. Its readings never go back.
class DayClock {
public:
    DayClock(RealMs start, std::vector<RealMs> moments, double speed, const TFormMain*& form)
        : moments_(std::move(moments)), speed_(speed), form_(form), anchorSim_(start)
    {
        anchorReal_ = Steady();
    }

    RealMs Sim()
    {
        const RealMs real = Steady();
        for (;;) {
            const RealMs sim = anchorSim_ + static_cast<RealMs>((real - anchorReal_) * (slow_ ? 1.0 : speed_));
            if (next_ >= moments_.size())
                return sim;
            const RealMs moment = moments_[next_];
            if (!slow_) {
                if (sim < moment - SlowBefore)
                    return sim;
                // The fast clock reached the slow stretch at this real moment.
                anchorReal_ += static_cast<RealMs>((moment - SlowBefore - anchorSim_) / speed_);
                anchorSim_ = moment - SlowBefore;
                slow_ = true;
                continue;
            }
            const bool dealtWith =
                form_ && (form_->Scheduler().MultiExec == 0 || form_->Scheduler().MultiExec > LocalAt(moment));
            if (sim < moment + SlowAfter || (!dealtWith && sim < moment + SlowAtMost))
                return sim;
            anchorReal_ = real;
            anchorSim_ = sim;
            slow_ = false;
            ++next_;
        }
    }

    Moment Read() { return MomentAt(Sim()); }

private:
    static RealMs Steady()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    std::vector<RealMs> moments_;
    double speed_;
    const TFormMain*& form_;
    RealMs anchorReal_ = 0;
    RealMs anchorSim_ = 0;
    bool slow_ = false;
    std::size_t next_ = 0;
};


TaskSchedule ScheduleFor(int i, int slotCount)
{
    TaskSchedule s;
    const int minuteOfDay = 15 + 30 * (i % slotCount);
    const TDateTime time = EncodeTime({minuteOfDay / 60, minuteOfDay % 60, 0, 0});
    const int kind = (i / slotCount + i) % 6;
    const bool today = (i / 6) % 4 != 3;  // a quarter is due on another day and must stay silent
    if (kind == 0) {
        s.SingleDate = EncodeDate(today ? Day : CivilDate{2026, 12, 16});
        s.SingleTime = time;
        return s;
    }
    s.Type = 1;
    s.MultiTime = time;
    s.TypeMulti = kind - 1;
    switch (s.TypeMulti) {
    case RepeatKind::Weekly: s.MultiDay = today ? 0 : 1; break;
    case RepeatKind::WeekdayRange: s.MultiDays1 = today ? 0 : 5; s.MultiDays2 = today ? 4 : 6; break;
    case RepeatKind::Monthly: s.MultiMonthly = today ? 13 : 20; break;
    case RepeatKind::Yearly: s.MultiYearly = EncodeDate(today ? CivilDate{2020, 12, 14} : CivilDate{2020, 12, 24}); break;
    default: break;
    }
    return s;
}

void StoreTask(const Task& task, const QString& soundfile, bool sound, TDateTime now)
{
    const TaskSchedule& s = task.schedule;
    RegistryStore store;
    store.OpenKey(keys::TaskKey(task.title), true);
    store.WriteString(TaskRecord::Text, "Simulierter Tag");
    store.WriteBool(TaskRecord::Fetch, task.fetch);
    store.WriteBool(TaskRecord::Visual, task.visual);
    store.WriteBool(TaskRecord::Acustic, sound);
    store.WriteString(TaskRecord::Soundfile, soundfile.toStdString());
    WriteScheduleValues(store, s, now);
}

// What the window's alarm log says, with the simulated time at which it said it.
struct Seen {
    int task;
    TDateTime at;
};
std::vector<Seen> soundsSeen;
std::map<QString, int> warnings;  // what the process warned of, and how often
DayClock* dayClock = nullptr;
QtMessageHandler previousHandler = nullptr;

void Watch(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    static const QRegularExpression sound(R"(^sound started: .*task-(\d+)\.mp3)");
    if (context.category && qstrcmp(context.category, "horalux.alerts") == 0) {
        if (const auto match = sound.match(message); match.hasMatch() && dayClock)
            soundsSeen.push_back({match.captured(1).toInt(), dayClock->Read().local});
        return;
    }
    if (type >= QtWarningMsg)
        ++warnings[message.left(160)];
    previousHandler(type, context, message);
}

QString Option(const QStringList& args, const QString& name, const QString& fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

std::string Shown(TDateTime moment)
{
    return moment == 0 ? "0" : FormatDateTime(moment);
}

}  // namespace

int main(int argc, char* argv[])
{
    // day.sh gives it fresh user folders: the day fills a store of 200 tasks.
    if (!HasTestsOwnUserFolders())
        return 2;
    UseGStreamerBackend();
    QApplication app(argc, argv);
    InstallAccessibleControls();
    QApplication::setApplicationName("Horalux");
    QApplication::setWindowIcon(QIcon(":/pictures/horalux.svg"));  // the tray shows it, as in horalux
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QApplication::arguments();
    const int hours = Option(args, "--hours", "24").toInt();
    const int count = Option(args, "--tasks", "200").toInt();
    const double speed = Option(args, "--speed", "144").toDouble();
    const QString reminderLog = Option(args, "--reminder-log", QString());
    // Without sounds, to tell what the sounds cost from what the rest does; each task then goes
    // off at most once a day, so its "LastExec" tells when.
    const bool silent = args.contains("--silent");
    if (hours < 1 || hours > 24 || count < 1 || speed < 1) {
        std::fprintf(stderr, "usage: day_driver [--hours 1..24] [--tasks N] [--speed S] [--reminder-log FILE] [--silent]\n");
        return 2;
    }

    RegistryStore::UseDatabase(Folders::StoreFile());
    const TDateTime startLocal = EncodeDateTime({Day, {0, 0, 0, 0}});
    const TDateTime endLocal = startLocal + hours / 24.0;
    const RealMs start = PassesOf(startLocal).first;
    const RealMs end = PassesOf(endLocal).first;

    // The tasks, each with its own sound file (a link to a shipped sound), so the log names it.
    const QString soundDir = Folders::AppDataFolder() + "day-sounds/";
    QDir().mkpath(soundDir);
    {
        RegistryStore store;
        store.OpenKey(keys::Root, true);
        store.WriteString(AppSettings::Language, "deutsch");
        store.WriteBool(AppSettings::CheckUpdate, false);
        store.WriteBool(AppSettings::StartMinimized, true);
    }
    std::vector<Task> tasks;
    std::set<RealMs> moments;
    const int slotCount = 2 * hours;
    for (int i = 0; i < count; ++i) {
        Task task;
        task.title = QString("Aufgabe %1").arg(i, 3, 10, QChar('0')).toStdString();
        task.schedule = ScheduleFor(i, slotCount);
        task.fetch = i % 2 == 0;
        task.visual = i % 20 == 0;
        const QString sound = soundDir + QString("task-%1.mp3").arg(i);
        QFile::link(Folders::ProgramFolder() + "sounds/Alarm1.mp3", sound);
        StoreTask(task, sound, !silent, startLocal);
        // The moments the next-run rules give within the simulated time.
        for (TDateTime m = NextExecAfter(task.schedule, startLocal); m > 0 && m < endLocal;
             m = NextExecAfter(task.schedule, m)) {
            task.expected.push_back(m);
            moments.insert(PassesOf(m).first);
            if (task.schedule.Type == 0)
                break;
        }
        tasks.push_back(std::move(task));
    }

    const TFormMain* formSeen = nullptr;
    DayClock clock(start, {moments.begin(), moments.end()}, speed, formSeen);
    dayClock = &clock;
    QLoggingCategory::setFilterRules("horalux.alerts.debug=true");
    previousHandler = qInstallMessageHandler(Watch);

    QString runtimeError;
    TFormMain form(false, Folders::RuntimeFolder(&runtimeError));
    form.FormCreate("");
    form.Scheduler().Now = [&clock] { return clock.Read(); };
    formSeen = &form;
    form.Scheduler().ComputeMultiExec();
    form.ShowAfterStart();

    std::printf("simulated %d h from %s, %d tasks, %zu moments, speed x%g\n", hours, Shown(startLocal).c_str(), count,
                moments.size(), speed);
    std::printf("hour  RSS kB  fds  threads  CPU s (this hour)\n");
    std::vector<ProcessUsage> hourly;
    const auto wallStart = std::chrono::steady_clock::now();
    ProcessUsage before = MeasureThisProcess();
    QTimer sampler;
    sampler.setInterval(50);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const RealMs sim = clock.Sim();
        while (static_cast<int>(hourly.size()) < hours && sim >= start + static_cast<RealMs>(hourly.size() + 1) * 3'600'000) {
            const ProcessUsage now = MeasureThisProcess();
            std::printf("%4zu  %6ld  %3d  %7d  %.3f\n", hourly.size() + 1, now.rssKb, now.fds, now.threads,
                        now.cpuSeconds - (hourly.empty() ? before.cpuSeconds : hourly.back().cpuSeconds));
            std::fflush(stdout);
            hourly.push_back(now);
        }
        if (sim >= end)
            QCoreApplication::quit();
    });
    sampler.start();
    QApplication::exec();
    const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    // Firings: each sound seen belongs to an expected moment of its task, within two seconds.
    int expectedCount = 0, seenCount = static_cast<int>(soundsSeen.size()), onTime = 0, wrong = 0;
    double worstLateness = 0, worstDecision = 0;
    std::map<int, std::vector<TDateTime>> byTask;
    for (const Seen& seen : soundsSeen)
        byTask[seen.task].push_back(seen.at);
    for (int i = 0; i < count; ++i) {
        const Task& task = tasks[i];
        expectedCount += static_cast<int>(task.expected.size());
        const std::vector<TDateTime>& seen = byTask[i];
        if (!silent && seen.size() != task.expected.size()) {
            std::printf("WRONG %s: expected %zu firings, saw %zu\n", task.title.c_str(), task.expected.size(), seen.size());
            ++wrong;
            continue;
        }
        for (std::size_t k = 0; k < seen.size(); ++k) {
            const double lateness = (PassesOf(seen[k]).first - PassesOf(task.expected[k]).first) / 1000.0;
            worstLateness = std::max(worstLateness, lateness);
            if (lateness >= 0 && lateness < 2)
                ++onTime;
            else
                std::printf("WRONG %s: due %s, went off %s\n", task.title.c_str(), Shown(task.expected[k]).c_str(),
                            Shown(seen[k]).c_str());
        }
        // The store: the last firing and the next moment the rules give after it.
        const auto times = ReadTaskTimes(task.title);
        const TDateTime last = task.expected.empty() ? 0 : task.expected.back();
        const TDateTime next = task.schedule.Type == 0 && !task.expected.empty()
                                   ? 0
                                   : NextExecAfter(task.schedule, task.expected.empty() ? startLocal : last);
        // "LastExec" is the moment the window decided to fire; its sound follows a little later.
        bool lastRight = times && !task.expected.empty() == times->lastExec.has_value();
        if (lastRight && times->lastExec) {
            const double lateness = (PassesOf(*times->lastExec).first - PassesOf(last).first) / 1000.0;
            worstDecision = std::max(worstDecision, lateness);
            lastRight = lateness >= 0 && lateness < 2;
            if (silent && lastRight)
                onTime += static_cast<int>(task.expected.size());
        }
        if (!times || times->nextExec != next || !lastRight) {
            std::printf("WRONG %s: stored next %s (expected %s), last %s\n", task.title.c_str(),
                        times ? Shown(times->nextExec).c_str() : "gone", Shown(next).c_str(),
                        times && times->lastExec ? Shown(*times->lastExec).c_str() : "none");
            ++wrong;
        }
    }
    // Reminder windows: the stand-in's log, one line per start.
    int remindersExpected = 0, remindersSeen = 0;
    for (const Task& task : tasks)
        if (task.visual)
            remindersExpected += static_cast<int>(task.expected.size());
    if (!reminderLog.isEmpty()) {
        QCoreApplication::processEvents();
        QFile log(reminderLog);
        if (log.open(QIODevice::ReadOnly))
            remindersSeen = static_cast<int>(log.readAll().count("/task="));
    }

    const ProcessUsage first = hourly.empty() ? before : hourly.front();
    const ProcessUsage last = hourly.empty() ? before : hourly.back();
    double cpuMax = 0;
    for (std::size_t h = 1; h < hourly.size(); ++h)
        cpuMax = std::max(cpuMax, hourly[h].cpuSeconds - hourly[h - 1].cpuSeconds);
    const double cpuAfterFirst = hourly.size() > 1 ? (last.cpuSeconds - first.cpuSeconds) / (hourly.size() - 1) : 0;

    std::printf("\nfirings: expected %d, seen %d, on time (< 2 s late) %d; latest LastExec %.3f s after its moment, "
                "latest sound %.3f s; tasks wrong: %d\n",
                expectedCount, seenCount, onTime, worstDecision, worstLateness, wrong);
    if (!reminderLog.isEmpty())
        std::printf("reminder windows: expected %d, started %d\n", remindersExpected, remindersSeen);
    for (const auto& [message, times] : warnings)
        std::printf("warned %d times: %s\n", times, qPrintable(message));
    std::printf("hour 1:  RSS %ld kB, %d fds, %d threads\n", first.rssKb, first.fds, first.threads);
    std::printf("hour %zu: RSS %ld kB, %d fds, %d threads (RSS %+ld kB)\n", hourly.size(), last.rssKb, last.fds,
                last.threads, last.rssKb - first.rssKb);
    std::printf("CPU: %.3f s in all, %.3f s of them up to the end of hour 1 (start-up included); %.3f s per simulated "
                "hour after the first (most %.3f s); %.0f s real\n",
                last.cpuSeconds, first.cpuSeconds, cpuAfterFirst, cpuMax, realSeconds);

    const bool firingsRight = wrong == 0 && onTime == expectedCount && (silent || seenCount == expectedCount) &&
                              (reminderLog.isEmpty() || remindersSeen == remindersExpected);
    // Resident memory moves by a few pages as the allocator pleases; more is growth.
    const bool noGrowth = last.fds <= first.fds && last.threads <= first.threads && last.rssKb - first.rssKb <= RssNoiseKb;
    if (!firingsRight)
        std::printf("FAILED: not every task went off exactly when due\n");
    if (!noGrowth)
        std::printf("FAILED: the process grew after the first hour\n");
    if (firingsRight && noGrowth)
        std::printf("OK\n");
    qInstallMessageHandler(previousHandler);
    return firingsRight && noGrowth ? 0 : 1;
}
