/*
 * Tests how an alarm sound is chosen and kept: resolving a stored choice to a file, filling a
 * combo box with the shipped sounds and an own-file entry, reacting to a selection by asking for a
 * file, and turning the list and an audio-file string into what is played and what is saved.
 * FakeAsk replaces the file question in SoundListSelect, so the tests see how often it was asked
 * and with which preset and parent. WhenDialogShows polls for the real QFileDialog that
 * AskAudioFile opens, then inspects or closes it from inside its modal loop. The audio-file string
 * is passed by reference, so one string can serve several lists, and a file picked through one
 * list changes what another plays and saves.
 */
#include "alerts/SoundChooser.h"
#include "alerts/SoundList.h"
#include "tests/alerts/AlertsTests.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace horalux;

namespace {

// The expected paths are this folder with the stored name and ".mp3" appended, e.g. "Phone"
// resolves to this folder plus "Phone.mp3".
const QString kSoundDir = "/opt/horalux/sounds/";

// The order FillSoundList must give: six shipped sounds at indices 0 to 5, then the own-file entry
// at 6. The index columns of the data tables below rely on this order.
const QStringList kEntries = {"Alarm1", "Alarm2", "Alarmclock", "Phone", "Scream", "Tickalarm",
                              "Eigene Audiodatei..."};

// Stands in for the file dialog: remembers how it was asked and gives a set answer.
struct FakeAsk {
    explicit FakeAsk(QString answer) : answer(std::move(answer)) {}

    QString answer;
    // The tests expect 0 questions when a shipped sound is selected and 1 for the own-file entry.
    int calls = 0;
    // The path the question would open at, which is the audio file current at the time of asking.
    QString presetSeen;
    QWidget* parentSeen = nullptr;

    TAskAudioFile Function()
    {
        // The lambda captures this, so the FakeAsk must outlive every call of the returned
        // function; each test keeps it on the stack for its whole run.
        return [this](QWidget* parent, const QString& current) {
            ++calls;
            presetSeen = current;
            parentSeen = parent;
            return answer;
        };
    }
};

// Calls `check` with the file dialog once it is on screen.
void WhenDialogShows(std::function<void(QFileDialog*)> check)
{
    // The timer is made on the heap with no parent so it outlives this function, and it deletes
    // itself once it finds the dialog. It has to be started before the blocking call, because its
    // ticks arrive inside the dialog's own event loop.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, check] {
        QFileDialog* dialog = nullptr;
        // The dialog is created inside the call under test, so there is no handle to it here. Each
        // tick scans the top-level widgets, and only a visible dialog counts.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* shown = qobject_cast<QFileDialog*>(widget); shown && shown->isVisible())
                dialog = shown;
        }
        if (!dialog)
            return;
        // Stopping before check runs means check is called once per poll, even if it spins the
        // event loop.
        poll->stop();
        poll->deleteLater();
        check(dialog);
    });
    poll->start(20);
}

}  // namespace

class SoundChoiceTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a stored choice with the file it must resolve to. A plain name gets the sound
    // folder and ".mp3", even when it already has a dot. Anything with a slash or backslash is
    // kept unchanged as a path, relative ones included.
    void ResolveSoundFile_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("file");
        QTest::newRow("a shipped sound") << "Phone" << kSoundDir + "Phone.mp3";
        QTest::newRow("another shipped sound") << "Alarm2" << kSoundDir + "Alarm2.mp3";
        QTest::newRow("a name with a dot is still a name") << "wecker.mp3" << kSoundDir + "wecker.mp3.mp3";
        QTest::newRow("a path of this system") << "/srv/users/anna/Musik/wecker.mp3" << "/srv/users/anna/Musik/wecker.mp3";
        QTest::newRow("a relative path") << "Musik/wecker" << "Musik/wecker";
        QTest::newRow("a path with backslashes") << "C:\\Musik\\wecker.mp3" << "C:\\Musik\\wecker.mp3";
        QTest::newRow("a single backslash") << "wecker\\" << "wecker\\";
    }
    void ResolveSoundFile()
    {
        QFETCH(QString, stored);
        QFETCH(QString, file);
        QCOMPARE(horalux::ResolveSoundFile(stored, kSoundDir), file);
    }

    // Leftover items and a non-zero selection are set first to show that filling replaces the
    // contents and moves the selection to index 0. SoundListEntries must give the same list
    // without a combo box.
    void FillingGivesTheSevenEntriesWithTheFirstSelected()
    {
        QComboBox list;
        list.addItems({"left over", "from before"});
        list.setCurrentIndex(1);
        FillSoundList(&list);
        QStringList entries;
        for (int i = 0; i < list.count(); ++i)
            entries.append(list.itemText(i));
        QCOMPARE(entries, kEntries);
        QCOMPARE(list.currentIndex(), 0);
        QCOMPARE(SoundListEntries(), kEntries);
    }

    void SelectingAnEntry_data()
    {
        // Rows: the index selected before the call, the dialog's answer, whether the question must
        // be asked, and the selection and audio file expected afterwards.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("answer");  // of the dialog; empty: cancelled
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QString>("audioFileAfter");
        const QString before = "/srv/users/anna/Musik/alt.mp3";
        const QString chosen = "/srv/users/anna/Musik/neu.mp3";
        // Shipped sounds leave the audio file alone, even though the fake would answer with a new
        // path.
        QTest::newRow("a shipped sound asks nothing") << 3 << chosen << false << 3 << before;
        QTest::newRow("the first entry asks nothing") << 0 << chosen << false << 0 << before;
        QTest::newRow("own file, chosen") << 6 << chosen << true << 6 << chosen;
        // Cancelling moves the list back to index 0 and keeps the earlier audio file.
        QTest::newRow("own file, cancelled") << 6 << QString() << true << 0 << before;
    }
    void SelectingAnEntry()
    {
        QFETCH(int, entry);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(int, selectedAfter);
        QFETCH(QString, audioFileAfter);

        // The list sits in a window so the parentSeen check can tell that the question is parented
        // to that window rather than to the list.
        QWidget window;
        auto* list = new QComboBox(&window);
        FillSoundList(list);
        QString audioFile = "/srv/users/anna/Musik/alt.mp3";
        FakeAsk ask(answer);
        // The selection is made before SoundListSelect, which reacts to whatever index the list
        // shows at that moment.
        list->setCurrentIndex(entry);
        SoundListSelect(list, audioFile, ask.Function());

        QCOMPARE(ask.calls, asked ? 1 : 0);
        if (asked) {
            QCOMPARE(ask.presetSeen, "/srv/users/anna/Musik/alt.mp3");  // the dialog opens at the own file
            QCOMPARE(ask.parentSeen, &window);
        }
        QCOMPARE(list->currentIndex(), selectedAfter);
        QCOMPARE(audioFile, audioFileAfter);
    }

    // The real dialog: the title and filter the user sees, only existing files, and it opens at
    // the own file chosen before.
    void TheDialogAsksForAnExistingMp3File()
    {
        // A real file is needed because the dialog only accepts existing files, and its preset
        // selection is compared by file name.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString current = folder.filePath("alt.mp3");
        {
            QFile file(current);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        // What the dialog shows is noted and compared once it is closed again.
        QString title;
        QStringList filters;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptSave;
        QString openedIn;
        QStringList preset;
        // Values are copied out inside the callback because the dialog is gone once AskAudioFile
        // returns.
        WhenDialogShows([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            mode = dialog->fileMode();
            acceptMode = dialog->acceptMode();
            openedIn = dialog->directory().canonicalPath();
            preset = dialog->selectedFiles();
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides accept() as protected
        });
        // Blocks in the dialog's event loop until the poll accepts it.
        const QString answer = AskAudioFile(nullptr, current);
        QCOMPARE(title, "Eigene Audiodatei auswählen");
        QCOMPARE(filters, QStringList{"MP3-Dateien (*.mp3)"});
        QCOMPARE(mode, QFileDialog::ExistingFile);
        QCOMPARE(acceptMode, QFileDialog::AcceptOpen);
        // Canonical paths are used on both sides so that a temporary folder reached through a
        // symlink still compares equal.
        QCOMPARE(openedIn, QDir(folder.path()).canonicalPath());
        QCOMPARE(preset.size(), 1);
        QCOMPARE(QFileInfo(preset.constFirst()).fileName(), "alt.mp3");
        // OK on the preset file hands back its full path.
        QCOMPARE(QFileInfo(answer).canonicalFilePath(), QFileInfo(current).canonicalFilePath());

        // Rejecting must give an empty string, the same answer FakeAsk gives in the cancelled row.
        WhenDialogShows([](QFileDialog* dialog) { dialog->reject(); });
        QCOMPARE(AskAudioFile(nullptr, current), QString());
    }

    // The first question opens among the user's music, or at home where there is no such folder,
    // not in whatever folder the program was started from.
    void TheFirstQuestionOpensInTheMusicOrHomeFolder()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // HOME and XDG_CONFIG_HOME are pointed into a temporary folder, so the start folder
        // depends only on whether a Music folder exists there. They are restored before the
        // comparisons, because a failing QCOMPARE returns early and would otherwise leave them
        // changed.
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
        // Opens the question with no current file, records the folder it starts in, and rejects
        // it.
        const auto openedIn = [] {
            QString folder;
            WhenDialogShows([&folder](QFileDialog* dialog) {
                folder = dialog->directory().canonicalPath();
                dialog->reject();
            });
            AskAudioFile(nullptr, QString());
            return folder;
        };
        // This call comes before Music exists, so the expected start is the home folder itself.
        const QString atHome = openedIn();
        QVERIFY(QDir(home.path()).mkdir("Music"));
        const QString inMusic = openedIn();
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfig);
        QCOMPARE(atHome, QDir(home.path()).canonicalPath());
        QCOMPARE(inMusic, QDir(home.filePath("Music")).canonicalPath());
    }

    // Rows: the selected index, the own-file entry's text, the file that must be played, and the
    // string that must be saved. The two own-file rows differ only in that text, which shows the
    // choice goes by index, not by label.
    void ListeningAndSaving_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("entry6Text");  // as the program language shows it
        QTest::addColumn<QString>("listenTo");
        QTest::addColumn<QString>("saved");
        const QString own = "/srv/users/anna/Musik/wecker.mp3";
        QTest::newRow("first") << 0 << "Eigene Audiodatei..." << kSoundDir + "Alarm1.mp3" << "Alarm1";
        QTest::newRow("Phone") << 3 << "Eigene Audiodatei..." << kSoundDir + "Phone.mp3" << "Phone";
        QTest::newRow("last shipped") << 5 << "Eigene Audiodatei..." << kSoundDir + "Tickalarm.mp3" << "Tickalarm";
        // For the own-file entry, both the played file and the saved string are the audio file;
        // for shipped sounds, the saved string is the bare name.
        QTest::newRow("own file") << 6 << "Eigene Audiodatei..." << own << own;
        QTest::newRow("own file, translated") << 6 << "Own audio file..." << own << own;
    }
    void ListeningAndSaving()
    {
        QFETCH(int, entry);
        QFETCH(QString, entry6Text);
        QFETCH(QString, listenTo);
        QFETCH(QString, saved);
        QComboBox list;
        FillSoundList(&list);
        // The relabel checks that the entry's text has no effect on what is played or saved.
        list.setItemText(OwnFileEntry, entry6Text);
        list.setCurrentIndex(entry);
        const QString audioFile = "/srv/users/anna/Musik/wecker.mp3";
        QCOMPARE(SelectedSoundFile(&list, audioFile, kSoundDir), listenTo);
        QCOMPARE(SavedSoundChoice(&list, audioFile), saved);
    }

    // Rows: the stored string, the index the list must then show, the audio file afterwards, and
    // what saving gives again. A path selects the own-file entry and becomes the audio file. An
    // exact shipped name selects that sound and leaves the audio file unchanged.
    void RestoringAStoredChoice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("audioFile");
        QTest::addColumn<QString>("savedAgain");
        const QString before = "/srv/users/anna/Musik/alt.mp3";
        const QString path = "/srv/users/anna/Musik/wecker.mp3";
        const QString windowsPath = "C:\\Musik\\wecker.mp3";
        QTest::newRow("path") << path << 6 << path << path;
        QTest::newRow("path with backslashes") << windowsPath << 6 << windowsPath << windowsPath;
        QTest::newRow("Phone") << "Phone" << 3 << before << "Phone";
        QTest::newRow("Tickalarm") << "Tickalarm" << 5 << before << "Tickalarm";
        QTest::newRow("Alarm1") << "Alarm1" << 0 << before << "Alarm1";
        // Names of no shipped sound fall back to the default entry.
        QTest::newRow("unknown name") << "Gong" << 0 << before << "Alarm1";
        // Matching is case-sensitive, so "phone" does not select "Phone".
        QTest::newRow("other letter case") << "phone" << 0 << before << "Alarm1";
        QTest::newRow("empty") << "" << 0 << before << "Alarm1";
        // The own-file entry's text is not a stored name either; only a path selects that entry.
        QTest::newRow("the own-file entry's text") << "Eigene Audiodatei..." << 0 << before << "Alarm1";
    }
    void RestoringAStoredChoice()
    {
        QFETCH(QString, stored);
        QFETCH(int, selected);
        QFETCH(QString, audioFile);
        QFETCH(QString, savedAgain);
        QComboBox list;
        FillSoundList(&list);
        list.setCurrentIndex(4);  // whatever the last choice was, the restore replaces it
        // The audio file starts as another file, so the rows can tell whether the restore replaced
        // it (paths) or left it (names).
        QString shared = "/srv/users/anna/Musik/alt.mp3";
        RestoreSoundChoice(&list, stored, shared);
        QCOMPARE(list.currentIndex(), selected);
        QCOMPARE(shared, audioFile);
        QCOMPARE(SavedSoundChoice(&list, shared), savedAgain);
    }

    // Both lists use one own file: a file picked in the wizard is what the countdown stores and
    // plays when its list stands on the own-file entry.
    void BothListsShareOneOwnFile()
    {
        // Both lists share one window and one audioFile string, which every call here takes by
        // reference. That string ties the two lists together.
        QWidget window;
        auto* countdown = new QComboBox(&window);
        auto* wizard = new QComboBox(&window);
        FillSoundList(countdown);
        FillSoundList(wizard);
        QString audioFile;
        for (QComboBox* list : {countdown, wizard})
            LabelOwnFileEntry(list, "Eigene Audiodatei...", audioFile);
        QCOMPARE(wizard->itemText(OwnFileEntry), "Eigene Audiodatei...");
        // Restoring a path through the countdown list also relabels the wizard's entry, as the
        // next two checks show.
        RestoreSoundChoice(countdown, "/srv/users/anna/Musik/alt.mp3", audioFile);
        // Each list names the file that will play.
        QCOMPARE(countdown->itemText(OwnFileEntry), "Eigene Audiodatei: alt.mp3");
        QCOMPARE(wizard->itemText(OwnFileEntry), "Eigene Audiodatei: alt.mp3");

        FakeAsk ask("/srv/users/anna/Musik/wizard.mp3");
        wizard->setCurrentIndex(OwnFileEntry);
        SoundListSelect(wizard, audioFile, ask.Function());

        // The question opens at the file restored through the other list, because the audio file
        // is shared.
        QCOMPARE(ask.presetSeen, "/srv/users/anna/Musik/alt.mp3");
        // The countdown list still stands on the own-file entry from the restore, so it now plays
        // and saves the file picked in the wizard.
        QCOMPARE(countdown->currentIndex(), OwnFileEntry);
        QCOMPARE(SavedSoundChoice(countdown, audioFile), "/srv/users/anna/Musik/wizard.mp3");
        QCOMPARE(SelectedSoundFile(countdown, audioFile, kSoundDir), "/srv/users/anna/Musik/wizard.mp3");
        QCOMPARE(countdown->itemText(OwnFileEntry), "Eigene Audiodatei: wizard.mp3");

        // A choice stored on another system keeps its backslashes, and its name is after the last.
        RestoreSoundChoice(wizard, "C:\\Users\\anna\\Wecker.mp3", audioFile);
        QCOMPARE(countdown->itemText(OwnFileEntry), "Eigene Audiodatei: Wecker.mp3");
        // A new language relabels the entry and keeps the name.
        LabelOwnFileEntry(countdown, "Own audio file...", audioFile);
        QCOMPARE(countdown->itemText(OwnFileEntry), "Own audio file: Wecker.mp3");
    }
};

// The factory that the suite table in main.cpp calls to create this test object.
std::unique_ptr<QObject> horalux::test::NewSoundChoiceTest()
{
    return std::make_unique<SoundChoiceTest>();
}

#include "SoundChoiceTest.moc"
