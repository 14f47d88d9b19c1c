#include "controls/MyTimer.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "core/TaskRecord.h"
#include "lang/RunTimeTexts.h"
#include "shell/PageServices.h"
#include "shell/SharedSound.h"
#include "shell/TaskScheduler.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FreshUserFolders.h"
#include "tests/support/Moments.h"
#include "tests/support/StoreWriteLock.h"

#include <QObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

using namespace horalux;

namespace {

// What the scheduler is handed in place of the window: texts that say their number and leave
// the rest in place, a guard that keeps what it caught, and a view that keeps what a firing asked
// of it.
class TWindowStandIn : public TTexts, public TGuard, public TFiringView {
public:
    QString Text(int number) const override { return QString("T%1:%2|%3").arg(number).arg("%1", "%2"); }
    QString FaultText(const std::exception& error) const override { return QString::fromUtf8(error.what()); }
    QString ClockFaceHint() const override { return {}; }
    void RunGuarded(const std::function<void()>& handler) override
    {
        try {
            handler();
        } catch (const std::exception& e) {
            caught << QString::fromUtf8(e.what());
        }
    }
    void LaunchReminder(const QString& parameters) override { reminders << parameters; }
    void RefreshTaskView(const QString& title) override { refreshed << title; }

    QStringList caught;
    QStringList reminders;
    QStringList refreshed;
};

// A daily task with a reminder window and no sound, due next at `due`.
void StoreTask(const std::string& title, TDateTime due)
{
    TaskRecord task;
    task.type = 1;
    task.typeMulti = 0;
    task.multiTime = due - static_cast<long>(due);
    task.visual = true;
    task.acustic = false;
    task.fetch = true;
    task.nextExec = due;
    QVERIFY(task.Write(title));
}

}  // namespace

// The scheduler on its own, without a window or any widget (the program is a core application, on
// which a widget could not even be made): what a firing asks of the window, and the faults it
// reports for the window to show.
class TaskSchedulerTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        folder = std::make_unique<FreshUserFolders>();
        owner = std::make_unique<QObject>();
        sound = std::make_unique<TSharedSound>(owner.get());
        scheduler = std::make_unique<TTaskScheduler>(window, window, *sound, window);
        scheduler->Now = [this] { return MomentAt(now); };
        faults = std::make_unique<QSignalSpy>(scheduler.get(), &TTaskScheduler::FaultReported);
    }

    void cleanup()
    {
        faults.reset();
        scheduler.reset();
        sound.reset();
        owner.reset();
        folder.reset();
        window = TWindowStandIn();
        now = start;
    }

    void ATaskFiresOnItsMomentThroughTheWindowsSide()
    {
        StoreTask("Arzt", MomentAt(start).local);
        now = start - 400;
        scheduler->ComputeMultiExec();
        QCOMPARE(scheduler->MultiExec, MomentAt(start).local);
        QVERIFY(scheduler->MyTimer32Multi->Enabled());
        QCOMPARE(scheduler->MyTimer32Multi->Interval(), 400u);  // the tick lands on the moment

        now = start;
        scheduler->MyTimer32MultiTimer();
        QCOMPARE(window.reminders.size(), 1);
        QVERIFY2(window.reminders.first().contains("Arzt"), qPrintable(window.reminders.first()));
        QCOMPARE(window.refreshed, QStringList{"Arzt"});
        QCOMPARE(scheduler->MultiExec, MomentAt(start + 86'400'000).local);
        QCOMPARE(faults->count(), 0);
        QVERIFY(window.caught.isEmpty());
    }

    void AnUnreadableTaskIsReportedOnceForTheWindowToShow()
    {
        StoreTask("Gut", MomentAt(start + 3'600'000).local);
        {
            RegistryStore store;
            store.OpenKey(keys::TaskKey("Kaputt"), true);
            store.WriteString(TaskRecord::NextExec, "morgen");
        }
        for (int search = 0; search < 3; ++search)
            scheduler->ComputeMultiExec();
        QCOMPARE(faults->count(), 1);
        const QString report = faults->first().first().toString();
        QVERIFY2(report.startsWith(QString("T%1:Kaputt|").arg(int(txTaskUnreadable))), qPrintable(report));
        QCOMPARE(scheduler->MultiExec, MomentAt(start + 3'600'000).local);
    }

    // A write the store refuses is reported once, waits with the ones behind it, and lands in
    // order on a retry of the scheduler's own once the store takes writes again.
    void RefusedWritesWaitAndLandInOrder()
    {
        RegistryStore::UseBusyTimeout(50);
        scheduler->StoreRetryTimer->setInterval(100);
        StoreTask("Arzt", MomentAt(start + 3'600'000).local);
        const auto retitle = [](std::string text) {
            return [text] {
                TaskRecord task;
                task.text = text;
                task.Write("Arzt");
            };
        };
        {
            StoreWriteLock lock(Folders::StoreFile());
            scheduler->WriteToStore("Arzt", retitle("eins"));
            scheduler->WriteToStore("Arzt", retitle("zwei"));
            QCOMPARE(faults->count(), 1);
            QVERIFY2(faults->first().first().toString().startsWith(QString("T%1:").arg(int(txNotSaved))),
                     qPrintable(faults->first().first().toString()));
            QVERIFY(!scheduler->SaveWaitingWritesNow());
            QCOMPARE(scheduler->PendingStoreWrites.Tags(), (std::vector<std::string>{"Arzt", "Arzt"}));
            // The task waits for its change and is out of the schedule meanwhile.
            scheduler->ComputeMultiExec();
            QCOMPARE(scheduler->MultiExec, 0.0);
        }
        QVERIFY(test::SpinUntil([this] { return scheduler->PendingStoreWrites.Empty(); }));
        const std::optional<TaskRecord> stored = TaskRecord::Read("Arzt");
        QVERIFY(stored);
        QCOMPARE(stored->text.Optional(), std::optional<std::string>("zwei"));
        QCOMPARE(scheduler->MultiExec, MomentAt(start + 3'600'000).local);
        QCOMPARE(faults->count(), 1);
    }

private:
    const RealMs start = Utc(2026, 12, 13, 9, 0);
    RealMs now = start;
    TWindowStandIn window;
    std::unique_ptr<FreshUserFolders> folder;
    std::unique_ptr<QObject> owner;  // of the player
    std::unique_ptr<TSharedSound> sound;
    std::unique_ptr<TTaskScheduler> scheduler;
    std::unique_ptr<QSignalSpy> faults;
};

QTEST_GUILESS_MAIN(TaskSchedulerTest)
#include "TaskSchedulerTest.moc"
