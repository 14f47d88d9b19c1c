/*
 * Forks a child that installs CrashHandler with a program name, version, report folder and texts,
 * then raises SIGSEGV. The parent checks that the child still died of that signal. It then checks
 * that CollectNewReports finds exactly one report holding the title, message, program, signal, UTC
 * time and back trace, and that a second collect returns nothing.
 */
#include "platform/CrashHandler.h"
#include "tests/support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace horalux;


TEST(CrashHandler, AFatalSignalLeavesAReportThatTheNextStartCollects)
{
    TempFolder folder;
    const QString reports = QString::fromStdString(folder.path().string()) + "/crash/";
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        CrashHandler::Install("horalux", "1.000", reports);
        CrashHandler::SetTexts({"Horalux - Fehlerreport", "Es ist ein Anwendungsfehler aufgetreten.",
                                "Die Anwendung reagiert nicht."});
        std::raise(SIGSEGV);
        // Reached only if the handler swallowed the signal, which the WIFSIGNALED check then
        // reports.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the process must still die of its signal";
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const QStringList collected = CrashHandler::CollectNewReports(reports);
    ASSERT_EQ(collected.size(), 1);
    EXPECT_TRUE(collected[0].startsWith(reports + "horalux-")) << collected[0].toStdString();
    QFile report(collected[0]);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    // "time: 20" with " UTC" looks for a UTC timestamp; "TestBody" shows that the back trace names
    // this test's frame.
    for (const char* expected : {"Horalux - Fehlerreport\nEs ist ein Anwendungsfehler aufgetreten.\n",
                                 "program: horalux 1.000", "signal: 11 SIGSEGV", "time: 20", " UTC",
                                 "back trace:", "TestBody"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    // The third text, about an unresponsive program, must stay out of the report.
    EXPECT_FALSE(text.contains("reagiert nicht")) << "only title and message belong in the report";

    EXPECT_TRUE(CrashHandler::CollectNewReports(reports).isEmpty()) << "a report is announced once";
}
