/*
 * Drives the task wizard of the real main window through Qt Test and checks both what its two
 * pages show and what ends up in the task store. Time is pinned: the time zone is Berlin, and the
 * scheduler's clock is Monday 2 March 2026, 10:00:30. Each test gets fresh user folders in init,
 * builds the window with Start, which also switches it to German texts, and leaves it to cleanup
 * to close the window and any boxes and to restore the store's busy timeout. Fixture tasks go into
 * the store before Start, so the window's task list already holds them. Helpers read stored values
 * back by task key, and Click, Select and Edit work the list and buttons as a user would.
 */
#include "controls/AccessibleControls.h"
#include "controls/MyCheckBox.h"
#include "controls/MyImgButton.h"
#include "controls/MyRadioButton.h"
#include "controls/MyTimer.h"
#include "core/NextExec.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "core/TaskStore.h"
#include "lang/RunTimeTexts.h"
#include "platform/Folders.h"
#include "shell/PanelMulti.h"
#include "shell/PanelMultiStep1.h"
#include "shell/PanelMultiStep2.h"
#include "shell/SharedSound.h"
#include "shell/TaskScheduler.h"
#include "shell/TaskWizard.h"
#include "shell/UnitMain.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FreshUserFolders.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Moments.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/StoreWriteLock.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

using namespace horalux;
using horalux::test::SpinUntil;

namespace {

// A repeating task as the wizard would store it, with values that differ from the presets.
TaskValues Weekly(const std::string& text)
{
    // Tests compare a stored task against a fresh call of this function with the same text, so
    // each field here must be reproduced exactly by whatever the wizard loads and saves.
    TaskValues values;
    values.Text = text;
    values.Fetch = false;
    values.Visual = false;
    values.Acustic = true;
    values.Soundfile = "Phone";
    values.Type = 1;
    values.TypeMulti = RepeatKind::Weekly;
    values.SingleDate = EncodeDate({2026, 1, 15});
    values.SingleTime = EncodeTime({8, 15, 0, 0});
    values.SingleDelete = false;
    values.MultiTime = EncodeTime({9, 30, 0, 0});
    // The weekday list counts from Monday as 0, so 3 is Thursday; the keyboard test reaches 2,
    // Wednesday, by two Down presses from the preset Monday.
    values.MultiDay = 3;
    values.MultiDays1 = 5;
    values.MultiDays2 = 1;
    values.MultiMonthly = 12;
    values.MultiYearly = EncodeDate({2025, 7, 4});
    return values;
}

void StoreTask(const std::string& title, const TaskValues& values)
{
    // The save is stamped Sunday 1 March 2026, 08:00, a day before the test's clock. Any outcome
    // other than Saved throws, so a test cannot run on with a missing fixture.
    if (SaveTask(title, "", values, Wall(2026, 3, 1, 8, 0)).outcome != SaveOutcome::Saved)
        throw std::runtime_error("fixture task not stored: " + title);
}

// Reads the task back through TaskRecord, as the program does; nullopt when no record with that
// title can be read.
std::optional<TaskValues> StoredTask(const std::string& title)
{
    const std::optional<TaskRecord> task = TaskRecord::Read(title);
    if (!task)
        return std::nullopt;
    return task->Values();
}

// Reads one date-time straight from the task's key; nullopt when the key or the value is missing,
// so a test can tell an absent value from a stored 0, as after a one-time task fires.
std::optional<TDateTime> StoredMoment(const std::string& title, std::string_view name)
{
    RegistryStore store;
    if (!store.OpenKeyReadOnly(keys::TaskKey(title)) || !store.ValueExists(name))
        return std::nullopt;
    return store.ReadDateTime(name);
}

// Sorted so that comparisons do not depend on the order the store lists its keys in; if the tasks
// key cannot be opened, the list is empty.
QStringList StoredTitles()
{
    RegistryStore store;
    std::vector<std::string> names;
    if (store.OpenKeyReadOnly(keys::Tasks))
        store.GetKeyNames(names);
    QStringList titles;
    for (const auto& name : names)
        titles << QString::fromStdString(name);
    titles.sort();
    return titles;
}

// What a modal message box showed, once the test has closed it with its default button.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Stays false while no modal box has come up, so a test can tell "no box" apart from a box
    // with empty texts.
    bool seen = false;
};

// Closes the next modal message box as soon as it is up, noting what it showed.
void CloseNextBox(SeenBox& seen)
{
    // Parentless and on the heap, so it outlives this call; every 10 ms it looks for a modal box
    // and deletes itself once it has closed one.
    auto* poll = new QTimer;
    // Captures `seen` by reference, so the caller's SeenBox has to stay alive until the box has
    // come and gone.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen] {
        // This fires inside the box's own event loop, while the click that opened the box has not
        // returned yet; that is why a test arms the timer before clicking and reads `seen` right
        // after.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = {box->windowTitle(), box->text(), box->icon(), true};
        // Clicking Ok ends the modal loop, and that lets the blocked click return.
        box->button(QMessageBox::Ok)->click();
        poll->deleteLater();
    });
    poll->start(10);
}

}  // namespace

// The task wizard on the real main window, over a store in fresh user folders.
class WizardTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once for the whole test run, before any window is made.
    void initTestCase() { InstallAccessibleControls(); }

    void init()
    {
        // Replacing the pointer destroys the previous test's folders, so tasks stored by one test
        // never reach the next.
        folder = std::make_unique<FreshUserFolders>();
        // Handed to every TFormMain that Start creates.
        runtime = Folders::RuntimeFolder();
        QVERIFY(!runtime.isEmpty());
        beeps = 0;
    }

    void cleanup()
    {
        // Runs after every test, failing ones included, so a window or box left open cannot carry
        // over into the next test.
        CloseFormAndMessages(form);
        // The refused-save test lowers the timeout to 50 ms; this puts back 10 seconds for the
        // tests that follow.
        RegistryStore::UseBusyTimeout(10'000);
    }

    // The date editors write dates as the program language's people do, whatever the machine's
    // locale was when the window was made, and follow a change of language.
    void TheDatesFollowTheLanguage()
    {
        Start();
        const auto formats = [this] {
            return QStringList{step1()->RzDateTimeEditMultiStep1SingleDate->displayFormat(),
                               step1()->RzDateTimeEditMultiStep1MultiYearly->displayFormat()};
        };
        // Start applied German, so the single date shows its year and the yearly date shows only
        // day and month.
        QCOMPARE(formats(), (QStringList{"dd.MM.yyyy", "dd.MM."}));
        form->ApplyLanguage("english");
        // English writes no dots between day and month, whichever English the machine speaks, and
        // the yearly date ends in no separator.
        const QStringList english = formats();
        // English date formats vary with the machine's English locale, so only their shape is
        // checked: a four-digit year and no dot.
        QVERIFY2(english[0].contains("yyyy") && !english[0].contains('.'), qPrintable(english[0]));
        QVERIFY2(!english[1].contains('y') && !english[1].contains('.') && english[1].back().isLetter(),
                 qPrintable(english[1]));
        // Switching back proves the German formats are rebuilt on a change of language, not merely
        // kept from the first window.
        form->ApplyLanguage("deutsch");
        QCOMPARE(formats(), (QStringList{"dd.MM.yyyy", "dd.MM."}));
    }

    void RenamingReplacesTheTaskAndItsRowSorted()
    {
        StoreTask("Arzt", Weekly("Rezept"));
        StoreTask("Bank", Weekly("Auszug"));
        {
            RegistryStore store;
            store.OpenKey(keys::TaskKey("Arzt"), false);
            // A last run written by hand, so the test can see that renaming moves this history to
            // the new key.
            store.WriteDateTime(TaskRecord::LastExec, Wall(2026, 3, 1, 9, 30));
        }
        Start();
        Edit("Arzt");
        QCOMPARE(step2()->RzEditMultiStep2SettingsTitle->text(), QString("Arzt"));
        QCOMPARE(step2()->RzMemoMultiStep2SettingsText->toPlainText(), QString("Rezept"));
        // The weekly kind shows as the weekday radio button with Thursday's index 3 selected in
        // its list.
        QVERIFY(step1()->MyRadioButtonMultiStep1MultiDay->Checked());
        QCOMPARE(step1()->RzComboBoxMultiStep1MultiDay->currentIndex(), 3);

        Click(step1()->MyImgButtonMultiStep1Next);
        step2()->RzEditMultiStep2SettingsTitle->setText("Zahnarzt");
        Click(step2()->MyImgButtonMultiStep2Finish);

        QCOMPARE(form->VisiblePanel(), form->RzPanelMulti);
        // The list stays sorted, so Zahnarzt moves after Bank and its row becomes row 1, the one
        // read below.
        QCOMPARE(form->RzPanelMulti->Titles(), (QStringList{"Bank", "Zahnarzt"}));
        QCOMPARE(StoredTitles(), (QStringList{"Bank", "Zahnarzt"}));
        const auto* row = form->RzPanelMulti->RzListViewMulti->topLevelItem(1);
        QCOMPARE(row->text(2), FormatTaskTime(Wall(2026, 3, 1, 9, 30)));  // its history goes with it
        // Everything the wizard showed went over, and the next run is the coming Thursday.
        const auto stored = StoredTask("Zahnarzt");
        QVERIFY(stored.has_value());
        QVERIFY(*stored == Weekly("Rezept"));
        // Worked from the pinned clock: on Monday 2 March at 10:00:30, the next Thursday at 9:30
        // is 5 March; it is computed anew at Finish, not taken from the fixture's save moment.
        QCOMPARE(StoredMoment("Zahnarzt", TaskRecord::NextExec), Wall(2026, 3, 5, 9, 30));
        QCOMPARE(StoredMoment("Zahnarzt", TaskRecord::LastExec), Wall(2026, 3, 1, 9, 30));
        QCOMPARE(row->text(1), FormatTaskTime(Wall(2026, 3, 5, 9, 30)));
    }

    void ALongTitleFromElsewhereSurvivesEditingWhole()
    {
        const QString imported = "Quarterly tax payment reminder Acme";  // 35 characters
        // Stored through SaveTask directly, this title gets past the 30-character typing limit
        // that the title field otherwise sets.
        StoreTask(imported.toStdString(), Weekly("Steuer"));
        {
            RegistryStore store;
            store.OpenKey(keys::TaskKey(imported.toStdString()), false);
            store.WriteDateTime(TaskRecord::LastExec, Wall(2026, 3, 1, 9, 30));
        }
        Start();
        Edit(imported);
        Click(step1()->MyImgButtonMultiStep1Next);
        QLineEdit* title = step2()->RzEditMultiStep2SettingsTitle;
        QCOMPARE(title->text(), imported);
        // It may be retyped up to its own length.
        title->setFocus();
        title->end(false);
        // While this task is being edited, the field's limit is the title's own 35 characters, so
        // with the caret at the end an extra X is dropped.
        QTest::keyClicks(title, "X");
        QCOMPARE(title->text(), imported);
        // Backspace frees one place, so of "XY" only X fits and Y is dropped.
        QTest::keyClick(title, Qt::Key_Backspace);
        QTest::keyClicks(title, "XY");
        QCOMPARE(title->text(), imported.chopped(1) + "X");
        QTest::keyClick(title, Qt::Key_Backspace);
        // Retyping the removed "e" restores the title exactly, so finishing keeps the same key and
        // its last run.
        QTest::keyClicks(title, "e");
        QCOMPARE(title->text(), imported);
        Click(step2()->MyImgButtonMultiStep2Finish);

        QCOMPARE(StoredTitles(), QStringList{imported});
        QCOMPARE(StoredMoment(imported.toStdString(), TaskRecord::LastExec), Wall(2026, 3, 1, 9, 30));
        QCOMPARE(form->RzPanelMulti->Titles(), QStringList{imported});
        QCOMPARE(form->RzPanelMulti->RzListViewMulti->topLevelItem(0)->text(2), FormatTaskTime(Wall(2026, 3, 1, 9, 30)));

        // A new task starts from the typing limit again.
        Click(form->RzPanelMulti->MyImgButtonMultiAdd);
        // Back to 30 from the 35 the edited title allowed.
        QCOMPARE(title->maxLength(), 30);
    }

    void ATitleAnotherTaskHoldsIsRefusedWithTheWarning()
    {
        StoreTask("Arzt", Weekly("Rezept"));
        StoreTask("Bank", Weekly("Auszug"));
        Start();
        // Shown and made active, because the focus checks after each box need a real active
        // window.
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));

        struct Case {
            const char* title;
            const char* editing;  // empty: adding
        };
        // The match ignores case, and it is refused even against the task being edited: renaming
        // Arzt to "arzt" gets the warning, just as adding "BANK" or renaming Arzt to "Bank" does.
        const Case cases[] = {{"arzt", "Arzt"}, {"BANK", ""}, {"Bank", "Arzt"}};
        for (const auto& c : cases) {
            if (*c.editing)
                Edit(c.editing);
            else
                Click(form->RzPanelMulti->MyImgButtonMultiAdd);
            Click(step1()->MyImgButtonMultiStep1Next);
            step2()->RzEditMultiStep2SettingsTitle->setText(c.title);
            SeenBox seen;
            // Armed before the click, since the click blocks until the box is closed.
            CloseNextBox(seen);
            Click(step2()->MyImgButtonMultiStep2Finish);

            QVERIFY2(seen.seen, c.title);
            QCOMPARE(seen.caption, QString("Horalux"));
            QCOMPARE(seen.icon, QMessageBox::Warning);
            QCOMPARE(seen.text, form->Text(txTitleTaken) + "\n\n" + form->Text(txChooseOtherTitle));
            QCOMPARE(form->VisiblePanel(), form->RzPanelMultiStep2);
            // The whole title is selected after the warning, so typing replaces it at once.
            QCOMPARE(step2()->RzEditMultiStep2SettingsTitle->selectedText(), QString(c.title));
            // The focus is the title's once the window is active again (the offscreen platform
            // does not hand the activation back from a closed box by itself).
            QCOMPARE(form->focusWidget(), step2()->RzEditMultiStep2SettingsTitle);
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form));
            QVERIFY(step2()->RzEditMultiStep2SettingsTitle->hasFocus());
            QCOMPARE(StoredTitles(), (QStringList{"Arzt", "Bank"}));
            QVERIFY(*StoredTask("Arzt") == Weekly("Rezept"));
            QCOMPARE(form->RzPanelMulti->Titles(), (QStringList{"Arzt", "Bank"}));
            // Back and then Cancel return to the task list, so the next case starts from there.
            Click(step2()->MyImgButtonMultiStep2Back);
            Click(step1()->MyImgButtonMultiStep1Cancel);
        }
    }

    void TheTitleFilterKeepsLettersOfEveryAlphabetAndSaysWhatItDrops()
    {
        Start();
        Click(form->RzPanelMulti->MyImgButtonMultiAdd);
        Click(step1()->MyImgButtonMultiStep1Next);
        QLineEdit* title = step2()->RzEditMultiStep2SettingsTitle;
        QLabel* refused = step2()->RzLabelMultiStep2SettingsTitleRefused;
        // Counts beeps instead of sounding them, so the checks can compare how many there were.
        step2()->Beep = [this] { ++beeps; };

        struct Case {
            QString typed;
            QString kept;
            QString said;  // the refused characters as the note names them
        };
        // Each case gives the raw input, what the field keeps and the note's list of dropped
        // characters; a character outside the basic plane, typed as a surrogate pair, is dropped
        // and named as one.
        const Case cases[] = {
            {"Müll/Ärger: rausbringen", "MüllÄrger rausbringen", "/ :"},
            {"Straße-Grüße_2.0", "Straße-Grüße_2.0", ""},
            {"Σοφία Почта 東京 ١٢", "Σοφία Почта 東京 ١٢", ""},
            {QString("Cafe") + QChar(0x301), QString("Cafe") + QChar(0x301), ""},  // an accent typed after its letter
            {"\\\"a\"'b\\", "ab", "\\ \" '"},
            {QString("a\tb") + QChar(0xA0) + "c", "abc", "U+0009 U+00A0"},
            {QString("x") + QChar(0xD83D) + QChar(0xDE00) + "y", "xy", QString(QChar(0xD83D)) + QChar(0xDE00)},
        };
        for (const auto& c : cases) {
            beeps = 0;
            title->clear();
            title->insert(c.typed);
            QCOMPARE(title->text(), c.kept);
            QCOMPARE(beeps, static_cast<int>(c.said.isEmpty() ? 0 : c.said.count(' ') + 1));
            if (!c.said.isEmpty()) {
                // Checked against the page rather than the screen, since most of these tests never
                // show the window.
                QVERIFY2(refused->isVisibleTo(step2()), qPrintable(c.typed));
                QCOMPARE(refused->text(), "Nicht im Titel erlaubt: " + c.said);
                // The field's accessible description mirrors the note, so a screen reader hears
                // what was dropped.
                QCOMPARE(title->accessibleDescription(), refused->text());
            }
        }

        // Typed key by key, as a German keyboard gives the letters.
        title->clear();
        Type(title, "Büro");
        QCOMPARE(title->text(), QString("Büro"));

        // Pasted into the middle: both characters go, and the caret stays after the pasted part.
        beeps = 0;
        title->setText("XY");
        title->setCursorPosition(1);
        // A platform without a clipboard leaves the text unset; then insert stands in for the
        // paste.
        QApplication::clipboard()->setText("a/b\\c");
        if (QApplication::clipboard()->text() == "a/b\\c")
            title->paste();
        else
            title->insert("a/b\\c");  // a platform without a clipboard: what a paste does
        // With "XY" and the caret at 1, pasting "a/b\c" keeps "abc" between X and Y; the caret
        // ends at 4, right after c, because the two dropped characters do not count.
        QCOMPARE(title->text(), QString("XabcY"));
        QCOMPARE(beeps, 2);
        QCOMPARE(title->cursorPosition(), 4);

        // The note goes after a while, and with it the field's description.
        QTRY_VERIFY_WITH_TIMEOUT(!refused->isVisibleTo(step2()), 6000);
        QVERIFY(title->accessibleDescription().isEmpty());

        // "Fertig" exactly while there is a title.
        title->clear();
        QVERIFY(!step2()->MyImgButtonMultiStep2Finish->isEnabled());
        // A title made only of dropped characters ends up empty, so Finish stays disabled.
        title->setText("/");
        QVERIFY(!step2()->MyImgButtonMultiStep2Finish->isEnabled());
        QTest::keyClicks(title, "ß");
        // A single kept letter is enough to enable Finish.
        QVERIFY(step2()->MyImgButtonMultiStep2Finish->isEnabled());
        QCOMPARE(title->maxLength(), 30);
    }

    void TheDayListStoresItsIndexAsTheCode()
    {
        struct Case {
            int index;
            const char* entry;
            TDateTime next;  // seen on Monday 2 March 2026, 10:00:30
        };
        // The list's last entry, index 31, means the last day of the month. Each index stands for
        // the day after it (index 30 is the 31st), so in March both 31 and 30 land on 31 March at
        // 10:00, the first such moment after the pinned 10:00:30 on 2 March.
        const Case cases[] = {
            {31, "Letzten", Wall(2026, 3, 31, 10, 0)},
            {30, "31.", Wall(2026, 3, 31, 10, 0)},
            {29, "30.", Wall(2026, 3, 30, 10, 0)},
        };
        Start();
        for (const auto& c : cases) {
            Click(form->RzPanelMulti->MyImgButtonMultiAdd);
            step1()->MyRadioButtonMultiStep1MultiMonthly->SetChecked(true);
            step1()->RzDateTimeEditMultiStep1MultiTime->setTime(QTime(10, 0));
            step1()->RzComboBoxMultiStep1MultiMonthly->setCurrentIndex(c.index);
            QCOMPARE(step1()->RzComboBoxMultiStep1MultiMonthly->currentText(), QString(c.entry));
            Click(step1()->MyImgButtonMultiStep1Next);
            step2()->RzEditMultiStep2SettingsTitle->setText(QString("Miete %1").arg(c.index));
            Click(step2()->MyImgButtonMultiStep2Finish);

            const std::string title = "Miete " + std::to_string(c.index);
            const auto stored = StoredTask(title);
            QVERIFY(stored.has_value());
            // The stored code is the list index, not the day number: "31." is stored as 30.
            QCOMPARE(stored->MultiMonthly, c.index);
            QCOMPARE(stored->TypeMulti, std::optional<std::int32_t>(RepeatKind::Monthly));
            QCOMPARE(StoredMoment(title, TaskRecord::NextExec), c.next);

            // Editing shows the entry it stored.
            step1()->RzComboBoxMultiStep1MultiMonthly->setCurrentIndex(0);
            // The list was set to 0 just before, so showing the index again proves Edit loads it
            // from the store.
            Edit(QString::fromStdString(title));
            QCOMPARE(step1()->RzComboBoxMultiStep1MultiMonthly->currentIndex(), c.index);
            Click(step1()->MyImgButtonMultiStep1Cancel);
        }
    }

    void APastOneTimeTaskIsStoredAsItIsAndFiresAtTheNextTick()
    {
        Start();
        Click(form->RzPanelMulti->MyImgButtonMultiAdd);
        step1()->MyRadioButtonMultiStep1Single->SetChecked(true);
        step1()->RzDateTimeEditMultiStep1SingleDate->setDate(QDate(2026, 3, 1));
        step1()->RzDateTimeEditMultiStep1SingleTime->setTime(QTime(18, 45));
        // Unchecked so the task stays in the store after it fires, and its moments can still be
        // read there.
        step1()->MyCheckBoxMultiStep1SingleDelete->SetChecked(false);
        Click(step1()->MyImgButtonMultiStep1Next);
        // Taken as chosen, but not without a word on what follows, as the catch-up box decides.
        QLabel* note = step2()->RzLabelMultiStep2Past;
        QVERIFY(note->isVisibleTo(step2()));
        // In fresh folders the catch-up box starts checked, so the note first says the task will
        // fire.
        QVERIFY(step2()->MyCheckBoxMultiStep2Fetch->Checked());
        QCOMPARE(note->text(), form->Text(txPastFires));
        // Unchecking the catch-up box turns the note into the passed-over text.
        Click(step2()->MyCheckBoxMultiStep2Fetch);
        QCOMPARE(note->text(), form->Text(txPastPassedOver));
        // A moment still to come, or a repeating task, needs no word.
        Click(step2()->MyImgButtonMultiStep2Back);
        step1()->RzDateTimeEditMultiStep1SingleDate->setDate(QDate(2026, 3, 2));
        // 10:01 on 2 March lies after the pinned 10:00:30, so the moment is still to come and no
        // note appears.
        step1()->RzDateTimeEditMultiStep1SingleTime->setTime(QTime(10, 1));
        Click(step1()->MyImgButtonMultiStep1Next);
        QVERIFY(!note->isVisibleTo(step2()));
        Click(step2()->MyImgButtonMultiStep2Back);
        step1()->MyRadioButtonMultiStep1Multi->SetChecked(true);
        // A repeating task with the past single date gets no note; that date belongs to the
        // one-time kind.
        step1()->RzDateTimeEditMultiStep1SingleDate->setDate(QDate(2026, 3, 1));
        Click(step1()->MyImgButtonMultiStep1Next);
        QVERIFY(!note->isVisibleTo(step2()));
        Click(step2()->MyImgButtonMultiStep2Back);
        step1()->MyRadioButtonMultiStep1Single->SetChecked(true);
        // Back to one-time: the single date is still 1 March from above, so 18:45 is past again
        // and the note returns.
        step1()->RzDateTimeEditMultiStep1SingleTime->setTime(QTime(18, 45));
        Click(step1()->MyImgButtonMultiStep1Next);
        QVERIFY(note->isVisibleTo(step2()));
        // Quiet: no window, no sound, so the firing shows in the store alone.
        step2()->MyCheckBoxMultiStep2TypeVisual->SetChecked(false);
        step2()->MyCheckBoxMultiStep2TypeAcustic->SetChecked(false);
        step2()->MyCheckBoxMultiStep2Fetch->SetChecked(true);
        step2()->RzEditMultiStep2SettingsTitle->setText("Paket");
        Click(step2()->MyImgButtonMultiStep2Finish);

        const TDateTime past = Wall(2026, 3, 1, 18, 45);
        // Stored as chosen, in the past, and not moved forward to a later moment.
        QCOMPARE(StoredMoment("Paket", TaskRecord::NextExec), past);
        QCOMPARE(form->Scheduler().MultiExec, past);
        QVERIFY(form->Scheduler().MyTimer32Multi->Enabled());
        // Calling the timer's handler directly stands in for waiting for the tick.
        form->Scheduler().MyTimer32MultiTimer();
        // After firing, the next run is cleared to 0, and the last run is the pinned moment at
        // which the handler ran.
        QCOMPARE(StoredMoment("Paket", TaskRecord::NextExec), 0.0);
        QCOMPARE(StoredMoment("Paket", TaskRecord::LastExec), now.local);
    }

    void AddingPresetsAllButTheCatchUpBox()
    {
        TaskValues once = Weekly("Rezept");
        // Made a one-time yearly task with its own sound file, so the checks below can tell which
        // settings a later Add resets and which it keeps.
        once.Type = 0;
        once.TypeMulti = RepeatKind::Yearly;
        once.Soundfile = "/srv/users/anna/wecker.mp3";
        StoreTask("Arzt", once);
        Start();
        Edit("Arzt");
        QVERIFY(!step2()->MyCheckBoxMultiStep2Fetch->Checked());
        QCOMPARE(form->Sound().AudioFile, QString("/srv/users/anna/wecker.mp3"));
        Click(step1()->MyImgButtonMultiStep1Cancel);

        Click(form->RzPanelMulti->MyImgButtonMultiAdd);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMultiStep1);
        // Item -1 and an empty task title mark the wizard as adding, not editing.
        QCOMPARE(form->Wizard().EditingItem, -1);
        QVERIFY(form->Wizard().EditingTask.isEmpty());
        QVERIFY(form->RzPanelMultiStep1->MyRadioButtonMultiStep1Multi->Checked());
        QVERIFY(!step1()->MyRadioButtonMultiStep1Single->Checked());
        QVERIFY(step1()->MyRadioButtonMultiStep1MultiDaily->Checked());
        QVERIFY(!step1()->MyRadioButtonMultiStep1MultiYearly->Checked());
        // Both dates start at the pinned day and both times at 10:00, from the clock's 10:00:30.
        QCOMPARE(step1()->RzDateTimeEditMultiStep1SingleDate->date(), QDate(2026, 3, 2));
        QCOMPARE(step1()->RzDateTimeEditMultiStep1MultiYearly->date(), QDate(2026, 3, 2));
        QCOMPARE(step1()->RzDateTimeEditMultiStep1SingleTime->time(), QTime(10, 0));
        QCOMPARE(step1()->RzDateTimeEditMultiStep1MultiTime->time(), QTime(10, 0));
        QVERIFY(step1()->MyCheckBoxMultiStep1SingleDelete->Checked());
        QCOMPARE(step1()->RzComboBoxMultiStep1MultiDay->currentText(), QString("Montag"));
        QCOMPARE(step1()->RzComboBoxMultiStep1MultiDays1->currentText(), QString("Montag"));
        QCOMPARE(step1()->RzComboBoxMultiStep1MultiDays2->currentText(), QString("Freitag"));
        QCOMPARE(step1()->RzComboBoxMultiStep1MultiMonthly->currentText(), QString("1."));
        QVERIFY(step2()->MyCheckBoxMultiStep2TypeVisual->Checked());
        QVERIFY(step2()->MyCheckBoxMultiStep2TypeAcustic->Checked());
        QCOMPARE(step2()->RzComboBoxMultiStep2TypeAcustic->currentIndex(), 0);
        QCOMPARE(step2()->RzEditMultiStep2SettingsTitle->text(), form->Text(txUntitled));
        QVERIFY(step2()->RzMemoMultiStep2SettingsText->toPlainText().isEmpty());
        // Kept from the last use, as the user's own sound file is.
        QVERIFY(!step2()->MyCheckBoxMultiStep2Fetch->Checked());
        QCOMPARE(form->Sound().AudioFile, QString("/srv/users/anna/wecker.mp3"));
    }

    void FinishReplacesTheEditedTaskEvenWhenTheListChangedMeanwhile()
    {
        StoreTask("Arzt", Weekly("Rezept"));
        StoreTask("Bank", Weekly("Auszug"));
        StoreTask("Chor", Weekly("Probe"));
        Start();
        Edit("Bank");
        // Bank is row 1 of Arzt, Bank, Chor.
        QCOMPARE(form->Wizard().EditingItem, 1);
        // Meanwhile the first task goes, as a one-time task does after firing: the row index
        // noted for Bank is now Chor's.
        {
            RegistryStore store;
            QVERIFY(store.DeleteKey(keys::TaskKey("Arzt")));
        }
        // After this removal Chor sits at row 1, the index noted for Bank.
        form->RzPanelMulti->RemoveTaskRow("Arzt");
        QCOMPARE(form->RzPanelMulti->Titles().at(1), QString("Chor"));

        Click(step1()->MyImgButtonMultiStep1Next);
        step2()->RzMemoMultiStep2SettingsText->setPlainText("Kontoauszug holen");
        // Finish has to find Bank by its title; going by the noted row index would overwrite Chor.
        Click(step2()->MyImgButtonMultiStep2Finish);

        QCOMPARE(form->RzPanelMulti->Titles(), (QStringList{"Bank", "Chor"}));
        QCOMPARE(StoredTitles(), (QStringList{"Bank", "Chor"}));
        QCOMPARE(StoredTask("Bank")->Text, std::string("Kontoauszug holen"));
        QVERIFY(*StoredTask("Chor") == Weekly("Probe"));
    }

    void ATaskThatCannotBeReadIsReportedAndTheWizardStaysShut()
    {
        StoreTask("Arzt", Weekly("Rezept"));
        {
            RegistryStore store;
            store.OpenKey(keys::TaskKey("Arzt"), false);
            // Removing a value the task needs makes reading it fail when Edit is pressed.
            store.DeleteValue(TaskRecord::MultiTime);
        }
        Start();
        form->ShowPanel(form->RzPanelMulti);
        Select("Arzt");
        // The Edit button is pressed directly, because the Edit helper expects the wizard to open.
        Click(form->RzPanelMulti->MyImgButtonMultiEdit);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMulti);
        QCOMPARE(VisibleMessages().size(), 1);
        QVERIFY2(VisibleMessages().at(0).contains("MultiTime"), qPrintable(VisibleMessages().at(0)));
    }

    void ARefusedSaveLosesNothingAndCanBeRepeated()
    {
        StoreTask("Arzt", Weekly("Rezept"));
        Start();
        Edit("Arzt");
        Click(step1()->MyImgButtonMultiStep1Next);
        step2()->RzEditMultiStep2SettingsTitle->setText("Zahnarzt");
        // With the store locked, a write gives up after 50 ms instead of 10 seconds.
        RegistryStore::UseBusyTimeout(50);
        {
            // The lock lasts only for this click, so the second Finish below finds the store free.
            StoreWriteLock lock(Folders::StoreFile());
            Click(step2()->MyImgButtonMultiStep2Finish);
        }
        QCOMPARE(VisibleMessages().size(), 1);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMultiStep2);
        QCOMPARE(StoredTitles(), QStringList{"Arzt"});
        QCOMPARE(form->RzPanelMulti->Titles(), QStringList{"Arzt"});

        // Everything the user entered is still on the page, so a second Finish succeeds without
        // retyping.
        Click(step2()->MyImgButtonMultiStep2Finish);
        QCOMPARE(StoredTitles(), QStringList{"Zahnarzt"});
        QCOMPARE(form->RzPanelMulti->Titles(), QStringList{"Zahnarzt"});
    }

    void TheWizardCanBeFilledAndFinishedByKeyboardInReadingOrder()
    {
        Start();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        form->ShowPanel(form->RzPanelMulti);
        form->RzPanelMulti->MyImgButtonMultiAdd->setFocus(Qt::TabFocusReason);
        // Space on the focused Add button opens the wizard, as a click would.
        QTest::keyClick(form->RzPanelMulti->MyImgButtonMultiAdd, Qt::Key_Space);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMultiStep1);

        const QList<QWidget*> step1Order{
            step1()->MyRadioButtonMultiStep1Single,      step1()->RzDateTimeEditMultiStep1SingleDate,
            step1()->RzDateTimeEditMultiStep1SingleTime, step1()->MyCheckBoxMultiStep1SingleDelete,
            step1()->MyRadioButtonMultiStep1Multi,       step1()->RzDateTimeEditMultiStep1MultiTime,
            step1()->MyRadioButtonMultiStep1MultiDaily,  step1()->MyRadioButtonMultiStep1MultiDay,
            step1()->RzComboBoxMultiStep1MultiDay,       step1()->MyRadioButtonMultiStep1MultiDays,
            step1()->RzComboBoxMultiStep1MultiDays1,     step1()->RzComboBoxMultiStep1MultiDays2,
            step1()->MyRadioButtonMultiStep1MultiMonthly, step1()->RzComboBoxMultiStep1MultiMonthly,
            step1()->MyRadioButtonMultiStep1MultiYearly, step1()->RzDateTimeEditMultiStep1MultiYearly,
            step1()->MyImgButtonMultiStep1Cancel,        step1()->MyImgButtonMultiStep1Next};
        // Walks Tab from the first control and expects every control in reading order.
        QCOMPARE(TabOrderFrom(step1Order.first(), step1Order.size()), step1Order);

        // The weekly kind by keyboard: its button, then its list.
        step1()->MyRadioButtonMultiStep1MultiDay->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), step1()->RzComboBoxMultiStep1MultiDay);
        // Two presses move the weekday from the preset Monday to Wednesday.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        step1()->MyImgButtonMultiStep1Next->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMultiStep2);

        const QList<QWidget*> step2Order{
            step2()->MyCheckBoxMultiStep2TypeVisual,  step2()->MyCheckBoxMultiStep2TypeAcustic,
            step2()->RzComboBoxMultiStep2TypeAcustic, step2()->ImageMultiStep2Listen,
            step2()->ImageMultiStep2ListenStop,       step2()->MyCheckBoxMultiStep2Fetch,
            step2()->RzEditMultiStep2SettingsTitle,   step2()->RzMemoMultiStep2SettingsText,
            step2()->MyImgButtonMultiStep2Back,       step2()->MyImgButtonMultiStep2Finish};
        QCOMPARE(TabOrderFrom(step2Order.first(), step2Order.size()), step2Order);

        step2()->RzEditMultiStep2SettingsTitle->setFocus(Qt::TabFocusReason);
        // Ctrl+A selects the preset untitled text, so the typing replaces it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "Sport");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), step2()->RzMemoMultiStep2SettingsText);
        QTest::keyClicks(QApplication::focusWidget(), "Laufen");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // the memo passes Tab on
        // The second Tab goes from Back to Finish.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), step2()->MyImgButtonMultiStep2Finish);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

        QCOMPARE(form->VisiblePanel(), form->RzPanelMulti);
        const auto stored = StoredTask("Sport");
        QVERIFY(stored.has_value());
        QCOMPARE(stored->Text, std::string("Laufen"));
        QCOMPARE(stored->TypeMulti, std::optional<std::int32_t>(RepeatKind::Weekly));
        QCOMPARE(stored->MultiDay, 2);  // Wednesday
        // The buttons are named for screen readers by their captions.
        const std::pair<QWidget*, const char*> buttons[] = {
            {step1()->MyImgButtonMultiStep1Cancel, "Abbrechen"}, {step1()->MyImgButtonMultiStep1Next, "Weiter"},
            {step2()->MyImgButtonMultiStep2Back, "Zurück"}, {step2()->MyImgButtonMultiStep2Finish, "Fertig"}};
        for (const auto& [button, caption] : buttons)
            QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), QString(caption));
    }

    void EnterEscapeAndTheFocusWorkAsInADialog()
    {
        StoreTask("Arzt", Weekly("Rezept"));
        Start();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        form->ShowPanel(form->RzPanelMulti);
        QTreeWidget* list = form->RzPanelMulti->RzListViewMulti;
        const auto focus = [] { return QApplication::focusWidget(); };

        // Enter on a row edits it; each page starts at its first field.
        Select("Arzt");
        list->setFocus();
        // Return on a selected row opens that task for editing.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMultiStep1);
        QCOMPARE(form->Wizard().EditingTask, QString("Arzt"));
        QCOMPARE(focus(), step1()->MyRadioButtonMultiStep1Multi);  // the kind chosen
        // Reached by keys, the new page shows where the focus is.
        QVERIFY(step1()->MyRadioButtonMultiStep1Multi->ShowsFocusMark());
        // Enter presses "Weiter", from a choice as from a field.
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMultiStep2);
        QCOMPARE(focus(), step2()->MyCheckBoxMultiStep2TypeVisual);
        QVERIFY(step2()->MyCheckBoxMultiStep2TypeVisual->ShowsFocusMark());
        QVERIFY(!step2()->MyCheckBoxMultiStep2TypeVisual->Checked());  // Enter is no click on it
        QTest::keyClick(focus(), Qt::Key_Space);
        QVERIFY(step2()->MyCheckBoxMultiStep2TypeVisual->Checked());
        // A mouse click on Back still returns the focus to the kind chosen, but without a focus
        // mark.
        Click(step2()->MyImgButtonMultiStep2Back);
        QCOMPARE(focus(), step1()->MyRadioButtonMultiStep1Multi);
        QVERIFY2(!step1()->MyRadioButtonMultiStep1Multi->ShowsFocusMark(), "a click shows no focus mark");
        step1()->RzComboBoxMultiStep1MultiDay->setFocus();
        // The keypad's Enter from the weekday list also moves on to the second page.
        QTest::keyClick(focus(), Qt::Key_Enter);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMultiStep2);

        // In the reminder text Enter starts a new line; Ctrl+Enter finishes.
        QPlainTextEdit* memo = step2()->RzMemoMultiStep2SettingsText;
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "Karte");
        // The memo already held the stored text, and the caret was moved to its end.
        QCOMPARE(memo->toPlainText(), QString("Rezept\nKarte"));
        QCOMPARE(form->VisiblePanel(), form->RzPanelMultiStep2);
        // Escape leaves the wizard from either step, with nothing stored.
        QTest::keyClick(memo, Qt::Key_Escape);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMulti);
        // Leaving the wizard gives the focus back to the task list.
        QCOMPARE(focus(), list);
        QVERIFY(*StoredTask("Arzt") == Weekly("Rezept"));
        Click(form->RzPanelMulti->MyImgButtonMultiAdd);
        QCOMPARE(focus(), step1()->MyRadioButtonMultiStep1Multi);
        QTest::keyClick(focus(), Qt::Key_Escape);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMulti);

        // Enter in the title presses "Fertig"; so does Ctrl+Enter in the text.
        Edit("Arzt");
        // Return on the first page moves on to the second.
        QTest::keyClick(focus(), Qt::Key_Return);
        step2()->RzEditMultiStep2SettingsTitle->setFocus();
        // The title is unchanged, so Finish stores Arzt again and nothing else.
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMulti);
        QCOMPARE(StoredTitles(), QStringList{"Arzt"});
        Click(form->RzPanelMulti->MyImgButtonMultiAdd);
        // A new task starts on the kind radio button, so Return moves on to the second page.
        QTest::keyClick(focus(), Qt::Key_Return);
        step2()->RzEditMultiStep2SettingsTitle->setText("Bank");
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMulti);
        QCOMPARE(StoredTitles(), (QStringList{"Arzt", "Bank"}));
        // A new task starts with an empty text, and Ctrl+Return stores it as it is.
        QCOMPARE(StoredTask("Bank")->Text, std::string());
    }

private:
    TPanelMultiStep1* step1() const { return form->RzPanelMultiStep1; }
    TPanelMultiStep2* step2() const { return form->RzPanelMultiStep2; }

    void Start()
    {
        // The window is created here and closed in cleanup.
        form = new TFormMain(false, runtime);
        form->FormCreate("");
        QVERIFY(!form->IsEnding());
        // The checks read the German texts, whatever language the machine's locale chooses.
        form->ApplyLanguage("deutsch");
        // Every scheduler computation sees the pinned Monday; the lambda reads the member, so a
        // test could move the clock by changing `now`.
        form->Scheduler().Now = [this] { return now; };
    }

    // QTest clicks at the widget's centre by default.
    static void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Types `text` key by key, letters beyond ASCII included, as a German keyboard gives them.
    static void Type(QWidget* widget, const QString& text)
    {
        // Qt's letter key codes are the uppercase code points, so each character's uppercase form
        // gives the key: ü becomes 0xDC, which is Qt::Key_Udiaeresis, while the event's text keeps
        // the lowercase letter.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }

    void Select(const QString& title)
    {
        // Relies on Titles listing the titles in row order, which the renaming test shows for a
        // sorted list.
        const int index = form->RzPanelMulti->Titles().indexOf(title);
        QVERIFY2(index >= 0, qPrintable(title));
        auto* list = form->RzPanelMulti->RzListViewMulti;
        list->setCurrentItem(list->topLevelItem(index));
    }

    void Edit(const QString& title)
    {
        // Opens from the task list, where the Edit button is.
        form->ShowPanel(form->RzPanelMulti);
        Select(title);
        Click(form->RzPanelMulti->MyImgButtonMultiEdit);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMultiStep1);
        QCOMPARE(form->Wizard().EditingTask, title);
    }

    // The widgets Tab reaches, one after the other, from `first` on. A date or time editor takes
    // a Tab for each of its sections (day, month, year) before it passes the focus on.
    static QList<QWidget*> TabOrderFrom(QWidget* first, qsizetype count)
    {
        // Only a change of focus adds an entry, so the extra Tabs a date or time editor takes for
        // its sections do not repeat it.
        QList<QWidget*> order{first};
        first->setFocus(Qt::TabFocusReason);
        // The cap of three Tabs per expected widget ends the walk if the focus never reaches
        // `count` distinct stops; the short list then fails the comparison.
        for (int tabs = 0; order.size() < count && tabs < 3 * count; ++tabs) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() != order.last())
                order << QApplication::focusWidget();
        }
        return order;
    }

    // Declared before `now`, so MomentAt runs with Berlin time already in force: 09:00:30 UTC is
    // 10:00:30 in Berlin, one hour ahead in winter time.
    ScopedTimeZone zone{"Europe/Berlin"};
    // Monday 2 March 2026, 10:00:30 in Berlin.
    Moment now = MomentAt(Utc(2026, 3, 2, 9, 0, 30));
    std::unique_ptr<FreshUserFolders> folder;
    QString runtime;
    // Raw pointer: each test that calls Start makes a new window, and cleanup closes it.
    TFormMain* form = nullptr;
    int beeps = 0;
};

// QTEST_MAIN creates the QApplication that the widgets need; the moc include is required because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(WizardTest)
#include "WizardTest.moc"
