// The window's side of the alerts: a sound that cannot play, reminder windows, the task list after
// a firing, and the reports of what went wrong.
#include "shell/UnitMain.h"

#include "alerts/AlarmSound.h"
#include "alerts/ReminderLaunch.h"
#include "lang/RunTimeTexts.h"
#include "shell/PanelMulti.h"
#include "shell/SharedSound.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QSystemTrayIcon>

namespace horalux {

void TFormMain::CreateAlarmSound()
{
    TAlarmSound* player = sound_->MediaPlayerSound;
    // Once per play: the rest of the firing has gone on regardless, and the default sound in
    // place of a file that cannot play.
    connect(player, &TAlarmSound::PlaybackFailed, this, [this, player](const QString& file, const QString& reason) {
        const bool replaced = QFileInfo(file) != QFileInfo(player->FallbackSound());
        ReportFault(Text(txSoundFailed).arg(file, reason) + (replaced ? "\n" + Text(txSoundReplaced) : QString()));
    });
}

void TFormMain::LaunchReminder(const QString& parameters)
{
    const bool started = horalux::LaunchReminder(AppDir, parameters);
    qCDebug(lcAlerts) << "reminder" << (started ? "started:" : "could not be started:") << parameters;
}

void TFormMain::RefreshTaskView(const QString& title)
{
    RzPanelMulti->RefreshTaskView(title);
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
