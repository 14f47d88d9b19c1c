#include "controls/AccessibleControls.h"
#include "controls/StartupProbe.h"
#include "core/RegistryStore.h"
#include "core/StoreError.h"
#include "lang/LanguageFiles.h"
#include "lang/RunTimeTexts.h"
#include "lang/SMLLangRes.h"
#include "lang/StoreFaultText.h"
#include "platform/CrashHandler.h"
#include "platform/EndSignals.h"
#include "platform/Folders.h"
#include "platform/ProgramVersion.h"
#include "reminder/UnitRemind.h"

#include <QApplication>
#include <QIcon>

using namespace horalux;

namespace {

// How long one write waits for another process's hold on the store; the closing step tries a few
// times before it asks the user.
constexpr int StoreWaitMs = 1000;

}  // namespace

int main(int argc, char* argv[])
{
    CrashHandler::Install("reminder", ProgramVersion::Text(), Folders::AppDataFolder() + "crash/");
    QApplication app(argc, argv);
    // Before the first window: Qt keeps what it was first told about each control.
    InstallAccessibleControls();
    QApplication::setApplicationName("Horalux");
    QApplication::setApplicationVersion(ProgramVersion::Text());
    QApplication::setDesktopFileName("horalux");
    QApplication::setWindowIcon(QIcon(":/pictures/horalux.svg"));

    // Without a runtime folder the reminder still shows and still saves; only the main program
    // is not told.
    QString error;
    const QString runtimeFolder = Folders::RuntimeFolder(&error);
    if (runtimeFolder.isEmpty())
        qWarning("Horalux: no runtime folder, the main program will not be told: %s", qPrintable(error));
    RegistryStore::UseDatabase(Folders::StoreFile());
    RegistryStore::UseBusyTimeout(StoreWaitMs);

    TFormRemind form(runtimeFolder);
    QObject::connect(new EndSignals(&form), &EndSignals::EndRequested, &form, &TFormRemind::EndWithoutAsking);
    try {
        form.FormCreate(QApplication::arguments().mid(1));
    } catch (const StoreError& e) {
        // The window has no language yet: the user's, as far as the store still tells it.
        const QString language = ChosenLanguageFile(TsmlLangRes::ProgramFolder());
        const auto text = [&](int number) { return TRunTimeTexts::FromFile(language, number); };
        const QString message =
            text(txReminderStoreUnreadable) + "\n\n" + StoreFaultText(e, text) + "\n" +
            text(txFileLine).arg(QString::fromStdString(RegistryStore::DatabaseFile().string()));
        qCritical("%s", qPrintable(message));
        form.EndWithMessage(message, 1);
        return form.ExitCode();
    }
    if (form.IsEnding())
        return form.ExitCode();
    ReportFirstPaint(&form);
    form.ShowCentred();
    return QApplication::exec();
}
