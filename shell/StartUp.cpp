/*
 * Runs the main window's start-up. A start that finds an instance already running hands its
 * switches to it and ends. An exit switch ends at once. Otherwise, as the first instance, it opens
 * its tray icon and message receiver, sets folders, the fallback sound and the version label, then
 * reads the store. It restores the settings, tasks and task tick from the store. A store failure
 * abandons start-up and rethrows; success centres the window and queues the crash-report notice.
 */
#include "shell/UnitMain.h"

#include "alerts/AlarmSound.h"
#include "alerts/SoundList.h"
#include "controls/ClickLabel.h"
#include "core/AppSettings.h"
#include "lang/RunTimeTexts.h"
#include "platform/Folders.h"
#include "platform/MessageChannel.h"
#include "platform/ProgramVersion.h"
#include "platform/SystemLanguage.h"
#include "platform/WindowMessages.h"
#include "shell/PanelMulti.h"
#include "shell/PanelSettings.h"
#include "shell/PanelSingle.h"
#include "shell/PanelUpdate.h"
#include "shell/SharedSound.h"
#include "shell/TaskScheduler.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace horalux {

void TFormMain::FormCreate(const QString& commandLine)
{
    const CommandLine::TMainSwitches switches = CommandLine::MainSwitches(commandLine);
    if (alreadyRunning_) {
        ForwardToRunningInstance(switches);
        return;
    }
    if (switches.exit) {
        TrayExitClick();  // nothing of start-up runs, nothing is written
        return;
    }
    StartAsFirstInstance(switches);
}

void TFormMain::ForwardToRunningInstance(const CommandLine::TMainSwitches& switches)
{
    // With the exit switch the running program is asked to close, otherwise to show itself; either
    // way this instance then ends.
    PostToMainProgram(runtimeFolder_, switches.exit ? WindowMessages::Close : WindowMessages::Show);
    TrayExitClick();
}

void TFormMain::StartAsFirstInstance(const CommandLine::TMainSwitches& switches)
{
    // Before anything that can go wrong, so that what start-up finds reaches the user.
    CreateTrayIcon();
    receiver_ = new MessageReceiver(runtimeFolder_, WindowHandle(), this);
    QString channelError;
    if (!receiver_->Listen(&channelError))
        ReportFault(Text(txChannelDeaf) + "\n\n" + channelError);
    connect(receiver_, &MessageReceiver::MessageReceived, this, &TFormMain::OnWindowMessage);
    EndOnSignals();

    IsFirstStart = true;
    TrayInfoShown = false;
    MayClose = false;

    AppDir = Folders::ProgramFolder();
    sound_->SoundDir = AppDir + "sounds/";
    // The first shipped sound is what plays when a chosen file cannot; SoundDir must be set before
    // it is resolved.
    sound_->MediaPlayerSound->SetFallbackSound(sound_->ResolveSoundFile(QString::fromLatin1(ShippedSounds[0])));
    AppDataDir = Folders::AppDataFolder();
    QDir().mkpath(AppDataDir);

    VersionText = ProgramVersion::Text();
    // Needs VersionText, so it comes after it.
    RzPanelUpdate->ApplyTexts();  // the version label

    RzPanelSingle->PresetAtStart(scheduler_->Now().local);

    try {
        ReadStoreAtStart(switches);
    } catch (...) {
        // The program ends with a message: nothing of a half-done start may act meanwhile.
        AbandonStartUp();
        throw;
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // A zero-delay single shot runs only once the event loop is going, after start-up has
    // returned.
    QTimer::singleShot(0, this, &TFormMain::AnnounceCrashReports);
}

void TFormMain::ReadStoreAtStart(const CommandLine::TMainSwitches& switches)
{
    const std::optional<AppSettings> stored = AppSettings::Read();
    // Where this program listens: a second start and the reminders find it by it.
    AppSettings handle;
    handle.handle = WindowHandle();
    if (stored) {
        IsFirstStart = false;
        handle.Write();
        const std::optional<std::string> language = stored->language.Optional();
        // Absent values fall back to defaults: update check and notifications on, start minimized
        // off.
        const bool checkUpdate = stored->checkUpdate.Or(true);
        const bool startMinimized = stored->startMinimized.Or(false);
        const bool notify = stored->notify.Or(true);

        ApplyLanguage(language ? QString::fromStdString(*language) : DefaultLanguageName());
        RzPanelSettings->ShowStored(checkUpdate, startMinimized, notify);
        if (checkUpdate)
            RzPanelUpdate->CheckAtStartUp();
        RzPanelSingle->RestoreSingleTask();
        RzPanelMulti->FillTaskView();
        // The show switch wins over a stored start-minimized.
        showAtStart_ = !startMinimized || switches.show;
        scheduler_->ComputeMultiExec();
    } else {
        // Nothing stored: only the handle is written and the default language applied, and
        // IsFirstStart stays true.
        handle.Write();
        ApplyLanguage(DefaultLanguageName());
    }
}

}  // namespace horalux
