#include "AlarmSound.h"
#include "CrashHandler.h"
#include "Folders.h"
#include "InstanceLock.h"
#include "ProgramVersion.h"
#include "RegistryStore.h"
#include "StartupProbe.h"
#include "StoreError.h"
#include "UnitMain.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

using namespace horalux;

namespace {

// Everything after the program path: a folder named "exit" in the path must not end anything.
QString CommandLine(const QStringList& arguments)
{
    return arguments.mid(1).join(' ');
}

int Refuse(const QString& message)
{
    QMessageBox::critical(nullptr, "Horalux", message);
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    CrashHandler::Install("horalux", ProgramVersion::Text(), Folders::AppDataFolder() + "crash/");

    UseGStreamerBackend();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Horalux");
    QApplication::setApplicationVersion(ProgramVersion::Text());
    QApplication::setDesktopFileName("horalux");
    QApplication::setWindowIcon(QIcon(":/pictures/horalux.svg"));
    // The window hides to the tray; only "Beenden" and its kin end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    QString error;
    const QString runtimeFolder = Folders::RuntimeFolder(&error);
    if (runtimeFolder.isEmpty())
        return Refuse("Horalux kann seinen Laufzeitordner nicht anlegen:\n" + error);
    InstanceLock instance(runtimeFolder);
    RegistryStore::UseDatabase(Folders::StoreFile());

    TFormMain form(instance.AlreadyRunning(), runtimeFolder);
    // A failed start has stopped all of itself by the time its message is shown.
    try {
        form.FormCreate(CommandLine(QApplication::arguments()));
    } catch (const StoreOpenError& e) {
        return Refuse(QString("Der Datenspeicher von Horalux kann nicht geöffnet werden.\n\nDatei: %1\nGrund: %2")
                          .arg(QString::fromStdString(e.file()), QString::fromStdString(e.reason())));
    } catch (const StoreError& e) {
        return Refuse(QString("Der Datenspeicher von Horalux ist fehlerhaft.\n\n%1\nDatei: %2")
                          .arg(QString::fromStdString(e.what()),
                               QString::fromStdString(RegistryStore::DatabaseFile().string())));
    }
    if (form.IsEnding())
        return form.ExitCode();
    ReportFirstPaint(&form);
    form.ShowAfterStart();
    return QApplication::exec();
}
