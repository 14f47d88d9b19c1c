#include "controls/AccessibleControls.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "lang/RunTimeTexts.h"
#include "platform/Folders.h"
#include "shell/TaskScheduler.h"
#include "shell/UnitMain.h"
#include "tests/support/FreshUserFolders.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Moments.h"
#include "tests/support/RenameTaskBySqlite.h"

#include <QTest>

#include <memory>
#include <string>

using namespace horalux;

namespace {

// A daily task as the wizard writes it, without sound or window, due at `nextExec`.
void StoreTask(const std::string& title, TDateTime nextExec)
{
    RegistryStore store;
    store.OpenKey(keys::TaskKey(title), true);
    store.WriteInteger(TaskRecord::Type, 1);
    store.WriteInteger(TaskRecord::TypeMulti, 0);
    store.WriteTime(TaskRecord::MultiTime, nextExec - static_cast<long>(nextExec));
    store.WriteBool(TaskRecord::Visual, false);
    store.WriteBool(TaskRecord::Acustic, false);
    store.WriteBool(TaskRecord::Fetch, true);
    store.WriteDateTime(TaskRecord::NextExec, nextExec);
}


}  // namespace

// The once-a-second task tick on the real window, on a clock of the test's own: what it reports.
class TaskTickTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallAccessibleControls(); }

    void init() { folder = std::make_unique<FreshUserFolders>(); }

    void cleanup() { CloseFormAndMessages(form); }

    void ATaskWithoutAReadableNextExecIsReportedOncePerRun()
    {
        StoreTask("Gut", MomentAt(start + 3'600'000).local);
        {
            RegistryStore store;
            store.OpenKey(keys::TaskKey("Kaputt"), true);
            store.WriteString(TaskRecord::NextExec, "morgen");
        }
        Start();
        // A snooze, "Fertig" and a deletion each seek the earliest moment again.
        for (int search = 0; search < 3; ++search)
            form->Scheduler().ComputeMultiExec();
        QCOMPARE(VisibleMessageBoxes().size(), 1);
        // In the program's language throughout: what kind of fault, not the store's own words,
        // which go to the log.
        const QString report = VisibleMessages().join("");
        QVERIFY2(report.contains("Kaputt") && report.contains(form->Text(txFaultWrongKind)), qPrintable(report));
        QVERIFY2(!report.contains("holds a string"), qPrintable(report));
        QCOMPARE(form->Scheduler().MultiExec, MomentAt(start + 3'600'000).local);
    }

    void ATaskThatCannotBeFiredIsReportedOnceAMinute()
    {
        StoreTask("short", MomentAt(start + 500).local);
        QCOMPARE(RenameTaskBySqlite(Folders::StoreFile(), "short", std::string(300, 'x')), std::string());
        StoreTask("Gut", MomentAt(start + 30'000).local);
        Start();
        for (RealMs t = start; t < start + 60'000; t += 1000) {
            now = t;
            form->Scheduler().MyTimer32MultiTimer();
        }
        QCOMPARE(VisibleMessageBoxes().size(), 1);
        QVERIFY2(VisibleMessages().join("").contains(QString(300, 'x')), qPrintable(VisibleMessages().join("|")));
        RegistryStore store;
        QVERIFY(store.OpenKeyReadOnly(keys::TaskKey("Gut")));
        QVERIFY2(store.ValueExists(TaskRecord::LastExec), "the other task fired");
    }

private:
    void Start()
    {
        form = new TFormMain(false, Folders::RuntimeFolder());
        form->Scheduler().Now = [this] { return MomentAt(now); };
        form->FormCreate("");
        QVERIFY(!form->IsEnding());
    }

    std::unique_ptr<FreshUserFolders> folder;
    TFormMain* form = nullptr;
    const RealMs start = Utc(2026, 12, 13, 9, 0);
    RealMs now = start;
};

QTEST_MAIN(TaskTickTest)
#include "TaskTickTest.moc"
