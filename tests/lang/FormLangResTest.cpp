/*
 * Tests TsmlFormLangRes on a small window built by TTestForm. Each slot writes an INI-style
 * language file into a fresh temporary program folder, then activates a component on a window.
 * Sections are named after the window's object name, and keys take the form Control_Property. The
 * checks cover which texts a pass changes, which it leaves alone, and what auto-create mode writes
 * back into the file. init points TsmlLangRes at the slot's own folder and cleanup clears that
 * override, so no slot sees another's files. main runs every slot on an offscreen platform with a
 * private home folder.
 */
#include "controls/ClickLabel.h"
#include "controls/MyCheckBox.h"
#include "controls/MyImgButton.h"
#include "lang/ProfileFile.h"
#include "lang/RunTimeTexts.h"
#include "lang/SMLFormLangRes.h"
#include "tests/support/PrivateHome.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <stdexcept>

using namespace horalux;

// A dialog as the windows keep it: a non-visual component whose texts are properties.
class TAudioDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Filter MEMBER Filter)
    Q_PROPERTY(QString Title MEMBER Title)
public:
    using QObject::QObject;
    // Declared as a Q_PROPERTY so that a pass can reach it by the name Filter, as the worked
    // example's OpenDialogAudio_Filter entry does. Title stays untranslated there because that
    // file has no entry for it.
    QString Filter = "MP3 files|*.mp3";
    QString Title = "Choose a sound";
};

namespace {

// A small main window: kit controls and Qt widgets, a page with a control on it, the run-time
// texts, and the kinds a pass must leave alone.
struct TTestForm {
    // Declared first because every later member initializer passes form.get(). As the Qt parent of
    // every control and of each component created on it, it frees them all when the test's
    // TTestForm goes out of scope.
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    // These members are created in declaration order, which is the order
    // autoCreateWritesEveryTextOfTheWindow expects the written keys in. Reordering them changes
    // that expected list.
    TMyImgButton* MyImgButtonSingle = new TMyImgButton(form.get());
    TMyImgButton* MyImgButtonHelp = new TMyImgButton(form.get());
    TAudioDialog* OpenDialogAudio = new TAudioDialog(form.get());
    // Its entries come right after the two button entries in an auto-created file, matching its
    // place among the form's children.
    TRunTimeTexts* ListBoxLangStrings = new TRunTimeTexts(form.get());
    QWidget* RzPanelSettings = new QWidget(form.get());
    // A child of the panel rather than of the form, so a pass has to descend into nested widgets
    // to reach it.
    QLabel* RzLabelSettingsInfo = new QLabel("Sets the program's options.", RzPanelSettings);
    TMyCheckBox* MyCheckBoxSingleFetch = new TMyCheckBox(RzPanelSettings);
    TClickLabel* RzLabelLink = new TClickLabel(form.get());
    // Its two items become the list entries RzComboBoxDay_Items[0] and [1]. A translated item
    // replaces the item's text in place.
    QComboBox* RzComboBoxDay = new QComboBox(form.get());
    // A line edit has no Caption, so its typed text stays while its tooltip is translated as Hint.
    QLineEdit* RzEditTitle = new QLineEdit("Shopping", form.get());
    // The timer, the menu and the action are the kinds skippedKindsAndUserTextsStayAsTheyAre
    // expects a pass to leave untouched, even where the file names them.
    QTimer* TimerBlink = new QTimer(form.get());
    QMenu* TrayMenu = new QMenu("Tray", form.get());
    QAction* TrayShow = new QAction("Show", form.get());
    QTreeWidget* RzListViewMulti = new QTreeWidget(form.get());

    // The object names set here are what the keys are built from, and the form's name FormMain is
    // the section every entry must sit in.
    TTestForm()
    {
        form->setObjectName("FormMain");
        // The title the caption test expects to keep when IgnoreFormCaption is on.
        form->setWindowTitle("Horalux");
        MyImgButtonSingle->setObjectName("MyImgButtonSingle");
        MyImgButtonSingle->SetCaption("Single task");
        MyImgButtonHelp->setObjectName("MyImgButtonHelp");
        // Only a hint is set on this button, so with empty strings ignored it contributes
        // MyImgButtonHelp_Hint alone to an auto-created file.
        MyImgButtonHelp->SetHint("Help desk");
        OpenDialogAudio->setObjectName("OpenDialogAudio");
        RzPanelSettings->setObjectName("RzPanelSettings");
        RzLabelSettingsInfo->setObjectName("RzLabelSettingsInfo");
        MyCheckBoxSingleFetch->setObjectName("MyCheckBoxSingleFetch");
        MyCheckBoxSingleFetch->SetCaption("Catch up");
        RzLabelLink->setObjectName("RzLabelLink");
        RzLabelLink->setText("Link");
        RzComboBoxDay->setObjectName("RzComboBoxDay");
        RzComboBoxDay->addItems({"Monday", "Tuesday"});
        RzEditTitle->setObjectName("RzEditTitle");
        TimerBlink->setObjectName("TimerBlink");
        TrayMenu->setObjectName("TrayMenu");
        TrayShow->setObjectName("TrayShow");
        RzListViewMulti->setObjectName("RzListViewMulti");
        // The tree's tooltip is read and written as its Hint entry.
        RzListViewMulti->setToolTip("Your tasks");
        // A parent with one child, then a second top-level item. Taken depth-first, these are
        // ItemText[0] for Parent, [1] for Child and [2] for Second in
        // treeWidgetItemsOrPlainProperties.
        auto* parent = new QTreeWidgetItem(RzListViewMulti, {"Parent"});
        new QTreeWidgetItem(parent, {"Child"});
        new QTreeWidgetItem(RzListViewMulti, {"Second"});
    }

    // A translation component with the settings under test; Active last, as a layout sets it.
    TsmlFormLangRes* Translate(const QString& fileName, const QStringList& properties = {"Caption", "Hint", "Filter", "Title"},
                               bool autoCreate = false, bool ignoreEmpty = true)
    {
        // Settings go in before SetActive because each change made while active runs a pass again.
        // Activating first would run a pass with the defaults, whose auto-create mode writes into
        // the file.
        auto* res = new TsmlFormLangRes(form.get());
        res->setObjectName("smlFormLangResMain");
        res->SetLangFileName(fileName);
        res->SetIgnoreEmptyString(ignoreEmpty);
        res->SetAutoCreateMode(autoCreate);
        res->SetStringProperties(properties);
        // Keeps the window title out of every pass started through this helper.
        res->SetIgnoreFormCaption(true);
        res->SetActive(true);
        return res;
    }
};

}  // namespace

class FormLangResTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;

    // Resolves a name inside the slot's temporary folder, which is also the program folder
    // language files are looked up in.
    QString Path(const QString& name) const { return folder->filePath(name); }

    // Writes raw bytes so that each test controls the exact encoding and line ends of the file it
    // hands over.
    void WriteFile(const QString& name, const QByteArray& contents)
    {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Gives an empty array when the file is missing, so a file that was never written compares as
    // empty.
    QByteArray FileContents(const QString& name) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        // A new folder for each slot, so files written by one slot never reach the next.
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        // Relative language file names, including DefLang.ini, now resolve in this folder rather
        // than beside the test program.
        TsmlLangRes::OverrideProgramFolder(folder->path());
    }

    // An empty folder restores the default lookup after each slot.
    void cleanup() { TsmlLangRes::OverrideProgramFolder({}); }

    void theWorkedExampleTranslatesBothWindows()
    {
        // The fixture holds sections for both windows. Copying it keeps the fixture itself
        // unchanged for the byte comparison at the end.
        QVERIFY(QFile::copy(LANG_FIXTURES "/worked-example.ini", Path("deutsch.ini")));
        TTestForm main;
        main.Translate("deutsch.ini");
        QCOMPARE(main.MyImgButtonSingle->Caption(), "Einmalige Aufgabe");
        QCOMPARE(main.MyImgButtonHelp->Hint(), "Helpdesk");
        QCOMPARE(main.OpenDialogAudio->Filter, "MP3-Dateien|*.mp3");
        QCOMPARE(main.ListBoxLangStrings->Text(txDownloadFailed), "Der Download ist fehlgeschlagen!");
        QCOMPARE(main.ListBoxLangStrings->Text(txNoNewerVersion), "Derzeit ist keine neuere Version verfügbar!");
        QCOMPARE(main.RzLabelSettingsInfo->text(), "Legt die Programmeinstellungen für Horalux fest.");
        // Without entries the texts stay as they are, and the main window writes nothing.
        QCOMPARE(main.MyCheckBoxSingleFetch->Caption(), "Catch up");
        QCOMPARE(main.OpenDialogAudio->Title, "Choose a sound");

        // A second window with its own section and only default settings apart from auto-create.
        // This shows that one file serves several windows through their object names.
        QWidget remind;
        remind.setObjectName("FormRemind");
        auto* repeat = new TMyCheckBox(&remind);
        repeat->setObjectName("MyCheckBoxRepeat");
        auto* res = new TsmlFormLangRes(&remind);
        res->SetLangFileName("deutsch.ini");
        res->SetAutoCreateMode(false);
        res->SetActive(true);
        // The run of blanks inside the value reaches the caption unchanged.
        QCOMPARE(repeat->Caption(), "Nochmals erinnern in                             Minuten");

        // Byte-for-byte equality proves that neither pass wrote into the file. The main window ran
        // with auto-create off, and the second window turned it off before activation.
        QFile fixture(LANG_FIXTURES "/worked-example.ini");
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QCOMPARE(FileContents("deutsch.ini"), fixture.readAll());
    }

    void untranslatedMarks_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("caption");
        // Auto-create marks an untranslated text by wrapping it in angle brackets. One pair is
        // removed only when the value both starts with '<' and ends with '>'. Quotes are removed
        // before that, so the quoted row gives " padded ".
        QTest::newRow("empty brackets") << QByteArray("<>") << "";
        QTest::newRow("opening bracket alone") << QByteArray("<") << "<";
        QTest::newRow("no closing bracket") << QByteArray("<word") << "<word";
        QTest::newRow("no opening bracket") << QByteArray("word>") << "word>";
        QTest::newRow("word in brackets") << QByteArray("<word>") << "word";
        QTest::newRow("one pair only") << QByteArray("<<word>>") << "<word>";
        QTest::newRow("quoted brackets") << QByteArray("\"< padded >\"") << " padded ";
        QTest::newRow("translated") << QByteArray("Einmalige Aufgabe") << "Einmalige Aufgabe";
    }

    void untranslatedMarks()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, caption);
        // The value bytes are written verbatim after the key, so each row's value is exactly what
        // the reader parses.
        WriteFile("lang.ini", "[FormMain]\nMyImgButtonSingle_Caption=" + value + "\n");
        TTestForm main;
        main.Translate("lang.ini");
        QCOMPARE(main.MyImgButtonSingle->Caption(), caption);
    }

    // A missing entry, or one with an empty value, with the modes that decide what is written.
    void emptyAndMissingEntries_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("autoCreate");
        QTest::addColumn<bool>("ignoreEmpty");
        QTest::addColumn<QString>("entryAfter");  // "-" for no entry
        // With auto-create, an empty value is replaced by the current caption in brackets. Without
        // it, the empty entry stays as it is. Either way, the empty value does not overwrite the
        // caption.
        QTest::newRow("empty value, auto-create") << QByteArray("[FormMain]\nMyImgButtonSingle_Caption=\n")
                                                  << "Start" << true << true << "<Start>";
        QTest::newRow("empty value, no auto-create") << QByteArray("[FormMain]\nMyImgButtonSingle_Caption=\n")
                                                     << "Start" << false << true << "";
        // With no file at all, auto-create creates one holding the bracketed caption. Without
        // auto-create, no entry exists afterwards.
        QTest::newRow("missing, auto-create") << QByteArray() << "Start" << true << true << "<Start>";
        QTest::newRow("missing, no auto-create") << QByteArray() << "Start" << false << false << "-";
        // An empty caption is written as <> only when empty strings are not ignored.
        QTest::newRow("empty caption, empty strings ignored") << QByteArray() << "" << true << true << "-";
        QTest::newRow("empty caption, empty strings written") << QByteArray() << "" << true << false << "<>";
    }

    void emptyAndMissingEntries()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, caption);
        QFETCH(bool, autoCreate);
        QFETCH(bool, ignoreEmpty);
        QFETCH(QString, entryAfter);
        // Rows with no file leave the folder empty, so the component meets a missing file.
        if (!file.isEmpty())
            WriteFile("lang.ini", file);
        TTestForm main;
        main.MyImgButtonSingle->SetCaption(caption);
        main.Translate("lang.ini", {"Caption"}, autoCreate, ignoreEmpty);
        // In every row the caption stays. An empty value never replaces a text, and a missing
        // entry has nothing to apply.
        QCOMPARE(main.MyImgButtonSingle->Caption(), caption);
        // Reads the file back with the profile reader and maps a missing entry to "-", the marker
        // used in the data rows.
        const std::optional<QString> entry =
            TProfileFile(Path("lang.ini")).Read().Value("FormMain", "MyImgButtonSingle_Caption");
        QCOMPARE(entry.value_or("-"), entryAfter);
    }

    // A pass that auto-creates a whole file: every text of the window in the order of its
    // components, nothing of what a pass leaves alone, and the file written only once the pass
    // is through.
    void autoCreateWritesEveryTextOfTheWindow()
    {
        TTestForm main;
        main.Translate("new.ini", {"Caption", "Hint"}, true, true);
        const QByteArray file = FileContents("new.ini");
        QStringList keys;
        // Collects the keys in file order, taking everything before the first '=' of each line
        // that has one.
        for (const QByteArray& line : file.split('\n'))
            if (line.contains('='))
                keys << QString::fromUtf8(line.left(line.indexOf('=')));
        QStringList expected = {"MyImgButtonSingle_Caption", "MyImgButtonHelp_Hint"};
        // The run-time texts add one entry per text, using the key TRunTimeTexts gives each index.
        for (int i = 0; i < TRunTimeTexts::Count; ++i)
            expected << TRunTimeTexts::EntryKey(i);
        // Absent by design are Filter and Title, which are not among the properties passed. Also
        // absent are the empty hints of the panel and the line edit, and the window caption, which
        // Translate ignores.
        expected << "RzLabelSettingsInfo_Caption"
                 << "MyCheckBoxSingleFetch_Caption"
                 << "RzLabelLink_Caption"
                 << "RzComboBoxDay_Items[0]"
                 << "RzComboBoxDay_Items[1]"
                 << "RzListViewMulti_Hint";
        QCOMPARE(keys, expected);
        // The section header comes first. Each text is written in brackets, marking it
        // untranslated.
        QVERIFY(file.startsWith("[FormMain]\nMyImgButtonSingle_Caption=<Single task>\n"));
        // A run-time text is written with its current text in brackets, just like a control's.
        QVERIFY(file.contains("\nListBoxLangStrings_Items[36]=<Erinnerung>\n"));
        // The texts themselves stay as they were.
        QCOMPARE(main.MyImgButtonSingle->Caption(), "Single task");
        // Auto-create only writes the file; the texts of the window are not replaced by their
        // bracketed forms.
        QCOMPARE(main.RzComboBoxDay->itemText(1), "Tuesday");

        // With empty texts written too, Qt's own inner parts of the widgets still stay out.
        TTestForm other;
        other.Translate("all.ini", {"Caption", "Hint"}, true, false);
        const QByteArray all = FileContents("all.ini");
        QVERIFY(all.contains("\nRzEditTitle_Hint=<>\n"));
        QVERIFY2(!all.contains("\nqt_"), all.constData());
    }

    // The kinds that are skipped keep their texts even where the file names them.
    void skippedKindsAndUserTextsStayAsTheyAre()
    {
        // Entries for the skipped kinds, for the component itself, and for a line edit Caption it
        // does not have. These sit beside entries that must apply: a line edit Hint, one combo
        // item and a panel Hint.
        WriteFile("lang.ini", "[FormMain]\nTrayShow_Caption=Anzeigen\nTrayMenu_Caption=Menue\nTrayMenu_Hint=x\n"
                              "TimerBlink_Caption=x\nRzEditTitle_Caption=Einkaufen\nRzEditTitle_Hint=Titel\n"
                              "smlFormLangResMain_Caption=x\nRzComboBoxDay_Items[1]=Dienstag\n"
                              "RzPanelSettings_Hint=Einstellungen\n");
        TTestForm main;
        main.Translate("lang.ini");
        QCOMPARE(main.TrayShow->text(), "Show");
        QCOMPARE(main.TrayMenu->title(), "Tray");
        QCOMPARE(main.TrayMenu->toolTip(), "");
        // The typed text survives because a line edit has no Caption property for the entry to
        // reach.
        QCOMPARE(main.RzEditTitle->text(), "Shopping");
        QCOMPARE(main.RzEditTitle->toolTip(), "Titel");
        QCOMPARE(main.RzComboBoxDay->itemText(0), "Monday");
        // Only the item the file names changes; item 0 keeps its own text.
        QCOMPARE(main.RzComboBoxDay->itemText(1), "Dienstag");
        QCOMPARE(main.RzPanelSettings->toolTip(), "Einstellungen");
    }

    // Section and key names match in any letter case; the names of ignored controls must match
    // exactly.
    void namesAndIgnoredControls_data()
    {
        QTest::addColumn<QStringList>("ignore");
        QTest::addColumn<QString>("caption");
        QTest::newRow("nothing ignored") << QStringList() << "Einmalig";
        QTest::newRow("ignored by its exact name") << QStringList{"MyImgButtonSingle"} << "Single task";
        QTest::newRow("name in other letter case") << QStringList{"myimgbuttonsingle"} << "Einmalig";
        QTest::newRow("name of no control") << QStringList{"Nobody"} << "Einmalig";
    }

    void namesAndIgnoredControls()
    {
        QFETCH(QStringList, ignore);
        QFETCH(QString, caption);
        // Section and key are spelled in other letter cases, yet still apply in the "nothing
        // ignored" row.
        WriteFile("lang.ini", "[FORMMAIN]\nmyimgbuttonsingle_CAPTION=Einmalig\n");
        TTestForm main;
        // Created without Translate, so the default settings apply apart from the ignore list.
        auto* res = new TsmlFormLangRes(main.form.get());
        res->SetLangFileName("lang.ini");
        // A control is skipped only when its object name matches a list entry exactly. A name in
        // other letter case, or a name of no control, skips nothing.
        res->SetIgnoreControls(ignore);
        res->SetActive(true);
        QCOMPARE(main.MyImgButtonSingle->Caption(), caption);
    }

    void longValuesAreCut()
    {
        WriteFile("lang.ini", "[FormMain]\nRzLabelSettingsInfo_Caption=" + QByteArray(3000, 'a') + "\n");
        TTestForm main;
        main.Translate("lang.ini");
        // A 3000-character value reaches the label cut to 2047 characters, the reader's value
        // limit.
        QCOMPARE(main.RzLabelSettingsInfo->text(), QString(2047, 'a'));
    }

    void aFileNameWithAFolderPart()
    {
        QVERIFY(QDir(folder->path()).mkdir("languages"));
        WriteFile("languages/english.ini", "[FormMain]\nMyImgButtonSingle_Caption=One-time task\n");
        TTestForm main;
        // A backslash folder separator is accepted. LangFileName keeps only the base name, while
        // FileName gives the resolved full path with forward slashes.
        TsmlFormLangRes* res = main.Translate("languages\\english.ini");
        QCOMPARE(main.MyImgButtonSingle->Caption(), "One-time task");
        QCOMPARE(res->LangFileName(), "english.ini");
        QCOMPARE(res->FileName(), Path("languages/english.ini"));
    }

    // A switch applies the new file over the old texts: what it lacks stays in the old language.
    void aSwitchKeepsTheTextsTheNewFileLacks()
    {
        WriteFile("english.ini", "[FormMain]\nMyImgButtonSingle_Caption=One-time task\nMyImgButtonHelp_Hint=Help desk EN\n");
        WriteFile("francais.ini", "[FormMain]\nMyImgButtonSingle_Caption=Tache unique\n");
        TTestForm main;
        // A hint set before the first pass, so the test can tell the English text from the
        // starting one.
        main.MyImgButtonHelp->SetHint("Helpdesk");
        TsmlFormLangRes* res = main.Translate("english.ini");
        QCOMPARE(main.MyImgButtonHelp->Hint(), "Help desk EN");
        // Changing the file name while active runs a new pass at once. The French file lacks the
        // hint, so the English hint from the first pass stays.
        res->SetLangFileName("francais.ini");
        QCOMPARE(main.MyImgButtonSingle->Caption(), "Tache unique");
        QCOMPARE(main.MyImgButtonHelp->Hint(), "Help desk EN");
    }

    void theWindowsCaption_data()
    {
        QTest::addColumn<bool>("ignoreFormCaption");
        QTest::addColumn<QString>("title");
        // The window's own entries use the form's object name as both section and control name.
        // The Hint applies in both rows; only the caption depends on the setting.
        QTest::newRow("ignored") << true << "Horalux";
        QTest::newRow("translated") << false << "Horalux Wecker";
    }

    void theWindowsCaption()
    {
        QFETCH(bool, ignoreFormCaption);
        QFETCH(QString, title);
        WriteFile("lang.ini", "[FormMain]\nFormMain_Caption=Horalux Wecker\nFormMain_Hint=Hauptfenster\n");
        TTestForm main;
        auto* res = new TsmlFormLangRes(main.form.get());
        res->SetLangFileName("lang.ini");
        res->SetStringProperties({"Caption", "Hint"});
        res->SetIgnoreFormCaption(ignoreFormCaption);
        res->SetActive(true);
        QCOMPARE(main.form->windowTitle(), title);
        QCOMPARE(main.form->toolTip(), "Hauptfenster");
    }

    void treeWidgetItemsOrPlainProperties_data()
    {
        QTest::addColumn<bool>("includeItems");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QStringList>("items");
        // With tree items off, the tree's Hint is translated and its items keep their texts. With
        // them on, the ItemText entries replace the items, while the Hint keeps its text.
        QTest::newRow("plain properties") << false << "Ihre Aufgaben" << QStringList{"Parent", "Child", "Second"};
        QTest::newRow("item texts") << true << "Your tasks" << QStringList{"Eltern", "Kind", "Zweites"};
    }

    void treeWidgetItemsOrPlainProperties()
    {
        QFETCH(bool, includeItems);
        QFETCH(QString, hint);
        QFETCH(QStringList, items);
        WriteFile("lang.ini", "[FormMain]\nRzListViewMulti_Hint=Ihre Aufgaben\nRzListViewMulti_ItemText[0]=Eltern\n"
                              "RzListViewMulti_ItemText[1]=Kind\nRzListViewMulti_ItemText[2]=Zweites\n");
        TTestForm main;
        auto* res = new TsmlFormLangRes(main.form.get());
        res->SetLangFileName("lang.ini");
        res->SetStringProperties({"Caption", "Hint"});
        res->SetIncludeTreeViewItems(includeItems);
        res->SetActive(true);
        QCOMPARE(main.RzListViewMulti->toolTip(), hint);
        QTreeWidgetItem* parent = main.RzListViewMulti->topLevelItem(0);
        QCOMPARE((QStringList{parent->text(0), parent->child(0)->text(0), main.RzListViewMulti->topLevelItem(1)->text(0)}),
                 items);
    }

    // Nothing happens while inactive; once active, every change of a setting translates again.
    void everySettingTranslatesAgainWhileActive()
    {
        WriteFile("lang.ini", "[FormMain]\nMyImgButtonSingle_Caption=Einmalig\nMyImgButtonHelp_Hint=Hilfe\n"
                              "RzLabelLink_AccessibleName=Verweis\n");
        TTestForm main;
        auto* res = new TsmlFormLangRes(main.form.get());
        res->SetLangFileName("lang.ini");
        res->SetStringProperties({"Caption", "Hint"});
        // Not yet active, so setting the file and the properties has changed nothing.
        QCOMPARE(main.MyImgButtonSingle->Caption(), "Single task");
        res->SetActive(true);
        QCOMPARE(main.MyImgButtonSingle->Caption(), "Einmalig");
        QCOMPARE(main.MyImgButtonHelp->Hint(), "Hilfe");

        // Changing a setting re-reads the file at once.
        WriteFile("lang.ini", "[FormMain]\nMyImgButtonSingle_Caption=Einzeln\n");
        // Changing the ignore list re-reads the rewritten file at once. The help button is now
        // ignored.
        res->SetIgnoreControls({"MyImgButtonHelp"});
        QCOMPARE(main.MyImgButtonSingle->Caption(), "Einzeln");
        WriteFile("lang.ini", "[FormMain]\nRzLabelLink_AccessibleName=Verweis\n");
        // AccessibleName is now among the properties, so the click label's accessible name is
        // translated on the same call.
        res->SetStringProperties({"Caption", "AccessibleName"});
        QCOMPARE(main.RzLabelLink->accessibleName(), "Verweis");
        // Through the meta-object as a layout would set it.
        WriteFile("lang.ini", "[FormMain]\nMyImgButtonSingle_Caption=Per Eigenschaft\n");
        // QObject::setProperty returns true only for a declared property, so this checks that
        // AutoCreateMode is one and that its write also runs a pass.
        QVERIFY(res->setProperty("AutoCreateMode", false));
        QCOMPARE(main.MyImgButtonSingle->Caption(), "Per Eigenschaft");
    }

    // An entry that cannot be written costs the translator the entry, never the window.
    void anUnwritableFileDoesNotStopTheWindow()
    {
        WriteFile("lang.ini", "[FormMain]\nMyImgButtonSingle_Caption=Einmalig\n");
        TTestForm main;
        // The write fails, yet the folder is not created and nothing is thrown. The component
        // stays on the form beside the next one.
        main.Translate("missing-folder/lang.ini", {"Caption"}, true, false);
        QVERIFY(!QFileInfo::exists(Path("missing-folder")));
        // A second component on the same form then applies the readable file normally.
        TsmlFormLangRes* res = main.Translate("lang.ini", {"Caption"}, true, false);
        QCOMPARE(main.MyImgButtonSingle->Caption(), "Einmalig");
        QVERIFY(res->FileName().endsWith("/lang.ini"));
    }

    void theOwnerMustBeAFormOrADataModule()
    {
        // The rejected owners are a widget with a parent, an object with a parent, and null. A
        // parentless widget and a parentless object are taken as the form and the data module.
        QWidget form;
        auto* label = new QLabel(&form);
        QObject dataModule;
        QObject child(&dataModule);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TsmlFormLangRes{label});
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TsmlFormLangRes{&child});
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TsmlFormLangRes{nullptr});
        try {
            TsmlFormLangRes res(label);
        } catch (const std::invalid_argument& error) {
            // The exact message the constructor throws for a rejected owner.
            QCOMPARE(QString(error.what()), "Owner must be a Form or a DataModule!");
        }
        // A data module is accepted and its pass has nothing to do.
        WriteFile("lang.ini", "[]\n_Caption=x\n");
        auto* res = new TsmlFormLangRes(&dataModule);
        res->SetLangFileName("lang.ini");
        res->SetActive(true);
        QCOMPARE(res->parent(), &dataModule);
    }

    void settingsAfterConstruction()
    {
        QWidget form;
        TsmlFormLangRes res(&form);
        // A new component starts inactive, so constructing it runs no pass.
        QCOMPARE(res.Active(), false);
        QCOMPARE(res.LangFileName(), "DefLang.ini");
        // Before activation, FileName is still the bare name, not resolved against the program
        // folder init set.
        QCOMPARE(res.FileName(), "DefLang.ini");
        QCOMPARE(res.IgnoreEmptyString(), false);
        QCOMPARE(res.AutoCreateMode(), true);
        QCOMPARE(res.StringProperties(), QStringList{"Caption"});
        // The list-valued properties, written one entry per element as Name[i], like
        // RzComboBoxDay_Items[0].
        QCOMPARE(res.StringsProperties(), (QStringList{"Tabs", "Items"}));
        QCOMPARE(res.IgnoreControls(), QStringList{});
        QCOMPARE(res.IgnoreFormCaption(), false);
        QCOMPARE(res.IncludeListViewItems(), false);
        QCOMPARE(res.IncludeTreeViewItems(), false);
    }

    void propertyExists_data()
    {
        QTest::addColumn<int>("object");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        // The enum's order must match the objects array in propertyExists, since each row selects
        // its object by this index.
        enum { Form, ImgButton, CheckBox, Label, ClickLabel, LineEdit, Panel, Combo, Texts, Dialog, Tree };
        QTest::newRow("window caption") << int(Form) << "Caption" << true;
        QTest::newRow("kit button caption") << int(ImgButton) << "Caption" << true;
        // Any property counts whatever its type, and names match only in exact letter case, as the
        // "names are exact" row shows.
        QTest::newRow("kit button, any type") << int(ImgButton) << "Down" << true;
        QTest::newRow("kit check box hint") << int(CheckBox) << "Hint" << true;
        QTest::newRow("label caption") << int(Label) << "Caption" << true;
        QTest::newRow("click label caption") << int(ClickLabel) << "Caption" << true;
        QTest::newRow("line edit has no caption") << int(LineEdit) << "Caption" << false;
        QTest::newRow("panel has no caption") << int(Panel) << "Caption" << false;
        QTest::newRow("panel hint") << int(Panel) << "Hint" << true;
        QTest::newRow("panel accessible name") << int(Panel) << "AccessibleName" << true;
        QTest::newRow("combo box items") << int(Combo) << "Items" << true;
        QTest::newRow("run-time texts items") << int(Texts) << "Items" << true;
        QTest::newRow("run-time texts have no hint") << int(Texts) << "Hint" << false;
        QTest::newRow("dialog filter") << int(Dialog) << "Filter" << true;
        QTest::newRow("names are exact") << int(ImgButton) << "caption" << false;
        // A tree offers no Items list; its item texts go through the separate tree-item setting.
        QTest::newRow("tree has no items list") << int(Tree) << "Items" << false;
        QTest::newRow("unknown name") << int(ImgButton) << "Footer" << false;
    }

    void propertyExists()
    {
        QFETCH(int, object);
        QFETCH(QString, name);
        QFETCH(bool, exists);
        TTestForm main;
        const QObject* objects[] = {main.form.get(), main.MyImgButtonSingle, main.MyCheckBoxSingleFetch,
                                    main.RzLabelSettingsInfo, main.RzLabelLink, main.RzEditTitle,
                                    main.RzPanelSettings, main.RzComboBoxDay, main.ListBoxLangStrings,
                                    main.OpenDialogAudio, main.RzListViewMulti};
        // Checks the lookup passes use to decide whether a control has a property a file entry
        // names.
        QCOMPARE(TsmlLangRes::PropertyExists(objects[object], name), exists);
    }
};

int main(int argc, char** argv)
{
    // Set before QApplication is built, so the widgets need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The folder lives for the whole run; if UsePrivateHome returns false, the program stops with
    // exit code 1 before any test.
    QTemporaryDir home;
    if (!UsePrivateHome(home))
        return 1;
    QApplication app(argc, argv);
    FormLangResTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FormLangResTest.moc"
