// The task tick and the writes the store refused: the earliest next run, the scan of due tasks,
// what a firing does beyond the store, and the retry of what waits.
#include "shell/TaskScheduler.h"

#include "controls/MyTimer.h"
#include "core/RegistryStore.h"
#include "core/StoreError.h"
#include "core/StoreKeys.h"
#include "lang/RunTimeTexts.h"
#include "platform/LocalClock.h"
#include "shell/SharedSound.h"

#include <QStringList>
#include <QTimer>

namespace horalux {

TTaskScheduler::TTaskScheduler(const TTexts& texts, TGuard& guard, TSharedSound& sound, TFiringView& view,
                               QObject* parent)
    : QObject(parent),
      Now(LocalNow),
      texts_(texts),
      guard_(guard),
      sound_(sound),
      view_(view)
{
    MyTimer32Multi = new TMyTimer32(this);
    MyTimer32Multi->SetOnTimer([this](TMyTimer32*) { guard_.RunGuarded([this] { MyTimer32MultiTimer(); }); });

    StoreRetryTimer = new QTimer(this);
    StoreRetryTimer->setSingleShot(true);
    StoreRetryTimer->setInterval(PendingWrites::RetrySeconds * 1000);
    connect(StoreRetryTimer, &QTimer::timeout, this, [this] { guard_.RunGuarded([this] { StoreRetryTimerTimer(); }); });
}

DispatchActions& TTaskScheduler::Actions()
{
    return *this;
}

void TTaskScheduler::ComputeMultiExec()
{
    MyTimer32Multi->SetEnabled(false);
    MultiExec = 0;
    try {
        const EarliestResult result = FindEarliestNextExec(PendingStoreWrites, TasksLeftOut);
        for (const TaskFault& fault : result.faults) {
            if (TasksLeftOut.LeaveOut(fault.title))
                ReportFault(texts_.Text(txTaskUnreadable)
                                .arg(QString::fromStdString(fault.title), texts_.FaultText(fault.error)));
        }
        MultiExec = result.earliest;
    } catch (const StoreError& e) {
        ReportFault(texts_.Text(txTasksUnreadable).arg(texts_.FaultText(e)));
    }
    if (MultiExec != 0) {
        AimTaskTick();
        MyTimer32Multi->SetEnabled(true);
    }
}

void TTaskScheduler::AimTaskTick()
{
    // Once a second, except that the tick before the earliest moment is shortened to land on
    // it: an alarm sounds on its moment, not up to a second later.
    const RealMs now = Now().real;
    const RealMs remainingMs = RealAtOrAfter(MultiExec, now) - now;
    MyTimer32Multi->SetInterval(remainingMs > 0 && remainingMs < 1000 ? static_cast<std::uint32_t>(remainingMs) : 1000);
}

void TTaskScheduler::MyTimer32MultiTimer()
{
    if (MultiExec == 0) {
        MyTimer32Multi->SetEnabled(false);
        return;
    }
    // Until the earliest moment comes, a tick is one clock reading and one comparison.
    const Moment now = Now();
    if (now.local < MultiExec) {
        AimTaskTick();
        return;
    }
    MyTimer32Multi->SetEnabled(false);
    try {
        ScanDueTasks(now, *this, PendingStoreWrites, TasksLeftOut);
    } catch (const StoreError& e) {
        ReportFault(texts_.Text(txTasksUnreadable).arg(texts_.FaultText(e)));
    }
    ComputeMultiExec();
}

void TTaskScheduler::Halt()
{
    MyTimer32Multi->SetEnabled(false);
    MultiExec = 0;
}

void TTaskScheduler::WriteToStore(std::string tag, std::function<void()> write)
{
    if (const auto refusal = PendingStoreWrites.Write(std::move(tag), std::move(write)))
        ReportUnsaved(texts_.FaultText(*refusal));
}

void TTaskScheduler::ReportUnsaved(const QString& reason)
{
    StoreRetryTimer->start();
    ReportFault(texts_.Text(txNotSaved).arg(reason) + "\n" + texts_.Text(txRetrying));
}

void TTaskScheduler::StoreRetryTimerTimer()
{
    if (!PendingStoreWrites.Retry()) {
        StoreRetryTimer->start();
        return;
    }
    qInfo("Horalux could save its data again.");
    ComputeMultiExec();  // the tasks that waited are scheduled again
}

bool TTaskScheduler::SaveWaitingWritesNow()
{
    return PendingStoreWrites.Retry();
}

bool TTaskScheduler::SaveWaitingWrites(int storeWaitMs)
{
    StoreRetryTimer->stop();
    if (PendingStoreWrites.Empty())
        return true;
    RegistryStore::UseBusyTimeout(storeWaitMs);
    try {
        if (PendingStoreWrites.Retry())
            return true;
    } catch (const std::exception& e) {
        qCritical("Horalux could not save its data: %s", e.what());
    }
    QStringList lost;
    for (const std::string& tag : PendingStoreWrites.Tags())
        lost << QString::fromStdString(tag);
    qCritical("Horalux ended while the store refused its changes to: %s", qPrintable(lost.join(", ")));
    return false;
}

void TTaskScheduler::PlayAlarmSound(const std::string& soundfile)
{
    sound_.PlayAlarmSound(sound_.ResolveSoundFile(QString::fromStdString(soundfile)));
}

void TTaskScheduler::LaunchReminder(const std::string& parameters)
{
    view_.LaunchReminder(QString::fromStdString(parameters));
}

void TTaskScheduler::LaunchReminderOnceWritten(const std::string& parameters)
{
    // In the queue of waiting writes, it comes right after them: a later countdown's values, which
    // would queue behind it, are not yet there to be shown instead.
    PendingStoreWrites.Write(std::string(keys::Single), [&view = view_, parameters] {
        view.LaunchReminder(QString::fromStdString(parameters));
    });
}

void TTaskScheduler::RefreshTaskView(const std::string& title)
{
    view_.RefreshTaskView(QString::fromStdString(title));
}

void TTaskScheduler::ReportUnreadable(const std::string& title, const std::exception& error)
{
    ReportFault(texts_.Text(txTaskDisabled).arg(QString::fromStdString(title), texts_.FaultText(error)));
}

void TTaskScheduler::ReportUnsaved(const StoreWriteError& refusal)
{
    ReportUnsaved(texts_.FaultText(refusal));
}

}  // namespace horalux
