/*
 * Tests that the main window starts and ends correctly when the settings store is locked, holds
 * values of the wrong kind, or the process is told to stop. Each test gets fresh user folders from
 * init and builds a TFormMain, through Start or directly with FormCreate. Cleanup closes the form
 * and any message boxes, then puts the store's busy timeout back to 10 000 ms. Store values are
 * written with RegistryStore before the form exists, so the form reads them while it starts. A
 * message handler installed around FormCreate uses two file-level variables to record whether the
 * tray icon existed when a warning was logged.
 */
#include "controls/AccessibleControls.h"
#include "controls/MyImgButton.h"
#include "controls/MyTimer.h"
#include "core/RegistryStore.h"
#include "core/StoreError.h"
#include "core/StoreKeys.h"
#include "lang/RunTimeTexts.h"
#include "platform/Folders.h"
#include "platform/MessageChannel.h"
#include "platform/WindowMessages.h"
#include "shell/PanelMulti.h"
#include "shell/PanelMultiStep1.h"
#include "shell/PanelMultiStep2.h"
#include "shell/PanelSingle.h"
#include "shell/TaskScheduler.h"
#include "shell/UnitMain.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FreshUserFolders.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/StoreWriteLock.h"

#include <QApplication>
#include <QMessageBox>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace horalux;
using horalux::test::Spin;
using horalux::test::SpinUntil;

namespace {

// Set only while FaultsFoundAtStartReachTheUser runs FormCreate, and null otherwise, so the
// handler ignores warnings from any other time.
TFormMain* formWatched = nullptr;
// Overwritten on every warning logged while formWatched is set, so it holds the result of the
// latest one.
bool trayWhenReported = false;

// Notes whether the tray icon existed when the window reported its first fault.
void WatchReports(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtWarningMsg && formWatched)
        trayWhenReported = formWatched->findChild<QSystemTrayIcon*>() != nullptr;
}

}  // namespace

// The main program's start and end with a store that is broken, busy or refusing writes.
class StartUpTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallAccessibleControls(); }

    void init()
    {
        folder = std::make_unique<FreshUserFolders>();
        runtime = Folders::RuntimeFolder();
        QVERIFY(!runtime.isEmpty());
    }

    void cleanup()
    {
        CloseFormAndMessages(form);
        // The timeout is static store state, so a shortened value would otherwise carry into the
        // next test.
        RegistryStore::UseBusyTimeout(10'000);
    }

    void AStoreThatRefusesClicksIsReportedOnceAndLosesNothing()
    {
        // With 50 ms a write blocked by the lock fails quickly instead of waiting 10 s, and the
        // 100 ms retry interval lets several retries fall inside the 300 ms spin below.
        RegistryStore::UseBusyTimeout(50);
        Start();
        form->Scheduler().StoreRetryTimer->setInterval(100);
        QTest::mouseClick(form->RzPanelSingle->MyImgButtonSingleStart, Qt::LeftButton);
        QVERIFY(form->RzPanelSingle->MyImgButtonSingleStop->isEnabled());
        {
            // The store file stays locked until this block ends, so both the stop click and the
            // later start click meet a busy store.
            StoreWriteLock lock(Folders::StoreFile());
            QTest::mouseClick(form->RzPanelSingle->MyImgButtonSingleStop, Qt::LeftButton);
            QVERIFY2(form->RzPanelSingle->MyImgButtonSingleStart->isEnabled(), "the countdown stops although the store refused it");
            QCOMPARE(form->RzPanelSingle->SingleExec, 0.0);
            // The program still works, and the next click waits behind the first.
            form->RzPanelSingle->RzSpinnerSingleMinutes->setValue(7);
            QTest::mouseClick(form->RzPanelSingle->MyImgButtonSingleStart, Qt::LeftButton);
            QVERIFY(form->RzPanelSingle->MyImgButtonSingleStop->isEnabled());
            Spin(300);  // retries while the lock holds
            // The store still holds 5, the minutes written by the first start before the lock,
            // because neither queued write has landed yet.
            QCOMPARE(StoredSingle(SingleTaskRecord::Minutes), 5);
        }
        // Two refused writes and their retries must still yield exactly one visible message.
        QCOMPARE(VisibleMessages().size(), 1);
        QVERIFY2(VisibleMessages().join("").contains(form->Text(txFaultBusy)), qPrintable(VisibleMessages().join("|")));
        // Once the lock is gone both clicks land, in order.
        QVERIFY(SpinUntil([] { return StoredSingle(SingleTaskRecord::Minutes) == 7; }));
        QVERIFY(form->Scheduler().PendingStoreWrites.Empty());
        RegistryStore store;
        QVERIFY(store.OpenKeyReadOnly(keys::Single));
        QCOMPARE(store.ReadDateTime(SingleTaskRecord::Exec), form->RzPanelSingle->SingleExec);
    }

    void AFailedStartListensToNothingAndArmsNothing()
    {
        {
            RegistryStore store;
            store.OpenKey(keys::Root, true);
            // The integer where the language string belongs makes FormCreate throw StoreError.
            store.WriteInteger(AppSettings::Language, 7);  // a string is required
            store.OpenKey(keys::TaskKey("Arzt"), true);
            store.WriteDateTime(TaskRecord::NextExec, 1);
        }
        form = new TFormMain(false, runtime);
        QVERIFY_THROWS_EXCEPTION(StoreError, form->FormCreate(""));
        QVERIFY(!form->RzPanelSingle->MyTimer32Single->Enabled());
        QVERIFY(!form->Scheduler().MyTimer32Multi->Enabled());
        // A second start while the message is up asks to be shown: nothing half-built appears.
        PostWindowMessage(runtime, static_cast<qint32>(QCoreApplication::applicationPid()), WindowMessages::Show);
        Spin(300);
        QVERIFY(!form->isVisible());
    }

    void StartMinimizedWithoutATrayMinimisesInsteadOfHiding()
    {
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());  // offscreen has none
        {
            RegistryStore store;
            store.OpenKey(keys::Root, true);
            store.WriteBool(AppSettings::StartMinimized, true);
        }
        Start();
        // StartMinimized makes ShowAtStart false, and ShowAfterStart must then leave the window
        // visible but minimised because there is no tray.
        QVERIFY(!form->ShowAtStart());
        form->ShowAfterStart();
        QVERIFY2(form->isVisible() && form->isMinimized(), "the program is running where no one can reach it");
    }

    void FaultsFoundAtStartReachTheUser()
    {
        {
            RegistryStore store;
            store.OpenKey(keys::Root, true);
            store.OpenKey(keys::TaskKey("Kaputt"), true);
            // Unlike the wrong language, this fault must be reported rather than thrown, since
            // FormCreate is called here without expecting an exception.
            store.WriteInteger(TaskRecord::NextExec, 5);  // a date-time is required
        }
        form = new TFormMain(false, runtime);
        formWatched = form;
        trayWhenReported = false;
        // The previous handler is put back right after FormCreate, so later warnings are not
        // checked against a form that may be gone.
        const QtMessageHandler previous = qInstallMessageHandler(WatchReports);
        form->FormCreate("");
        qInstallMessageHandler(previous);
        formWatched = nullptr;
        QVERIFY2(trayWhenReported, "the fault was reported before there was a tray icon to show it");
        QVERIFY(VisibleMessages().join("").contains("Kaputt"));  // no tray here: a message box
    }

    void TerminationAndTheEndOfTheSessionEndTheProgramInOrder()
    {
        Start();
        // The signal is handled through the event loop, so the test waits up to 2000 ms for the
        // form to start ending.
        raise(SIGTERM);
        QVERIFY(SpinUntil([this] { return form->IsEnding(); }, 2000));
        QCOMPARE(form->ExitCode(), 0);

        // The session manager ends the session by quitting the application, which closes every
        // window first: ours must let itself be closed rather than hide to the tray.
        delete form;
        // Reset to null so a failing Start leaves cleanup nothing freed to act on.
        form = nullptr;
        Start();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        QVERIFY(form->MayClose);
        QVERIFY(!form->isVisible());
    }

private:
    static int StoredSingle(std::string_view name)
    {
        RegistryStore store;
        // Returns -1 when the key or the value is missing, a result no stored minute count takes.
        return store.OpenKeyReadOnly(keys::Single) && store.ValueExists(name) ? store.ReadInteger(name) : -1;
    }

    void Start()
    {
        form = new TFormMain(false, runtime);
        form->FormCreate("");
        // FormCreate can begin ending the program when start-up fails, and every caller needs a
        // running form.
        QVERIFY(!form->IsEnding());
    }

    std::unique_ptr<FreshUserFolders> folder;
    QString runtime;
    TFormMain* form = nullptr;
};

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
