#include "alerts/AlarmSound.h"
#include "controls/AccessibleControls.h"
#include "controls/StartupProbe.h"
#include "core/RegistryStore.h"
#include "core/StoreError.h"
#include "lang/LanguageFiles.h"
#include "lang/RunTimeTexts.h"
#include "lang/SMLLangRes.h"
#include "platform/CommandLine.h"
#include "platform/CrashHandler.h"
#include "platform/Folders.h"
#include "platform/InstanceLock.h"
#include "platform/ProgramVersion.h"
#include "shell/TaskScheduler.h"
#include "shell/UnitMain.h"
#include "update/Updater.h"
#include "update/UpdateSource.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

using namespace horalux;

namespace {

// How long start-up waits for another process's hold on the store before it says so; afterwards
// the window never waits long, and what the store refuses is written later.
constexpr int StartUpStoreWaitMs = 3000;
constexpr int RunningStoreWaitMs = 250;

// Ends the program with a message: in a dialog, or only on stderr where no one may be there to
// click it (a start that only forwards "/show" or "/exit" to the running program, e.g. from a
// script).
int Refuse(const QString& message, bool quietly = false)
{
    qCritical("%s", qPrintable(message));
    if (!quietly)
        QMessageBox::critical(nullptr, "Horalux", message);
    return 1;
}

// Refuses the start with text `number` and the reason below it.
int RefuseStart(int number, const QString& reason, bool quietly)
{
    return Refuse(TRunTimeTexts::FromFile(ChosenLanguageFile(TsmlLangRes::ProgramFolder()), number) + "\n" + reason,
                  quietly);
}

}  // namespace

int main(int argc, char* argv[])
{
    CrashHandler::Install("horalux", ProgramVersion::Text(), Folders::AppDataFolder() + "crash/");

    UseGStreamerBackend();
    QApplication app(argc, argv);
    // Before the first window: Qt keeps what it was first told about each control.
    InstallAccessibleControls();
    QApplication::setApplicationName("Horalux");
    QApplication::setApplicationVersion(ProgramVersion::Text());
    QApplication::setDesktopFileName("horalux");
    QApplication::setWindowIcon(QIcon(":/pictures/horalux.svg"));
    // The window hides to the tray; only "Beenden" and its kin end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString commandLine = CommandLine::Join(QApplication::arguments());
    const bool exiting = commandLine.contains("/exit", Qt::CaseInsensitive);
    RegistryStore::UseDatabase(Folders::StoreFile());
    RegistryStore::UseBusyTimeout(StartUpStoreWaitMs);
    QString error;
    const QString runtimeFolder = Folders::RuntimeFolder(&error);
    if (runtimeFolder.isEmpty())
        return RefuseStart(txNoRuntimeFolder, error, exiting);
    InstanceLock instance(runtimeFolder);
    // Neither a first start nor a forward is safe then: two running programs, or a silent end.
    if (instance.Outcome() == InstanceLock::State::CannotTell)
        return RefuseStart(txCannotTellRunning, "\n" + instance.Reason(), exiting);

    const bool forwarding = instance.AlreadyRunning() || exiting;
    TFormMain form(instance.AlreadyRunning(), runtimeFolder);
#ifdef HORALUX_TRUST_TEST_UPDATES
    // The test build alone: its tests sign installers with a key of their own and serve them
    // from a server whose certificate authority they made.
    form.Updater->SetTrust(UpdateSource::TestKey(), UpdateSource::TestAuthorityFile());
#endif
    // A failed start has stopped all of itself by the time its message is shown.
    try {
        form.FormCreate(commandLine);
    } catch (const StoreOpenError& e) {
        // In the language start-up had applied when the store failed, German before that.
        return Refuse(form.Text(txStoreCannotOpen) + "\n\n" + form.StoreFileLine() + "\n" +
                          form.Text(txReasonLine).arg(form.FaultText(e)),
                      forwarding);
    } catch (const StoreWriteError& e) {
        if (e.fault() == StoreFault::Busy)
            return Refuse(form.Text(txStoreBusy) + "\n\n" + form.StoreFileLine(), forwarding);
        return Refuse(form.Text(txNotSaved).arg(form.FaultText(e)) + "\n\n" + form.StoreFileLine(), forwarding);
    } catch (const StoreError& e) {
        return Refuse(form.Text(txStoreBroken) + "\n\n" + form.FaultText(e) + "\n" + form.StoreFileLine(),
                      forwarding);
    }
    if (form.IsEnding())
        return form.ExitCode();
    RegistryStore::UseBusyTimeout(RunningStoreWaitMs);
    ReportFirstPaint(&form);
    form.ShowAfterStart();
    const int code = QApplication::exec();
    // However it ends (the tray, a signal, the session), what the store refused while the program
    // ran gets a last chance, as long as a start would wait for the store.
    form.Scheduler().SaveWaitingWrites(StartUpStoreWaitMs);
    return code;
}
