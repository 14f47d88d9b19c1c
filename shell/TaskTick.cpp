// The task tick and the alerts it raises: the earliest next run, the scan of due tasks, sounds,
// reminder windows and the reports of what went wrong.
#include "UnitMain.h"

#include "AlarmSound.h"
#include "Dispatch.h"
#include "MyTimer.h"
#include "RegistryStore.h"
#include "ReminderLaunch.h"
#include "RunTimeTexts.h"
#include "SoundList.h"
#include "StoreError.h"
#include "WindowActions.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTimer>

namespace horalux {

namespace {

// What the alarms do, for people and tests who want to follow them:
// QT_LOGGING_RULES="horalux.alerts.debug=true".
Q_LOGGING_CATEGORY(lcAlerts, "horalux.alerts", QtWarningMsg)

}  // namespace

void TFormMain::ComputeMultiExec()
{
    MyTimer32Multi->SetEnabled(false);
    MultiExec = 0;
    try {
        const EarliestResult result = FindEarliestNextExec(PendingStoreWrites, TasksLeftOut);
        for (const TaskFault& fault : result.faults) {
            if (TasksLeftOut.LeaveOut(fault.title))
                ReportFault(Text(txTaskUnreadable).arg(QString::fromStdString(fault.title), FaultText(fault.error)));
        }
        MultiExec = result.earliest;
    } catch (const StoreError& e) {
        ReportFault(Text(txTasksUnreadable).arg(FaultText(e)));
    }
    if (MultiExec != 0) {
        AimTaskTick();
        MyTimer32Multi->SetEnabled(true);
    }
}

void TFormMain::AimTaskTick()
{
    // Once a second, except that the tick before the earliest moment is shortened to land on
    // it: an alarm sounds on its moment, not up to a second later.
    const RealMs now = Now().real;
    const RealMs remainingMs = RealAtOrAfter(MultiExec, now) - now;
    MyTimer32Multi->SetInterval(remainingMs > 0 && remainingMs < 1000 ? static_cast<std::uint32_t>(remainingMs) : 1000);
}

void TFormMain::MyTimer32MultiTimer()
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
    WindowActions actions(*this);
    try {
        ScanDueTasks(now, actions, PendingStoreWrites, TasksLeftOut);
    } catch (const StoreError& e) {
        ReportFault(Text(txTasksUnreadable).arg(FaultText(e)));
    }
    ComputeMultiExec();
}

QString TFormMain::ResolveSoundFile(const QString& stored) const
{
    return horalux::ResolveSoundFile(stored, SoundDir);
}

void TFormMain::CreateAlarmSound()
{
    MediaPlayerSound = new TAlarmSound(this);
    connect(MediaPlayerSound, &TAlarmSound::PlaybackFinished, this,
            [](const QString& file) { qCDebug(lcAlerts) << "sound ended:" << file; });
    // Once per play: the rest of the firing has gone on regardless, and the default sound in
    // place of a file that cannot play.
    connect(MediaPlayerSound, &TAlarmSound::PlaybackFailed, this, [this](const QString& file, const QString& reason) {
        const bool replaced = QFileInfo(file) != QFileInfo(MediaPlayerSound->FallbackSound());
        ReportFault(Text(txSoundFailed).arg(file, reason) + (replaced ? "\n" + Text(txSoundReplaced) : QString()));
    });
}

void TFormMain::PlayAlarmSound(const QString& file)
{
    qCDebug(lcAlerts) << "sound started:" << file;
    MediaPlayerSound->PlayAlarmSound(file);
}

void TFormMain::LaunchReminder(const QString& parameters)
{
    const bool started = horalux::LaunchReminder(AppDir, parameters);
    qCDebug(lcAlerts) << "reminder" << (started ? "started:" : "could not be started:") << parameters;
}

void TFormMain::WriteToStore(std::string tag, std::function<void()> write)
{
    if (const auto refusal = PendingStoreWrites.Write(std::move(tag), std::move(write)))
        ReportUnsaved(FaultText(*refusal));
}

void TFormMain::ReportUnsaved(const QString& reason)
{
    StoreRetryTimer->start();
    ReportFault(Text(txNotSaved).arg(reason) + "\n" + Text(txRetrying));
}

bool TFormMain::SaveWaitingWrites(int storeWaitMs)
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

void TFormMain::CreateStoreRetry()
{
    StoreRetryTimer = new QTimer(this);
    StoreRetryTimer->setSingleShot(true);
    StoreRetryTimer->setInterval(PendingWrites::RetrySeconds * 1000);
    connect(StoreRetryTimer, &QTimer::timeout, this, [this] {
        RunGuarded([this] {
            if (!PendingStoreWrites.Retry()) {
                StoreRetryTimer->start();
                return;
            }
            qInfo("Horalux could save its data again.");
            ComputeMultiExec();  // the tasks that waited are scheduled again
        });
    });
}

void TFormMain::ReportFault(const QString& message)
{
    qWarning("%s", qPrintable(message));
    if (TrayIconShown()) {
        TrayIcon->showMessage("Horalux", message, QSystemTrayIcon::Warning, 15000);
        return;
    }
    // Not modal: the alarms go on while the message waits for the user.
    auto* box = new QMessageBox(QMessageBox::Warning, "Horalux", message, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

}  // namespace horalux
