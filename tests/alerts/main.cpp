#include "AlarmSound.h"
#include "AlertsTests.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <utility>

// Runs the alerts tests; a first argument that doesn't start with '-' picks one class by name
// (SoundChoice, ReminderLaunch, AlarmSound); the other arguments go to Qt Test.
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

    const std::pair<QString, std::function<std::unique_ptr<QObject>()>> suites[] = {
        {"SoundChoice", horalux::test::NewSoundChoiceTest},
        {"ReminderLaunch", horalux::test::NewReminderLaunchTest},
        {"AlarmSound", horalux::test::NewAlarmSoundTest},
    };
    QStringList arguments = app.arguments();
    QString only;
    if (arguments.size() > 1 && !arguments[1].startsWith('-'))
        only = arguments.takeAt(1);

    int failed = 0;
    bool ran = false;
    for (const auto& [name, make] : suites) {
        if (!only.isEmpty() && only != name)
            continue;
        ran = true;
        failed += QTest::qExec(make().get(), arguments) != 0 ? 1 : 0;
    }
    if (!ran) {
        qCritical("No test class named %s", qPrintable(only));
        return 2;
    }
    return failed == 0 ? 0 : 1;
}
