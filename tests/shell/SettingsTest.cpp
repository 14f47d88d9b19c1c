/*
 * Runs the real window over fresh user folders and a temporary program folder for each test, and
 * checks the settings page: how the three boxes are stored, how writes wait while the store is
 * locked or refuses them, that a broken store never escapes a click, what start-up shows from
 * stored values, and how languages are listed, chosen and translated. The free helpers read the
 * store directly, list the [FormMain] keys of a language file and map such a key to the text the
 * window shows. init makes the folders, each test calls Start itself, and cleanup closes the
 * window and its messages and restores the busy timeout that some tests shrink.
 */
#include "controls/AccessibleControls.h"
#include "controls/MyCheckBox.h"
#include "controls/MyImgButton.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "lang/ProfileFile.h"
#include "lang/SMLFormLangRes.h"
#include "lang/TextProperties.h"
#include "platform/Folders.h"
#include "shell/PanelMulti.h"
#include "shell/PanelMultiStep1.h"
#include "shell/PanelMultiStep2.h"
#include "shell/PanelSettings.h"
#include "shell/PanelSingle.h"
#include "shell/TaskScheduler.h"
#include "shell/UnitMain.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FreshUserFolders.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/StoreWriteLock.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <chrono>
#include <optional>
#include <thread>

using namespace horalux;
using horalux::test::SpinUntil;

namespace {

// Empty when the key or the value is missing, so a value not stored is told apart from one stored
// as false.
std::optional<bool> StoredBool(std::string_view name)
{
    RegistryStore store;
    if (!store.OpenKeyReadOnly(keys::Root) || !store.ValueExists(name))
        return std::nullopt;
    return store.ReadBool(name);
}

QString StoredLanguage()
{
    RegistryStore store;
    // Empty when no language is stored.
    if (!store.OpenKeyReadOnly(keys::Root) || !store.ValueExists(AppSettings::Language))
        return {};
    return QString::fromStdString(store.ReadString(AppSettings::Language));
}

// By default only the section header: a language file with no translations.
void WriteFile(const QString& path, const QByteArray& content = "[FormMain]\n")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QStringList Entries(const QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

// The keys of the section [FormMain] of a language file, as written.
QStringList SectionKeys(const QString& path)
{
    QFile file(path);
    // An unreadable file gives no keys.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList keys;
    bool inMain = false;
    // A header switches the section: [FormMain] in any case turns collecting on, any other header
    // turns it off. Comments and lines without '=' are skipped, and "Foo_Caption = Bar" yields
    // "Foo_Caption".
    for (const QString& raw : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith('['))
            inMain = line.compare("[FormMain]", Qt::CaseInsensitive) == 0;
        else if (inMain && !line.startsWith(';') && line.contains('='))
            keys << line.section('=', 0, 0).trimmed();
    }
    return keys;
}

// What the window shows under a language file's key ("RzLabelSettingsTitle_Caption",
// "ListBoxLangStrings_Items[7]"), read as the translation reads it.
std::optional<QString> Shown(QObject* window, const QString& key)
{
    static const QRegularExpression pattern(R"(^([^_]+)_([A-Za-z]+)(?:\[(\d+)\])?$)");
    const QRegularExpressionMatch match = pattern.match(key);
    if (!match.hasMatch())
        return std::nullopt;
    QObject* component = window->findChild<QObject*>(match.captured(1));
    // An object not found yields nothing, which the caller reports as "(nothing)".
    if (!component)
        return std::nullopt;
    const TTextProperty property = TTextProperty::Resolve(component, match.captured(2));
    if (match.captured(3).isEmpty())
        return property.Read(component);
    const QStringList lines = property.ReadLines(component);
    const int line = match.captured(3).toInt();
    // A line number past the end yields nothing rather than an empty text.
    return line < lines.size() ? std::optional(lines[line]) : std::nullopt;
}

// The places in a text that code fills in or lays out: the placeholders, and the runs of blanks
// that an editor covers.
QStringList Places(const QString& text)
{
    // Matches a placeholder like %1 or a run of two or more blanks.
    static const QRegularExpression places(R"(%\d|  +)");
    QStringList found;
    for (auto it = places.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    // A single leading blank is not matched by the pattern, so it is marked here when the text
    // also holds another place: " %1 Tage" gives "%1" and "leading blank".
    if (text.startsWith(' ') && !found.isEmpty() && found.first() != " ")
        found.prepend("leading blank");  // headings are indented by one blank
    // Sorted, so a translation may put its placeholders in another order.
    found.sort();
    return found;
}

// The shipped language files lie beside the test, as beside the program.
QString LanguageFolder()
{
    return QCoreApplication::applicationDirPath();
}

}  // namespace

// The settings page on the real window, over a store and a program folder of its own.
class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallAccessibleControls(); }

    void init()
    {
        // Replacing the pointers deletes the previous test's folders, so each test starts empty.
        home = std::make_unique<FreshUserFolders>();
        programFolder = std::make_unique<QTemporaryDir>();
    }

    void cleanup()
    {
        CloseFormAndMessages(form);
        // Back to 10 000 ms after tests that set 50.
        RegistryStore::UseBusyTimeout(10'000);
    }

    void AnyBoxStoresAllThree()
    {
        Start();
        TPanelSettings* page = OpenPage();
        // The very first start stores no value; the boxes show what a missing value means: the
        // check runs, the window shows, reminders are notifications too.
        QVERIFY(page->MyCheckBoxSettingsUpdate->Checked() && !page->MyCheckBoxSettingsStart->Checked() &&
                page->MyCheckBoxSettingsNotify->Checked());
        // None of the three is stored before the first click.
        QVERIFY(!StoredBool(AppSettings::CheckUpdate) && !StoredBool(AppSettings::StartMinimized) &&
                !StoredBool(AppSettings::Notify));

        const auto expectStored = [](bool checkUpdate, bool startMinimized, bool notify) {
            QCOMPARE(StoredBool(AppSettings::CheckUpdate), std::optional(checkUpdate));
            QCOMPARE(StoredBool(AppSettings::StartMinimized), std::optional(startMinimized));
            QCOMPARE(StoredBool(AppSettings::Notify), std::optional(notify));
        };
        // One click stores all three: clicking Update stores false for it and the shown false and
        // true of the other two.
        QTest::mouseClick(page->MyCheckBoxSettingsUpdate, Qt::LeftButton);
        expectStored(false, false, true);
        QTest::mouseClick(page->MyCheckBoxSettingsNotify, Qt::LeftButton);
        expectStored(false, false, false);
        QTest::mouseClick(page->MyCheckBoxSettingsStart, Qt::LeftButton);
        expectStored(false, true, false);
        QTest::mouseClick(page->MyCheckBoxSettingsNotify, Qt::LeftButton);
        expectStored(false, true, true);
    }

    void ClicksWhileTheStoreRefusesWritesLandLaterInOrder()
    {
        // A short busy timeout makes a write against the lock fail quickly instead of waiting.
        RegistryStore::UseBusyTimeout(50);
        Start();
        // Retries every 100 ms once the lock is gone.
        form->Scheduler().StoreRetryTimer->setInterval(100);
        TPanelSettings* page = OpenPage();
        {
            // While this lock lives the clicks cannot be written; it is released at the closing
            // brace.
            StoreWriteLock lock(Folders::StoreFile());
            QTest::mouseClick(page->MyCheckBoxSettingsUpdate, Qt::LeftButton);
            QTest::mouseClick(page->MyCheckBoxSettingsStart, Qt::LeftButton);
            QVERIFY(!StoredBool(AppSettings::CheckUpdate));
        }
        // Waits for the later click's value; then the earlier one must be there as well and
        // nothing may still wait.
        QVERIFY(SpinUntil([] { return StoredBool(AppSettings::StartMinimized) == std::optional(true); }));
        QCOMPARE(StoredBool(AppSettings::CheckUpdate), std::optional(false));
        QVERIFY(form->Scheduler().PendingStoreWrites.Empty());
    }

    // However the program ends, what waits gets a last try: a lock held throughout leaves it
    // waiting (and named), a lock let go within the wait lets it land.
    void AtTheEndWaitingWritesGetALastTry()
    {
        RegistryStore::UseBusyTimeout(50);
        Start();
        // Ten minutes, so only the explicit calls to SaveWaitingWrites try to write.
        form->Scheduler().StoreRetryTimer->setInterval(600'000);  // no try in between but the last ones
        TPanelSettings* page = OpenPage();
        // Held in an optional so the other thread can let go of it by reset.
        std::optional<StoreWriteLock> lock(std::in_place, Folders::StoreFile());
        QTest::mouseClick(page->MyCheckBoxSettingsUpdate, Qt::LeftButton);
        // 100 ms is too short while the lock is held, so the write stays waiting, tagged with the
        // root key.
        QVERIFY(!form->Scheduler().SaveWaitingWrites(100));
        QCOMPARE(form->Scheduler().PendingStoreWrites.Tags(), std::vector<std::string>{std::string(keys::Root)});
        QVERIFY(!StoredBool(AppSettings::CheckUpdate));

        // Lets go of the lock after 300 ms, well within the 10 000 ms the last try waits.
        std::thread otherProgram([&lock] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            lock.reset();
        });
        const bool saved = form->Scheduler().SaveWaitingWrites(10'000);
        // Joined before the checks, as the thread holds a reference to the lock.
        otherProgram.join();
        QVERIFY(saved);
        QCOMPARE(StoredBool(AppSettings::CheckUpdate), std::optional(false));
        QVERIFY(form->Scheduler().PendingStoreWrites.Empty());
    }

    // A store that has turned unreadable under the running window (a disk fault, another program
    // writing garbage): every button and box of the pages is clicked, and none may let the store's
    // error out of its handler, which would end the program.
    void NoClickLetsABrokenStoreEndTheProgram()
    {
        Start();
        const QString broken = programFolder->path() + "/broken.db";
        // 4096 bytes of 'x' stand in the store's place while the window runs.
        WriteFile(broken, QByteArray(4096, 'x'));
        RegistryStore::UseDatabase(broken.toStdString());
        QList<QObject*> clicked;
        // What escaped a click, named by the control; empty when nothing did.
        const auto clickEach = [&clicked](const auto& controls) {
            for (auto* control : controls) {
                clicked << control;
                try {
                    emit control->clicked();
                } catch (const std::exception& e) {
                    return control->objectName() + " let out: " + e.what();
                }
            }
            return QString();
        };
        for (QWidget* page : {static_cast<QWidget*>(form->RzPanelSingle), static_cast<QWidget*>(form->RzPanelMulti),
                              static_cast<QWidget*>(form->RzPanelMultiStep1),
                              static_cast<QWidget*>(form->RzPanelMultiStep2),
                              static_cast<QWidget*>(form->RzPanelSettings)}) {
            // Each page is shown before its controls are clicked.
            form->ShowPanel(page);
            QCOMPARE(clickEach(page->findChildren<TMyCheckBox*>()), QString());
            QCOMPARE(clickEach(page->findChildren<TMyImgButton*>()), QString());
        }
        // Makes sure the settings page's start box was among the clicked.
        QVERIFY(clicked.contains(form->RzPanelSettings->MyCheckBoxSettingsStart));
        // The store's fault reached the user instead.
        QVERIFY(!VisibleMessages().isEmpty());
        // Back to the real store file before cleanup.
        RegistryStore::UseDatabase(Folders::StoreFile());
    }

    void StartUpShowsTheStoredBoxes_data()
    {
        // An empty optional means the value is not written at all.
        QTest::addColumn<std::optional<bool>>("checkUpdate");
        QTest::addColumn<std::optional<bool>>("startMinimized");
        QTest::addColumn<std::optional<bool>>("notify");
        QTest::addColumn<bool>("updateShown");
        QTest::addColumn<bool>("startShown");
        QTest::addColumn<bool>("notifyShown");
        const std::optional<bool> on(true), off(false), none;
        QTest::newRow("all stored off") << off << off << off << false << false << false;
        QTest::newRow("all stored on") << on << on << on << true << true << true;
        // A later start without a click in the run before: missing values are true, false, true.
        QTest::newRow("none stored") << none << none << none << true << false << true;
    }

    void StartUpShowsTheStoredBoxes()
    {
        QFETCH(std::optional<bool>, checkUpdate);
        QFETCH(std::optional<bool>, startMinimized);
        QFETCH(std::optional<bool>, notify);
        {
            RegistryStore store;
            // The language is always stored, so start-up uses deutsch in every row.
            store.OpenKey(keys::Root, true);
            store.WriteString(AppSettings::Language, "deutsch");
            if (checkUpdate)
                store.WriteBool(AppSettings::CheckUpdate, *checkUpdate);
            if (startMinimized)
                store.WriteBool(AppSettings::StartMinimized, *startMinimized);
            if (notify)
                store.WriteBool(AppSettings::Notify, *notify);
        }
        Start();
        // Compared with the named column of the current row.
        QTEST(form->RzPanelSettings->MyCheckBoxSettingsUpdate->Checked(), "updateShown");
        QTEST(form->RzPanelSettings->MyCheckBoxSettingsStart->Checked(), "startShown");
        QTEST(form->RzPanelSettings->MyCheckBoxSettingsNotify->Checked(), "notifyShown");
    }

    void TheListShowsTheFolderAtEveryOpening()
    {
        Start();
        const QString folder = programFolder->path() + "/";
        // Files ending in .ini in any case, hidden ones included, are listed without the ending;
        // "readme.txt", "ini" without a dot and a folder named "ordner.ini" are not. "SHOUT.INI"
        // becomes "SHOUT".
        WriteFile(folder + "deutsch.ini");
        WriteFile(folder + "Probe.ini");
        WriteFile(folder + "SHOUT.INI");
        WriteFile(folder + ".versteckt.ini");  // hidden files are languages too
        WriteFile(folder + "readme.txt");
        WriteFile(folder + "ini");
        QVERIFY(QDir().mkdir(folder + "ordner.ini"));  // a folder is none
        // The program folder is pointed at the temporary one, and deutsch is applied so it is the
        // one selected.
        form->AppDir = folder;
        form->ApplyLanguage("deutsch");

        TPanelSettings* page = OpenPage();
        QComboBox* list = page->RzComboBoxSettingsLanguage;
        QStringList entries = Entries(list);
        // Sorted because only the set of entries is checked, not their order.
        entries.sort();
        QCOMPARE(entries, QStringList({".versteckt", "Probe", "SHOUT", "deutsch"}));
        QCOMPARE(list->currentText(), "deutsch");

        // A file copied in while the program runs is offered at the next opening, one removed is not.
        WriteFile(folder + "english.ini");
        QVERIFY(QFile::remove(folder + "SHOUT.INI"));
        // The list is not refreshed until the page is opened again.
        QVERIFY(!Entries(list).contains("english"));
        OpenPage();
        entries = Entries(list);
        entries.sort();
        QCOMPARE(entries, QStringList({".versteckt", "Probe", "deutsch", "english"}));
    }

    void ALanguageIsFoundWhateverItsFileIsCalled()
    {
        Start();
        const QString folder = programFolder->path() + "/";
        WriteFile(folder + "deutsch.ini");
        WriteFile(folder + "Probe.ini");
        form->AppDir = folder;

        // Chosen from the list as written on disk: stored, kept and selected in lower case.
        TPanelSettings* page = OpenPage();
        QComboBox* list = page->RzComboBoxSettingsLanguage;
        const int probe = list->findText("Probe");
        QVERIFY(probe >= 0);
        list->setCurrentIndex(probe);
        emit list->activated(probe);
        // "Probe" as listed is used and stored as "probe".
        QCOMPARE(form->ProgLanguage, "probe");
        QCOMPARE(StoredLanguage(), "probe");
        // With the selection cleared, opening the page again finds "Probe" from the stored "probe"
        // whatever the case.
        list->setCurrentIndex(-1);
        OpenPage();
        QCOMPARE(list->currentText(), "Probe");

        // A name in other case than its file finds the file as well.
        form->ApplyLanguage("PROBE");
        QCOMPARE(form->ProgLanguage, "probe");

        // A file removed since the list was filled: German, and German is stored.
        QVERIFY(QFile::remove(folder + "Probe.ini"));
        // The file is gone, so choosing it falls back to deutsch, which is stored too.
        emit list->activated(list->currentIndex());
        QCOMPARE(form->ProgLanguage, "deutsch");
        QCOMPARE(StoredLanguage(), "deutsch");
    }

    void AStoredLanguageAtStartIsUsedInLowerCaseOrReplacedByGerman_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("used");
        QTest::newRow("capital letter") << "English" << "english";
        QTest::newRow("no such file") << "klingonisch" << "deutsch";
    }

    void AStoredLanguageAtStartIsUsedInLowerCaseOrReplacedByGerman()
    {
        QFETCH(QString, stored);
        {
            RegistryStore store;
            store.OpenKey(keys::Root, true);
            store.WriteString(AppSettings::Language, stored.toStdString());
        }
        // The program folder is not overridden, so the shipped files are used.
        Start();  // the program's own folder, with the shipped files
        QTEST(form->ProgLanguage, "used");
        QTEST(StoredLanguage(), "used");
    }

    void EveryTextOfTheWindowHasItsEntryInEachShippedFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("deutsch") << "deutsch.ini";
        QTest::newRow("english") << "english.ini";
    }

    void EveryTextOfTheWindowHasItsEntryInEachShippedFile()
    {
        QFETCH(QString, file);
        // The keys a pass meets: the window's own pass, in auto-create mode, writes one entry for
        // each text it finds no translation for into a file that holds none.
        form = new TFormMain(false, home->Path("XDG_RUNTIME_DIR"));
        TsmlFormLangRes* translation = form->smlFormLangResMain;
        // The translation is switched off, put into auto-create mode and pointed at met.ini in the
        // temporary folder, then switched on; the folder override is cleared again at once so
        // later lookups use the real folder.
        translation->SetActive(false);
        translation->SetAutoCreateMode(true);
        TsmlLangRes::OverrideProgramFolder(programFolder->path());
        translation->SetLangFileName("met.ini");
        translation->SetActive(true);
        TsmlLangRes::OverrideProgramFolder(QString());
        QStringList met = SectionKeys(programFolder->path() + "/met.ini");
        // More than 150 keys, including a late list string, show the pass reached the texts.
        QVERIFY(met.size() > 150);
        QVERIFY(met.contains("ListBoxLangStrings_Items[66]"));

        QStringList shipped = SectionKeys(LanguageFolder() + "/" + file);
        // removeDuplicates returns how many it removed, so 0 means no key appears twice.
        QCOMPARE(shipped.removeDuplicates(), 0);
        met.sort(Qt::CaseInsensitive);
        shipped.sort(Qt::CaseInsensitive);
        QStringList missing;
        // Both directions, ignoring case: keys the window meets but the file lacks, and keys in
        // the file that no text uses.
        for (const QString& key : met)
            if (!shipped.contains(key, Qt::CaseInsensitive))
                missing << key;
        QStringList unknown;
        for (const QString& key : shipped)
            if (!met.contains(key, Qt::CaseInsensitive))
                unknown << key;
        QVERIFY2(missing.isEmpty(), qPrintable(file + " lacks " + missing.join(", ")));
        QVERIFY2(unknown.isEmpty(), qPrintable(file + " has entries no text uses: " + unknown.join(", ")));
    }

    void ATranslationKeepsThePlaceholdersAndTheRoomForEditors()
    {
        const TProfileData german = TProfileFile(LanguageFolder() + "/deutsch.ini").Read();
        const TProfileData english = TProfileFile(LanguageFolder() + "/english.ini").Read();
        const QStringList keys = SectionKeys(LanguageFolder() + "/deutsch.ini");
        QVERIFY(!keys.isEmpty());
        // Every German key needs a one-line English value with the same places: "In %1 Minuten"
        // and "In %1 minutes" both give "%1".
        for (const QString& key : keys) {
            const QString base = german.ReadString("FormMain", key);
            const QString translated = english.ReadString("FormMain", key);
            QVERIFY2(!translated.isEmpty(), qPrintable(key));
            QVERIFY2(!translated.contains('\n'), qPrintable(key));
            QVERIFY2(Places(base) == Places(translated),
                     qPrintable(QString("%1: \"%2\" and \"%3\"").arg(key, base, translated)));
        }
    }

    void ChoosingALanguageChangesEveryTextAtOnce()
    {
        {
            RegistryStore store;
            store.OpenKey(keys::Root, true);
            store.WriteString(AppSettings::Language, "deutsch");
            // One task that never fires, so the list has a row whose state and last-run texts get
            // translated.
            store.OpenKey(keys::TaskKey("Zahnarzt"), true);  // never fired, never firing again
            store.WriteDateTime(TaskRecord::NextExec, 0);
        }
        Start();
        TPanelMultiStep1* step1 = form->RzPanelMultiStep1;
        // The combo's German position, to see it move with the English caption's gap and come
        // back.
        const int monthlyAtGerman = step1->RzComboBoxMultiStep1MultiMonthly->x();
        TPanelSettings* page = OpenPage();

        Choose(page, "english");
        // Choosing a language keeps the settings page shown.
        QCOMPARE(form->VisiblePanel(), page);
        QCOMPARE(form->ProgLanguage, "english");
        ExpectTextsOf("english.ini");
        QTreeWidget* list = form->RzPanelMulti->RzListViewMulti;
        QCOMPARE(list->headerItem()->text(0), "Task title");
        QCOMPARE(list->headerItem()->text(2), "Last reminder");
        QCOMPARE(list->topLevelItem(0)->text(1), "disabled");
        QCOMPARE(list->topLevelItem(0)->text(2), "not run yet");
        QCOMPARE(form->RzPanelSingle->RzComboBoxSingleAcustic->itemText(6), "Custom sound file...");
        QCOMPARE(form->RzPanelMultiStep2->RzComboBoxMultiStep2TypeAcustic->itemText(6), "Custom sound file...");
        QCOMPARE(TrayEntries(), QStringList({"Show", "Exit"}));
        QCOMPARE(form->RzPanelSingle->RzLabelSingleTextInfo->text(), "Reminder text:\n(max. 250 chars)");
        QCOMPARE(form->RzPanelMultiStep2->RzLabelMultiStep2SettingsText->text(), "Reminder text:\n(max. 250 chars)");
        for (QWidget* editor : {static_cast<QWidget*>(form->RzPanelSingle->RzDateTimeEditSingleTime),
                                static_cast<QWidget*>(step1->RzDateTimeEditMultiStep1SingleTime),
                                static_cast<QWidget*>(step1->RzDateTimeEditMultiStep1MultiTime)})
            QVERIFY2(editor->toolTip().startsWith("Use the left mouse button\n"), qPrintable(editor->toolTip()));
        QCOMPARE(form->MyImgButtonMinimize->accessibleName(), "Minimize");
        QCOMPARE(page->RzComboBoxSettingsLanguage->accessibleName(), "Program language");
        // An editor in a caption's gap moves with the gap and is named by the new words.
        QVERIFY(step1->RzComboBoxMultiStep1MultiMonthly->x() != monthlyAtGerman);
        QVERIFY2(step1->RzComboBoxMultiStep1MultiMonthly->accessibleName().startsWith("Monthly on the"),
                 qPrintable(step1->RzComboBoxMultiStep1MultiMonthly->accessibleName()));
        QCOMPARE(step1->RzComboBoxMultiStep1MultiMonthly->currentIndex(), 0);
        QCOMPARE(page->RzComboBoxSettingsLanguage->currentText(), "english");

        // A file without translations leaves every text as the last language had it.
        WriteFile(LanguageFolder() + "/leer.ini", "; nothing translated yet\n");
        OpenPage();
        Choose(page, "leer");
        QVERIFY(QFile::remove(LanguageFolder() + "/leer.ini"));
        QCOMPARE(form->ProgLanguage, "leer");
        ExpectTextsOf("english.ini");

        OpenPage();
        Choose(page, "deutsch");
        QCOMPARE(form->VisiblePanel(), page);
        ExpectTextsOf("deutsch.ini");
        QCOMPARE(list->headerItem()->text(1), "Nächste Erinnerung");
        QCOMPARE(list->topLevelItem(0)->text(1), "deaktiviert");
        QCOMPARE(list->topLevelItem(0)->text(2), "nicht ausgeführt");
        QCOMPARE(form->RzPanelSingle->RzComboBoxSingleAcustic->itemText(6), "Eigene Audiodatei...");
        QCOMPARE(TrayEntries(), QStringList({"Anzeigen", "Beenden"}));
        QCOMPARE(form->MyImgButtonMinimize->accessibleName(), "Minimieren");
        // Back in German, the combo returns exactly to its German position.
        QCOMPARE(step1->RzComboBoxMultiStep1MultiMonthly->x(), monthlyAtGerman);
        QCOMPARE(StoredLanguage(), "deutsch");
    }

private:
    void Choose(TPanelSettings* page, const QString& language)
    {
        QComboBox* list = page->RzComboBoxSettingsLanguage;
        const int index = list->findText(language);
        QVERIFY2(index >= 0, qPrintable(Entries(list).join(", ")));
        // Selected and then activated, as a user's choice is; on failure the message lists the
        // entries offered.
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    // Every text that the language file names shows its value.
    void ExpectTextsOf(const QString& file)
    {
        const TProfileData texts = TProfileFile(LanguageFolder() + "/" + file).Read();
        QStringList wrong;
        for (const QString& key : SectionKeys(LanguageFolder() + "/" + file)) {
            const std::optional<QString> shown = Shown(form, key);
            const QString expected = texts.ReadString("FormMain", key);
            // A key whose widget or line is not found counts as wrong and shows "(nothing)".
            if (shown != expected)
                wrong << QString("%1 shows \"%2\", not \"%3\"").arg(key, shown.value_or("(nothing)"), expected);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
    }

    QStringList TrayEntries() const
    {
        QStringList entries;
        // The first menu found under the window is taken as the tray menu; separators are left
        // out.
        if (auto* menu = form->findChild<QMenu*>())
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    entries << action->text();
        return entries;
    }

    void Start()
    {
        form = new TFormMain(false, home->Path("XDG_RUNTIME_DIR"));
        // FormCreate with an empty argument; the window must not be ending after it.
        form->FormCreate("");
        QVERIFY(!form->IsEnding());
        form->show();
    }

    TPanelSettings* OpenPage()
    {
        // Opening the page is a click on its tab, which refills the language list.
        QTest::mouseClick(form->MyImgButtonSettings, Qt::LeftButton);
        return form->RzPanelSettings;
    }

    std::unique_ptr<FreshUserFolders> home;
    std::unique_ptr<QTemporaryDir> programFolder;
    // Stays null until Start; cleanup hands it to CloseFormAndMessages.
    TFormMain* form = nullptr;
};

QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
