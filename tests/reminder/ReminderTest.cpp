/*
 * Tests the reminder program in two suites that main picks by name. CommandLineTest checks how an
 * argument list becomes a reminder mode and title. WindowTest drives TFormRemind against a store
 * in fresh user folders. Each window test writes task or countdown records through RegistryStore,
 * then opens the form with arguments and acts on it by snoozing, closing, Escape/Enter or an end
 * signal. It then compares the store (through Dump) and the message numbers a MessageReceiver got
 * with what should have happened. init gives every test its own folders, mailbox and copied
 * language files, and cleanup undoes every global override so that no state reaches the next test.
 */
#include "controls/AccessibleControls.h"
#include "controls/ClickLabel.h"
#include "controls/MyCheckBox.h"
#include "controls/MyImgButton.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "lang/SMLFormLangRes.h"
#include "platform/CommandLine.h"
#include "platform/EndSignals.h"
#include "platform/Folders.h"
#include "platform/LocalClock.h"
#include "platform/MessageChannel.h"
#include "platform/WebAddresses.h"
#include "platform/WindowMessages.h"
#include "reminder/UnitRemind.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FreshUserFolders.h"
#include "tests/support/StoreWriteLock.h"
#include "tests/support/TestSuites.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using namespace horalux;
using horalux::test::Spin;
using horalux::test::SpinUntil;

// Registers TReminderMode with Qt's meta-type system, which QTest::addColumn<TMode> and QFETCH
// need in order to carry it as a data column.
Q_DECLARE_METATYPE(CommandLine::TReminderMode)

namespace {

// The number the mailbox listens under; init also stores it as AppSettings::Handle, and the form's
// messages are expected to arrive here.
constexpr qint32 Handle = 4242;
// TDateTime counts days, so one minute is 1/1440 ≈ 0.000694; a 10 minute snooze is 10 * OneMinute
// ≈ 0.00694.
constexpr TDateTime OneMinute = 1.0 / (24 * 60);
// A second, in days, with room for the store's rounding of the moment.
constexpr TDateTime Slack = 1.5 / (24 * 3600);

// Every key and value of the store, as text: what "nothing changed" is compared by.
QStringList Dump(const std::string& path = std::string(keys::Root))
{
    QStringList lines;
    RegistryStore store;
    // A key that cannot be opened adds no lines, so an absent subtree and an empty one dump alike.
    if (!store.OpenKeyReadOnly(path))
        return lines;
    for (const StoreValue& value : store.GetValues())
        lines << QString::fromStdString(path + " " + value.name + "=" + value.data) + QString::number(value.integer);
    std::vector<std::string> names;
    store.GetKeyNames(names);
    // The key is closed before recursing, so each level of the walk holds only its own key open;
    // subkeys follow the values of their parent, depth first.
    store.CloseKey();
    for (const std::string& name : names)
        lines << Dump(path + "\\" + name);
    return lines;
}

// Notes the pages the program asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Filled by Open, one entry per URL the desktop was asked to open, in call order.
    QStringList urls;
public slots:
    // Must be a slot: QDesktopServices::setUrlHandler calls the handler method by its name,
    // "Open".
    void Open(const QUrl& url) { urls << url.toString(); }
};

}  // namespace

// How the arguments name the reminder: the rules are core's (ParseReminderParameters, with its
// table there); here the arguments as Qt hands them, whose titles are not ASCII alone.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void ReminderSource_data()
    {
        using TMode = CommandLine::TReminderMode;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<TMode>("mode");
        QTest::addColumn<QString>("title");
        // The title is taken from between the quotes, without them.
        QTest::newRow("quoted") << QStringList{"/task=\"Zahnarzt\""} << TMode::Task << "Zahnarzt";
        // A leading argument that is no switch is passed over; the title keeps its non-ASCII
        // characters.
        QTest::newRow("umlauts and signs") << QStringList{"x", QString::fromUtf8("/task=\"Zahnärztin € 20\"")}
                                           << TMode::Task << QString::fromUtf8("Zahnärztin € 20");
        // A character outside the basic plane takes two UTF-16 units in QString and must come
        // through whole.
        QTest::newRow("beyond the basic plane") << QStringList{QString::fromUtf8("/task=\"Geburtstag \U0001F382\"")}
                                                << TMode::Task << QString::fromUtf8("Geburtstag \U0001F382");
        // With both switches the countdown wins, and no title is kept.
        QTest::newRow("single wins") << QStringList{"/task=\"A\"", "/single"} << TMode::Single << "";
        // A quote inside the quoted title makes the argument name no reminder at all, rather than
        // cutting the title at the quote.
        QTest::newRow("a quote inside") << QStringList{"/task=\"a\"b\""} << TMode::None << "";
        QTest::newRow("nothing") << QStringList{} << TMode::None << "";
    }
    void ReminderSource()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::TReminderMode, mode);
        QFETCH(QString, title);
        // Each row's arguments go through ReminderSource alone; both the mode and the title must
        // match.
        const CommandLine::TReminderSource source = CommandLine::ReminderSource(arguments);
        QCOMPARE(source.mode, mode);
        QCOMPARE(source.title, title);
    }
};

// The reminder window over a store in fresh user folders, with a mailbox that stands in for the
// running main program.
class WindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once for the suite; the accessible interfaces and names that the tests query come from
    // the controls installed here.
    void initTestCase() { InstallAccessibleControls(); }

    void init()
    {
        // A new FreshUserFolders for every test, so the store and runtime folder read below are
        // this test's own.
        folder = std::make_unique<FreshUserFolders>();
        runtime = Folders::RuntimeFolder();
        QVERIFY(!runtime.isEmpty());
        // Cleared before the new mailbox is connected, so no message from an earlier test can be
        // counted.
        received.clear();
        mailbox = std::make_unique<MessageReceiver>(runtime, Handle);
        // Each message number is appended; tests compare the whole vector, so a missing, extra or
        // repeated message fails.
        connect(mailbox.get(), &MessageReceiver::MessageReceived, this, [this](int n) { received.push_back(n); });
        QVERIFY(mailbox->Listen());
        RegistryStore store;
        store.OpenKey(keys::Root, true);
        // Written so the form's messages reach this mailbox; the German default means a test that
        // does not call StoreLanguage sees German texts such as "Erinnerung".
        store.WriteInteger(AppSettings::Handle, Handle);
        store.WriteString(AppSettings::Language, "deutsch");
        // The language files in a program folder of the test's own, where auto-create may write.
        programFolder = folder->Path("program") + "/";
        QDir().mkpath(programFolder);
        // Both files must exist next to the test executable; copying them lets a test rewrite or
        // delete them without touching the originals.
        for (const char* file : {"deutsch.ini", "english.ini"})
            QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/" + file, programFolder + file));
        // From here on the language resources are looked up in this test's folder.
        TsmlLangRes::OverrideProgramFolder(programFolder);
    }

    void cleanup()
    {
        // The form goes first, so that anything it does while being destroyed still finds the
        // mailbox.
        form.reset();
        mailbox.reset();
        // Restores the busy timeout that some tests lower to 50 ms, since the setting is global to
        // RegistryStore.
        RegistryStore::UseBusyTimeout(10'000);
        TsmlLangRes::OverrideProgramFolder(QString());
    }

    void EnglishGivesEnglishTextsButTheTitleStaysTheUsers()
    {
        // Stored with a capital E; ProgLanguage comes out lower case, so the stored name is
        // matched without regard to case.
        StoreLanguage("English");
        AddTask("Zahnarzt", "Karte mitnehmen", 1, false);
        Open({"/task=\"Zahnarzt\""});
        QCOMPARE(form->ProgLanguage, QString("english"));
        QCOMPARE(form->RzLabelTitle->text(), QString("Zahnarzt"));
        QCOMPARE(form->RzMemoText->toPlainText(), QString("Karte mitnehmen"));
        QVERIFY2(form->MyCheckBoxRepeat->Caption().startsWith("Remind me again in "), qPrintable(form->MyCheckBoxRepeat->Caption()));
        QCOMPARE(form->MyImgButtonHelp->Hint(), QString("Help desk"));
        // Both the first string and the tenth (index 9) of the list of strings are checked, so the
        // whole list is translated, not just its head.
        QCOMPARE(form->ListBoxLangStrings->Items().first(), QString("Horalux - Error report"));
        QCOMPARE(form->ListBoxLangStrings->Items().at(9), QString("Close application"));
        // What a screen reader reads follows the language too.
        QCOMPARE(form->MyImgButtonClose->accessibleName(), QString("Close"));
        QCOMPARE(form->RzMemoText->accessibleName(), QString("Reminder text"));
        // The window title is pinned to the German word even when the texts are English.
        QCOMPARE(form->windowTitle(), QString("Erinnerung"));
        // The minutes box moved with the translated caption and is read by it.
        const QString name = QAccessible::queryAccessibleInterface(form->RzSpinnerRepeat)->text(QAccessible::Name);
        QVERIFY2(name.startsWith("Remind me again in") && name.endsWith("minutes"), qPrintable(name));

        {
            RegistryStore store;
            store.OpenKey(keys::Single, true);
            store.WriteString(SingleTaskRecord::Text, "Tee");
        }
        Open({"/single"});
        QCOMPARE(form->RzLabelTitle->text(), QString("Reminder"));
    }

    void AutoCreateLearnsTheWindowsTextsButNeverTheUsersWords()
    {
        // english.ini is cut down to a bare section header, so every text of the window is missing
        // from it.
        QFile file(programFolder + "english.ini");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[FormMain]\n");
        file.close();
        StoreLanguage("english");
        AddTask("Zahnarzt", "Karte mitnehmen", 1, false);
        Open({"/task=\"Zahnarzt\""});
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        // The missing texts are written back with the German text in angle brackets, the form
        // auto-create uses for a text it learned.
        QVERIFY2(written.contains("MyCheckBoxRepeat_Caption=<Nochmals erinnern in"), qPrintable(written));
        QVERIFY2(written.contains("ListBoxLangStrings_Items[9]=<Anwendung beenden>"), qPrintable(written));
        // Neither the user's title and text nor the names of the controls that show them may end
        // up in the file.
        for (const char* users : {"Zahnarzt", "Karte", "RzLabelTitle", "RzMemoText"})
            QVERIFY2(!written.contains(users), qPrintable(written));
    }

    void TaskShowsItsTitleAndTextAndClosedUntickedChangesNothing()
    {
        AddTask("Zahnarzt", "Karte mitnehmen", 1, false);
        // Dumped after the task is added but before the form opens, so anything written at opening
        // or closing shows up as a difference.
        const QStringList before = Dump();
        Open({"/task=\"Zahnarzt\""});
        QVERIFY(!form->IsEnding());
        QCOMPARE(form->RzLabelTitle->text(), QString("Zahnarzt"));
        QCOMPARE(form->RzMemoText->toPlainText(), QString("Karte mitnehmen"));
        QVERIFY(form->RzMemoText->isReadOnly());
        QVERIFY(!form->DeleteTask);
        form->close();
        QVERIFY(form->ClosingDone());
        // Leaves time for a late write or message before the comparison.
        Spin(300);
        QCOMPARE(Dump(), before);
        QVERIFY(received.empty());
    }

    void FinishedOneTimeTaskIsDeletedAndTheListTold()
    {
        // Type 0 with SingleDelete set is the record that makes the form mark its task for
        // deletion.
        AddTask("Einmal", "Nur heute", 0, true);
        // A second task, to show that closing deletes only the task the reminder named.
        AddTask("Bleibt", "Anderes", 0, false);
        Open({"/task=\"Einmal\""});
        QVERIFY(form->DeleteTask);
        form->close();
        QVERIFY(!KeyExists("Einmal"));
        QVERIFY(KeyExists("Bleibt"));
        // Messages arrive through the event loop, so the test waits up to 3000 ms for the first
        // one and then demands exactly one UpdateTaskView.
        QVERIFY(SpinUntil([this] { return !received.empty(); }, 3000));
        QCOMPARE(received, std::vector<int>{WindowMessages::UpdateTaskView});
    }

    void OnlyAOneTimeTaskMarkedForDeletionIsDeleted_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("singleDelete");
        // A daily task marked for deletion and a one-time task not marked: in neither case is
        // DeleteTask set or the key removed.
        QTest::newRow("daily task marked") << 1 << true;
        QTest::newRow("one-time task unmarked") << 0 << false;
    }
    void OnlyAOneTimeTaskMarkedForDeletionIsDeleted()
    {
        QFETCH(int, type);
        QFETCH(bool, singleDelete);
        AddTask("Aufgabe", "Text", type, singleDelete);
        Open({"/task=\"Aufgabe\""});
        QVERIFY(!form->DeleteTask);
        form->close();
        QVERIFY(KeyExists("Aufgabe"));
    }

    void SnoozeWritesNextExecAndKeepsEvenAFinishedTask()
    {
        AddTask("Einmal", "Nur heute", 0, true);
        Open({"/task=\"Einmal\""});
        // The snooze is ticked on a task that DeleteTask would otherwise remove.
        Snooze(10);
        // Times read just before and just after close bracket the moment of saving; NextExec must
        // lie 10 minutes after that moment, give or take Slack.
        const TDateTime before = LocalNow().local;
        form->close();
        const TDateTime after = LocalNow().local;
        QVERIFY2(KeyExists("Einmal"), "a snooze must keep the one-time task");
        RegistryStore store;
        QVERIFY(store.OpenKeyReadOnly(keys::TaskKey("Einmal")));
        const TDateTime next = store.ReadDateTime(TaskRecord::NextExec);
        QVERIFY2(next >= before + 10 * OneMinute - Slack && next <= after + 10 * OneMinute + Slack,
                 qPrintable(QString("NextExec %1 outside [%2, %3]").arg(next, 0, 'f', 8).arg(before + 10 * OneMinute, 0, 'f', 8).arg(after + 10 * OneMinute, 0, 'f', 8)));
        QCOMPARE(QString::fromStdString(store.ReadString(TaskRecord::Text)), QString("Nur heute"));
        QVERIFY(SpinUntil([this] { return !received.empty(); }, 3000));
        // A saved task snooze sends GetMultiExec, not UpdateTaskView.
        QCOMPARE(received, std::vector<int>{WindowMessages::GetMultiExec});
    }

    void SingleSnoozeWritesTheCountdownAndNothingElse()
    {
        {
            RegistryStore store;
            store.OpenKey(keys::Single, true);
            store.WriteString(SingleTaskRecord::Text, "Tee ist fertig");
            store.WriteInteger(SingleTaskRecord::Type, 1);
            store.WriteInteger(SingleTaskRecord::Minutes, 3);
            store.WriteString(SingleTaskRecord::Soundfile, "Alarm4");
        }
        Open({"/single"});
        QCOMPARE(form->RzMemoText->toPlainText(), QString("Tee ist fertig"));
        QCOMPARE(form->RzLabelTitle->text(), QString("Erinnerung"));
        // 1440 minutes is one day, so Exec must come out about now + 1.0 in days.
        Snooze(1440);
        const TDateTime before = LocalNow().local;
        form->close();
        const TDateTime after = LocalNow().local;
        RegistryStore store;
        QVERIFY(store.OpenKeyReadOnly(keys::Single));
        const TDateTime exec = store.ReadDateTime(SingleTaskRecord::Exec);
        QVERIFY(exec >= before + 1.0 - Slack && exec <= after + 1.0 + Slack);
        QCOMPARE(store.ReadInteger(SingleTaskRecord::Minutes), 1440);
        // The countdown's Type goes from 1 to 0 and Minutes becomes the snooze length; Soundfile
        // and Text must stay as they were stored.
        QCOMPARE(store.ReadInteger(SingleTaskRecord::Type), 0);
        QCOMPARE(QString::fromStdString(store.ReadString(SingleTaskRecord::Soundfile)), QString("Alarm4"));
        QCOMPARE(QString::fromStdString(store.ReadString(SingleTaskRecord::Text)), QString("Tee ist fertig"));
        QVERIFY(SpinUntil([this] { return !received.empty(); }, 3000));
        // A countdown snooze is announced with StartSingleExec.
        QCOMPARE(received, std::vector<int>{WindowMessages::StartSingleExec});
    }

    void BothSwitchesShowTheCountdown()
    {
        AddTask("Zahnarzt", "Aufgabentext", 1, false);
        RegistryStore store;
        store.OpenKey(keys::Single, true);
        store.WriteString(SingleTaskRecord::Text, "Countdowntext");
        store.CloseKey();
        // The countdown is shown because /single wins, as in the CommandLine table.
        Open({"/task=\"Zahnarzt\"", "/single"});
        QCOMPARE(form->Mode, TFormRemind::TMode::Single);
        QCOMPARE(form->RzMemoText->toPlainText(), QString("Countdowntext"));
        // No task name is kept, so nothing done at closing can reach the task "Zahnarzt".
        QVERIFY(form->TaskName.isEmpty());
    }

    void ACommandLineNamingNoReminderEndsAndWritesNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The task "ahnarzt" is there: a title that lost its opening quote, or was cut at a quote
        // or a NUL, must not reach it.
        QTest::newRow("no opening quote") << QStringList{"/task=Zahnarzt\""};
        QTest::newRow("no such task") << QStringList{"/task=\"Friseur\""};
        QTest::newRow("empty title") << QStringList{"/task=\"\""};
        // The subkey "Unter" is created by the test, so this title would lead into a real key.
        QTest::newRow("a title leading into another key") << QStringList{"/task=\"ahnarzt\\Unter\""};
        QTest::newRow("a title with a quote in it") << QStringList{"/task=\"ahnarzt\"b\""};
        QTest::newRow("a title cut at a NUL") << QStringList{"/task=\"ahnarzt"};
        QTest::newRow("a title holding a control character") << QStringList{"/task=\"ahnarzt\t\""};
        // 131'000 characters, built at run time.
        QTest::newRow("a name longer than a key's") << QStringList{"/task=\"" + QString(131'000, 'a') + "\""};
        QTest::newRow("no countdown stored") << QStringList{"/single"};
        QTest::newRow("neither mode") << QStringList{"/show"};
        QTest::newRow("nothing") << QStringList{};
    }
    void ACommandLineNamingNoReminderEndsAndWritesNothing()
    {
        QFETCH(QStringList, arguments);
        // The task is a finished one-time task, so reaching it would delete it, and Dump would
        // show that.
        AddTask("ahnarzt", "Text", 0, true);
        {
            RegistryStore store;
            store.OpenKey(keys::TaskKey("ahnarzt") + "\\Unter", true);
        }
        const QStringList before = Dump();
        Open(arguments);
        // Every row must end at once with exit code 0 and must not open a reminder.
        QVERIFY(form->IsEnding());
        QCOMPARE(form->ExitCode(), 0);
        // The form is destroyed before the dump, so a write during destruction would also be
        // caught.
        form.reset();
        Spin(200);
        QCOMPARE(Dump(), before);
        QVERIFY(received.empty());
    }

    // The task a"b fires and hands its title on; the one-time task "a" is another task and
    // must survive that reminder's window, however it closes.
    void AReminderNeverActsOnAnotherTask()
    {
        AddTask("a", "Einmal", 0, true);
        AddTask("a\"b", "Mit Anführungszeichen", 1, false);
        Open({"/task=\"a\"b\""});
        // The arguments may name no reminder, as in the CommandLine table, or the window may open;
        // the test holds for both outcomes.
        if (!form->IsEnding())
            form->close();
        form.reset();
        QVERIFY(KeyExists("a"));
        QVERIFY(KeyExists("a\"b"));
        Spin(200);
        QVERIFY(received.empty());
    }

    // While its window was open the one-time task was saved again in the wizard: only a task that
    // is still a finished one-time task asking to go is deleted when the window closes.
    void ATaskEditedWhileItsWindowWasOpenIsNotDeleted_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("singleDelete");
        QTest::addColumn<double>("nextExec");
        QTest::addColumn<bool>("deleted");
        // Any nonzero NextExec stands for a task given a new date.
        QTest::newRow("made a daily task") << 1 << true << 46'400.5 << false;
        QTest::newRow("given a new date") << 0 << true << 46'400.5 << false;
        QTest::newRow("no longer to be deleted") << 0 << false << 0.0 << false;
        // Only this row, where the record is still type 0, marked for deletion and without a date,
        // expects the deletion.
        QTest::newRow("unchanged") << 0 << true << 0.0 << true;
    }
    void ATaskEditedWhileItsWindowWasOpenIsNotDeleted()
    {
        QFETCH(int, type);
        QFETCH(bool, singleDelete);
        QFETCH(double, nextExec);
        QFETCH(bool, deleted);
        AddTask("Einmal", "Nur heute", 0, true);
        Open({"/task=\"Einmal\""});
        // The mark is set at opening; the record is changed below after that, so the closing step
        // must read the record again.
        QVERIFY(form->DeleteTask);
        {
            RegistryStore store;
            QVERIFY(store.OpenKey(keys::TaskKey("Einmal"), false));
            store.WriteInteger(TaskRecord::Type, type);
            store.WriteBool(TaskRecord::SingleDelete, singleDelete);
            store.WriteDateTime(TaskRecord::NextExec, nextExec);
        }
        form->close();
        QVERIFY(form->ClosingDone());
        QCOMPARE(KeyExists("Einmal"), !deleted);
        Spin(200);
        // A message goes out only when the task really was deleted.
        QCOMPARE(received, deleted ? std::vector<int>{WindowMessages::UpdateTaskView} : std::vector<int>{});
    }

    // Without language files the reminder says so before its window, and an end signal (the
    // session ends, no one to answer) closes that message and ends the program without touching
    // the task.
    void AnEndSignalClosesTheMessageAtStart()
    {
        // With the language files gone, FormCreate shows its message before any window.
        for (const char* file : {"deutsch.ini", "english.ini"})
            QVERIFY(QFile::remove(programFolder + file));
        AddTask("Einmal", "Nur heute", 0, true);
        // Built directly, not through Open, so that the end signals are connected before
        // FormCreate blocks in the message.
        form = std::make_unique<TFormRemind>(runtime);
        // Parented to the form, so it is destroyed with it.
        auto* endSignals = new EndSignals(form.get());
        connect(endSignals, &EndSignals::EndRequested, form.get(), &TFormRemind::EndWithoutAsking);
        QString shown;
        // The zero timer runs once the message box's own event loop is running inside FormCreate;
        // from there the check repeats every 20 ms until a visible QMessageBox appears.
        QTimer::singleShot(0, [&shown] {
            // Takes itself as self, so each new timer can call it again; the copy captured by
            // value lives in that timer's functor.
            const auto whenShown = [&shown](auto& self) -> void {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                        shown = box->text();
                        // SIGTERM is what EndSignals must turn into EndRequested, which calls
                        // EndWithoutAsking and so closes the box.
                        raise(SIGTERM);
                        return;
                    }
                QTimer::singleShot(20, [self] { self(self); });
            };
            whenShown(whenShown);
        });
        // Should the signal not reach the message, it is closed after a while, and the test fails.
        bool closedByTest = false;
        QTimer rescue;
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, [&closedByTest] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                    closedByTest = true;
                    box->reject();
                }
        });
        // Five seconds; if the box is still open then, the rescue closes it and closedByTest fails
        // the test.
        rescue.start(5000);
        // Blocks until the message box is gone.
        form->FormCreate({"/task=\"Einmal\""});
        QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
        QVERIFY2(shown.startsWith("Sprachdateien nicht gefunden"), qPrintable(shown));
        QVERIFY2(!closedByTest, "the end signal left the message open");
        QVERIFY(form->IsEnding());
        // Exit code 1 here, unlike the 0 of a command line that names no reminder.
        QCOMPARE(form->ExitCode(), 1);
        form.reset();
        // The one-time task survives, because the program ended before its window.
        QVERIFY(KeyExists("Einmal"));
        QVERIFY(received.empty());
    }

    void ASnoozeForATaskDeletedMeanwhileWritesNothing()
    {
        AddTask("Weg", "Gleich gelöscht", 1, false);
        Open({"/task=\"Weg\""});
        {
            RegistryStore store;
            // The task disappears while its window is open.
            QVERIFY(store.DeleteKey(keys::TaskKey("Weg")));
        }
        // Dumped after the deletion, so a snooze that wrote the task back would show up.
        const QStringList before = Dump();
        Snooze(10);
        form->close();
        QVERIFY(!KeyExists("Weg"));
        Spin(300);
        QCOMPARE(Dump(), before);
        QVERIFY(received.empty());
    }

    void ASnoozeTheStoreRefusesKeepsTheWindowUntilItIsSaved()
    {
        AddTask("Zahnarzt", "Karte", 1, false);
        Open({"/task=\"Zahnarzt\""});
        form->show();
        // Two attempts with a busy timeout of 50 ms make the blocked write give up quickly and ask
        // the user.
        form->StoreAttempts = 2;
        RegistryStore::UseBusyTimeout(50);
        Snooze(10);
        QString shown;
        {
            // The store file stays locked for this block only.
            StoreWriteLock lock(Folders::StoreFile());
            // The user keeps the window and tries later.
            AnswerNextMessageBox("Fenster offen lassen", &shown);
            form->close();
            QVERIFY2(shown.contains("Ein anderes Programm hält den Datenspeicher gesperrt."), qPrintable(shown));
            QVERIFY2(form->isVisible(), "the window closed although its snooze was not saved");
            QVERIFY(!form->ClosingDone());
        }
        QVERIFY(received.empty());
        // Nothing was saved while the store was locked, and no message went out.
        QVERIFY(!StoredNextExec("Zahnarzt"));
        // With the lock gone, a second close saves the snooze, hides the window and sends
        // GetMultiExec.
        form->close();
        QVERIFY(!form->isVisible());
        QVERIFY(StoredNextExec("Zahnarzt"));
        QVERIFY(SpinUntil([this] { return !received.empty(); }, 3000));
        QCOMPARE(received, std::vector<int>{WindowMessages::GetMultiExec});
    }

    // The question when the closing step cannot be saved speaks the reminder's language.
    void TheUnsavedQuestionSpeaksTheLanguage()
    {
        StoreLanguage("english");
        AddTask("Zahnarzt", "Karte", 1, false);
        Open({"/task=\"Zahnarzt\""});
        form->show();
        form->StoreAttempts = 1;
        RegistryStore::UseBusyTimeout(50);
        Snooze(10);
        QString shown;
        QStringList captions;
        // Held to the end of the test, so the question can only be answered, not resolved.
        StoreWriteLock lock(Folders::StoreFile());
        AnswerNextMessageBox("Keep the window open", &shown, &captions);
        form->close();
        QVERIFY2(shown.startsWith("Horalux could not save") && shown.contains("\n\nFile: "), qPrintable(shown));
        // Why, in the same language, not in the store's own words.
        QVERIFY2(shown.contains("Another program holds the store locked.") && !shown.contains("database is locked"),
                 qPrintable(shown));
        // Sorted, so the order in which the box lists its buttons does not matter.
        captions.sort();
        QCOMPARE(captions, (QStringList{"Close without saving", "Keep the window open", "Try again"}));
        QVERIFY(form->isVisible());
    }

    void EndingWithoutAskingStillSavesTheSnooze()
    {
        AddTask("Zahnarzt", "Karte", 1, false);
        Open({"/task=\"Zahnarzt\""});
        form->show();
        Snooze(5);
        form->EndWithoutAsking();  // what SIGTERM and the end of the session do
        QVERIFY(form->ClosingDone());
        QVERIFY(StoredNextExec("Zahnarzt"));
    }

    // With no one to ask, the snooze outlasts a hold on the store that would have made an
    // attended close ask: the session's end loses nothing to a busy moment, and the refusals it
    // overcame are not reported.
    void EndingWithoutAskingWaitsLongerForABusyStore()
    {
        // Any warning that matches "store failed" fails the test, so refusals that were overcome
        // must not be logged as warnings.
        QTest::failOnWarning(QRegularExpression("store failed"));
        AddTask("Zahnarzt", "Karte", 1, false);
        Open({"/task=\"Zahnarzt\""});
        form->show();
        Snooze(5);
        // One attended attempt would give up inside the 400 ms hold, while the 40 unattended
        // attempts must outlast it.
        form->StoreAttempts = 1;
        form->UnattendedStoreAttempts = 40;
        RegistryStore::UseBusyTimeout(50);
        // The promise makes sure the other thread holds the lock before EndWithoutAsking starts
        // writing.
        std::promise<void> locked;
        std::thread holder([&] {
            StoreWriteLock lock(Folders::StoreFile());
            locked.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        });
        locked.get_future().wait();
        form->EndWithoutAsking();
        // Joined before the checks, so the lock is released and the thread has ended whatever the
        // outcome.
        holder.join();
        QVERIFY(form->ClosingDone());
        QVERIFY2(StoredNextExec("Zahnarzt"), "the snooze was given up while the store was busy");
    }

    void EscapeClosesAndEnterOnlyOnTheCloseButton()
    {
        AddTask("Zahnarzt", "Karte", 1, false);
        Open({"/task=\"Zahnarzt\""});
        form->show();
        // Waits for activation so that the key clicks below reach this window.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form->RzMemoText, Qt::Key_Return);
        QVERIFY2(form->isVisible(), "Enter in the text closed the window");
        form->MyImgButtonClose->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->MyImgButtonClose, Qt::Key_Return);
        QVERIFY(!form->isVisible());
        QVERIFY(form->ClosingDone());

        // Opening again replaces the closed form with a new one for the Escape half of the test.
        Open({"/task=\"Zahnarzt\""});
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->RzSpinnerRepeat->setFocus();
        // Escape is sent to whatever widget has focus, here the spin box, and must still close the
        // window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        QVERIFY(form->ClosingDone());
    }

    void AScreenReaderReadsTheSnoozeRow()
    {
        AddTask("Zahnarzt", "Karte", 1, false);
        Open({"/task=\"Zahnarzt\""});
        QAccessibleInterface* spinner = QAccessible::queryAccessibleInterface(form->RzSpinnerRepeat);
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(form->MyCheckBoxRepeat);
        QVERIFY(spinner && box);
        const QString name = spinner->text(QAccessible::Name);
        // The spin box's accessible name is the whole caption around it, with "Minuten" at its
        // end.
        QVERIFY2(name.startsWith("Nochmals erinnern in") && name.endsWith("Minuten"), qPrintable(name));
        QCOMPARE(box->role(), QAccessible::CheckBox);
        // The check box reads the same name, so both controls of the row announce the same
        // sentence.
        QCOMPARE(box->text(QAccessible::Name), name);
        // The spin box sits in the caption's gap, between its words.
        const QRect caption = form->MyCheckBoxRepeat->geometry();
        // The spin box must start at least 100 px right of the caption's left edge and end 30 px
        // before its right edge.
        QVERIFY(form->RzSpinnerRepeat->x() > caption.x() + 100);
        QVERIFY(form->RzSpinnerRepeat->geometry().right() < caption.right() - 30);
    }

    void TheLanguageChoosesTheHelpAndLinkPages_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("language");
        QTest::newRow("capital E") << "English" << "english";
        // A name with no language file, and an empty one, both fall back to deutsch.
        QTest::newRow("no such file") << "klingonisch" << "deutsch";
        QTest::newRow("empty") << "" << "deutsch";
    }
    void TheLanguageChoosesTheHelpAndLinkPages()
    {
        QFETCH(QString, stored);
        QFETCH(QString, language);
        StoreLanguage(stored);
        AddTask("Zahnarzt", "Karte", 1, false);
        Open({"/task=\"Zahnarzt\""});
        QCOMPARE(form->ProgLanguage, language);
        UrlRecorder pages;
        // Sends https URLs to the recorder instead of a browser; unset again before the checks, so
        // no later code opens pages.
        QDesktopServices::setUrlHandler("https", &pages, "Open");
        form->MyImgButtonHelp->Activate();
        form->ImageLink->Activate();
        QDesktopServices::unsetUrlHandler("https");
        // The help button first, then the image link, each with the chosen language.
        QCOMPARE(pages.urls, QStringList({WebAddresses::HelpDesk(language), WebAddresses::HomePageLink(language)}));
        // The link carries the language's first two letters as a parameter, for example
        // "&lang=en&" for english.
        QVERIFY(pages.urls[1].contains("&lang=" + language.left(2) + "&"));
    }

private:
    void Open(const QStringList& arguments)
    {
        // Assigning a new form destroys the previous one, if any.
        form = std::make_unique<TFormRemind>(runtime);
        form->FormCreate(arguments);
        // An end asked for at start ends the program's event loop; the test's goes on.
        if (form->IsEnding())
            QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
    }

    void Snooze(int minutes)
    {
        // The minutes are set before the box is activated, and activation must leave the box
        // ticked.
        form->RzSpinnerRepeat->setValue(minutes);
        form->MyCheckBoxRepeat->Activate();
        QVERIFY(form->MyCheckBoxRepeat->Checked());
    }

    static void AddTask(const std::string& title, const std::string& text, int type, bool singleDelete)
    {
        RegistryStore store;
        store.OpenKey(keys::TaskKey(title), true);
        store.WriteString(TaskRecord::Text, text);
        store.WriteInteger(TaskRecord::Type, type);
        store.WriteBool(TaskRecord::SingleDelete, singleDelete);
        // A NextExec of 0 counts as not set, both for StoredNextExec and for the deletion rule.
        store.WriteDateTime(TaskRecord::NextExec, 0);
    }

    static void StoreLanguage(const QString& name)
    {
        RegistryStore store;
        store.OpenKey(keys::Root, true);
        store.WriteString(AppSettings::Language, name.toStdString());
    }

    static bool KeyExists(const std::string& title)
    {
        RegistryStore store;
        return store.KeyExists(keys::TaskKey(title));
    }

    static bool StoredNextExec(const std::string& title)
    {
        RegistryStore store;
        // True only if the key opens and holds a NextExec above 0, so a task just added reports
        // false until a snooze is saved.
        return store.OpenKeyReadOnly(keys::TaskKey(title)) && store.ReadDateTime(TaskRecord::NextExec) > 0;
    }

    // Clicks the button of that caption in the next message box, noting the box's text and its
    // buttons' captions; without such a button the box is closed as Escape closes it.
    static void AnswerNextMessageBox(const QString& button, QString* text, QStringList* captions = nullptr)
    {
        // The zero timer runs once the caller blocks in the box's own event loop; the check then
        // repeats every 20 ms, with no limit, until a visible QMessageBox appears.
        QTimer::singleShot(0, [button, text, captions] {
            const auto tryAnswer = [button, text, captions](auto& self) -> void {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                        *text = box->text();
                        QAbstractButton* chosen = nullptr;
                        // Captions are collected from every button before one is clicked.
                        for (QAbstractButton* each : box->buttons()) {
                            if (captions)
                                *captions << each->text();
                            if (each->text() == button)
                                chosen = each;
                        }
                        if (chosen)
                            chosen->click();
                        else
                            box->reject();
                        return;
                    }
                QTimer::singleShot(20, [self] { self(self); });
            };
            tryAnswer(tryAnswer);
        });
    }

    // Members are destroyed in reverse order, so form goes before mailbox and the folders go last.
    std::unique_ptr<FreshUserFolders> folder;
    QString programFolder;
    QString runtime;
    std::unique_ptr<MessageReceiver> mailbox;
    std::vector<int> received;
    std::unique_ptr<TFormRemind> form;
};

int main(int argc, char* argv[])
{
    // The QApplication must exist before any widget is created.
    QApplication app(argc, argv);
    // Each suite name comes with a factory, so a suite gets a new test object when it runs.
    return RunTestSuites(QApplication::arguments(),
                         {{"CommandLine", [] { return std::make_unique<CommandLineTest>(); }},
                          {"Window", [] { return std::make_unique<WindowTest>(); }}});
}

#include "ReminderTest.moc"
