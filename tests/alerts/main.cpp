#include "AlarmSound.h"
#include "AlertsTests.h"
#include "TestSuites.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Runs the alerts tests: SoundChoice, ReminderLaunch, AlarmSound.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    horalux::UseGStreamerBackend();

    // The media stack keeps a plug-in cache and a sound-server cookie in the user's folders:
    // give it folders of its own, so that a test run leaves the home folder as it was.
    QTemporaryDir home;
    if (!home.isValid())
        qFatal("cannot create a temporary folder");
    for (const char* name : {"config", "cache", "data", "runtime"})
        QDir(home.path()).mkdir(name);
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath("cache")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath("runtime")));

    QApplication app(argc, argv);

    return RunTestSuites(app.arguments(), {
        {"SoundChoice", horalux::test::NewSoundChoiceTest},
        {"ReminderLaunch", horalux::test::NewReminderLaunchTest},
        {"AlarmSound", horalux::test::NewAlarmSoundTest},
    });
}
