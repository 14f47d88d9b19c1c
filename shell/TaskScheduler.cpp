// The task tick and the writes the store refused: the earliest next run, the scan of due tasks,
// and the retry of what waits.
#include "TaskScheduler.h"

#include "LocalClock.h"
#include "MyTimer.h"
#include "RegistryStore.h"
#include "RunTimeTexts.h"
#include "StoreError.h"
#include "WindowActions.h"

#include <QStringList>
#include <QTimer>

namespace horalux {

TTaskScheduler::TTaskScheduler(const TTexts& texts, TGuard& guard, TSharedSound& sound, TFiringView& view,
                               QObject* parent)
    : QObject(parent),
      Now(LocalNow),
      texts_(texts),
      guard_(guard),
      actions_(std::make_unique<WindowActions>(*this, texts, sound, view))
{
    MyTimer32Multi = new TMyTimer32(this);
    MyTimer32Multi->SetOnTimer([this](TMyTimer32*) { guard_.RunGuarded([this] { MyTimer32MultiTimer(); }); });

    StoreRetryTimer = new QTimer(this);
    StoreRetryTimer->setSingleShot(true);
    StoreRetryTimer->setInterval(PendingWrites::RetrySeconds * 1000);
    connect(StoreRetryTimer, &QTimer::timeout, this, [this] { guard_.RunGuarded([this] { StoreRetryTimerTimer(); }); });
}

TTaskScheduler::~TTaskScheduler() = default;

DispatchActions& TTaskScheduler::Actions()
{
    return *actions_;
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
        ScanDueTasks(now, *actions_, PendingStoreWrites, TasksLeftOut);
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

}  // namespace horalux
