#pragma once

#include "core/DateTime.h"
#include "core/Dispatch.h"
#include "core/WallClock.h"
#include "shell/PageServices.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QTimer;

namespace horalux {

class TMyTimer32;
class TSharedSound;

// What a firing asks of the window beyond the sound: the reminder window beside it, and the row
// of the task that fired.
class TFiringView {
public:
    virtual ~TFiringView() = default;

    virtual void LaunchReminder(const QString& parameters) = 0;
    // With an empty title every row.
    virtual void RefreshTaskView(const QString& title) = 0;
};

// The task tick and the store's writes, without a widget of their own: the earliest next run and
// the scan of due tasks, the writes the store refused and their retry, and the clock the countdown
// and the tasks go by. A firing's sound, reminder window and list row are its side of the firing,
// what it asks of the window goes to a TFiringView. What goes wrong is reported through
// FaultReported; the window decides how it is shown.
class TTaskScheduler : public QObject, public TStoreWriter, private DispatchActions {
    Q_OBJECT
public:
    // A firing plays on `sound` and shows on `view`; the timers' handlers run under `guard`.
    TTaskScheduler(const TTexts& texts, TGuard& guard, TSharedSound& sound, TFiringView& view,
                   QObject* parent = nullptr);

    // The task tick.
    void ComputeMultiExec();
    void MyTimer32MultiTimer();
    void AimTaskTick();
    // Stops the tick without a word to the store: the program is ending with a failed start.
    void Halt();

    // Writes to the store now or, while the store refuses writes, later and in order: nothing a
    // user did is lost, and the window never waits long for the store. `tag` names a task whose
    // change this is.
    void WriteToStore(std::string tag, std::function<void()> write) override;
    // The store has begun to refuse writes: tell the user once and try again every few seconds.
    void ReportUnsaved(const QString& reason);
    // The writes that wait get a try now, in order; true when none waits any more.
    bool SaveWaitingWritesNow();
    // The program ends: the writes that wait get a last try, given the store for up to
    // `storeWaitMs`. What the store still refuses is named on stderr, as no one may be there to
    // read a window. True when nothing was left unsaved.
    bool SaveWaitingWrites(int storeWaitMs);

    // Tells the user, without stopping anything, that something went wrong.
    void ReportFault(const QString& message) { emit FaultReported(message); }
    // What a firing of a task or the countdown does beyond the store.
    DispatchActions& Actions();

    TDateTime MultiExec = 0;
    // What the store refused, written again every few seconds until it takes it; the tasks whose
    // changes wait stay out of the schedule meanwhile.
    PendingWrites PendingStoreWrites;
    // The tasks that could not be fired in this run, each reported once and left out of the
    // schedule until the user saves it again.
    LeftOutTasks TasksLeftOut;
    // The clock of the countdown and the task tick; tests set a clock of their own.
    std::function<Moment()> Now;

    TMyTimer32* MyTimer32Multi = nullptr;
    QTimer* StoreRetryTimer = nullptr;

signals:
    void FaultReported(const QString& message);

private:
    void StoreRetryTimerTimer();

    // The firing's side of a task or the countdown.
    void PlayAlarmSound(const std::string& soundfile) override;
    void LaunchReminder(const std::string& parameters) override;
    void LaunchReminderOnceWritten(const std::string& parameters) override;
    void RefreshTaskView(const std::string& title) override;
    void ReportUnreadable(const std::string& title, const std::exception& error) override;
    void ReportUnsaved(const StoreWriteError& refusal) override;

    const TTexts& texts_;
    TGuard& guard_;
    TSharedSound& sound_;
    TFiringView& view_;
};

}  // namespace horalux
