/*
 * Sets up a headless Qt environment with a private home folder and the GStreamer sound backend,
 * then hands the command line to RunTestSuites along with the alert suites.
 */
#include "alerts/AlarmSound.h"
#include "tests/alerts/AlertsTests.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/TestSuites.h"

#include <QApplication>
#include <QTemporaryDir>

// Runs the alerts tests: SoundChoice, ReminderLaunch, AlarmSound.
int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so dialog tests run without a display; a platform set by
    // the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    horalux::UseGStreamerBackend();

    // The temporary folder must live until main returns, because the private home set up here
    // stays in use for every suite.
    QTemporaryDir home;
    if (!UsePrivateHome(home))
        qFatal("cannot make a private home folder");

    QApplication app(argc, argv);

    return RunTestSuites(app.arguments(), {
        {"SoundChoice", horalux::test::NewSoundChoiceTest},
        {"ReminderLaunch", horalux::test::NewReminderLaunchTest},
        {"AlarmSound", horalux::test::NewAlarmSoundTest},
    });
}
