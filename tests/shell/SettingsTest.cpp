#include "AccessibleControls.h"
#include "EventLoopWait.h"
#include "Folders.h"
#include "MyCheckBox.h"
#include "MyImgButton.h"
#include "PanelSettings.h"
#include "RegistryStore.h"
#include "StoreKeys.h"
#include "StoreWriteLock.h"
#include "UnitMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace horalux;
using horalux::test::SpinUntil;

namespace {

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
    if (!store.OpenKeyReadOnly(keys::Root) || !store.ValueExists(AppSettings::Language))
        return {};
    return QString::fromStdString(store.ReadString(AppSettings::Language));
}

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

}  // namespace

// The settings page on the real window, over a store and a program folder of its own.
class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallAccessibleControls(); }

    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            qputenv(name, (home->path() + "/" + name).toUtf8());
        QDir().mkpath(home->path() + "/XDG_RUNTIME_DIR");
        RegistryStore::UseDatabase(Folders::StoreFile());
        programFolder = std::make_unique<QTemporaryDir>();
    }

    void cleanup()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(widget))
                delete widget;
        delete form;
        form = nullptr;
        RegistryStore::UseBusyTimeout(10'000);
    }

    void EitherBoxStoresBoth()
    {
        Start();
        TPanelSettings* page = OpenPage();
        // The very first start stores neither value, although both boxes show checked.
        QVERIFY(page->MyCheckBoxSettingsUpdate->Checked() && page->MyCheckBoxSettingsStart->Checked());
        QVERIFY(!StoredBool(AppSettings::CheckUpdate) && !StoredBool(AppSettings::StartMinimized));

        QTest::mouseClick(page->MyCheckBoxSettingsUpdate, Qt::LeftButton);
        QCOMPARE(StoredBool(AppSettings::CheckUpdate), std::optional(false));
        QCOMPARE(StoredBool(AppSettings::StartMinimized), std::optional(true));

        QTest::mouseClick(page->MyCheckBoxSettingsStart, Qt::LeftButton);
        QCOMPARE(StoredBool(AppSettings::CheckUpdate), std::optional(false));
        QCOMPARE(StoredBool(AppSettings::StartMinimized), std::optional(false));
    }

    void ClicksWhileTheStoreRefusesWritesLandLaterInOrder()
    {
        RegistryStore::UseBusyTimeout(50);
        Start();
        form->StoreRetryTimer->setInterval(100);
        TPanelSettings* page = OpenPage();
        {
            StoreWriteLock lock(Folders::StoreFile());
            QTest::mouseClick(page->MyCheckBoxSettingsUpdate, Qt::LeftButton);
            QTest::mouseClick(page->MyCheckBoxSettingsStart, Qt::LeftButton);
            QVERIFY(!StoredBool(AppSettings::CheckUpdate));
        }
        QVERIFY(SpinUntil([] { return StoredBool(AppSettings::StartMinimized) == std::optional(false); }));
        QCOMPARE(StoredBool(AppSettings::CheckUpdate), std::optional(false));
        QVERIFY(form->PendingStoreWrites.Empty());
    }

    void StartUpShowsTheStoredBoxes_data()
    {
        QTest::addColumn<std::optional<bool>>("checkUpdate");
        QTest::addColumn<std::optional<bool>>("startMinimized");
        QTest::addColumn<bool>("updateShown");
        QTest::addColumn<bool>("startShown");
        QTest::newRow("both stored off") << std::optional(false) << std::optional(false) << false << false;
        QTest::newRow("both stored on") << std::optional(true) << std::optional(true) << true << true;
        // A later start without a click in the run before: missing values are true and false.
        QTest::newRow("none stored") << std::optional<bool>() << std::optional<bool>() << true << false;
    }

    void StartUpShowsTheStoredBoxes()
    {
        QFETCH(std::optional<bool>, checkUpdate);
        QFETCH(std::optional<bool>, startMinimized);
        {
            RegistryStore store;
            store.OpenKey(keys::Root, true);
            store.WriteString(AppSettings::Language, "deutsch");
            if (checkUpdate)
                store.WriteBool(AppSettings::CheckUpdate, *checkUpdate);
            if (startMinimized)
                store.WriteBool(AppSettings::StartMinimized, *startMinimized);
        }
        Start();
        QTEST(form->RzPanelSettings->MyCheckBoxSettingsUpdate->Checked(), "updateShown");
        QTEST(form->RzPanelSettings->MyCheckBoxSettingsStart->Checked(), "startShown");
    }

    void TheListShowsTheFolderAtEveryOpening()
    {
        Start();
        const QString folder = programFolder->path() + "/";
        WriteFile(folder + "deutsch.ini");
        WriteFile(folder + "Probe.ini");
        WriteFile(folder + "SHOUT.INI");
        WriteFile(folder + ".versteckt.ini");  // hidden files are languages too
        WriteFile(folder + "readme.txt");
        WriteFile(folder + "ini");
        QVERIFY(QDir().mkdir(folder + "ordner.ini"));  // a folder is none
        form->AppDir = folder;
        form->ApplyLanguage("deutsch");

        TPanelSettings* page = OpenPage();
        QComboBox* list = page->RzComboBoxSettingsLanguage;
        QStringList entries = Entries(list);
        entries.sort();
        QCOMPARE(entries, QStringList({".versteckt", "Probe", "SHOUT", "deutsch"}));
        QCOMPARE(list->currentText(), "deutsch");

        // A file copied in while the program runs is offered at the next opening, one removed is not.
        WriteFile(folder + "english.ini");
        QVERIFY(QFile::remove(folder + "SHOUT.INI"));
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
        QCOMPARE(form->ProgLanguage, "probe");
        QCOMPARE(StoredLanguage(), "probe");
        list->setCurrentIndex(-1);
        OpenPage();
        QCOMPARE(list->currentText(), "Probe");

        // A name in other case than its file finds the file as well.
        form->ApplyLanguage("PROBE");
        QCOMPARE(form->ProgLanguage, "probe");

        // A file removed since the list was filled: German, and German is stored.
        QVERIFY(QFile::remove(folder + "Probe.ini"));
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
        Start();  // the program's own folder, with the shipped files
        QTEST(form->ProgLanguage, "used");
        QTEST(StoredLanguage(), "used");
    }

private:
    void Start()
    {
        form = new TFormMain(false, home->path() + "/XDG_RUNTIME_DIR");
        form->FormCreate("");
        QVERIFY(!form->IsEnding());
        form->show();
    }

    TPanelSettings* OpenPage()
    {
        QTest::mouseClick(form->MyImgButtonSettings, Qt::LeftButton);
        return form->RzPanelSettings;
    }

    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QTemporaryDir> programFolder;
    TFormMain* form = nullptr;
};

QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
