/*
 * Drives the update page of the real main window against an HTTPS server that the test starts once
 * on this machine. It checks what the page shows for each answer to the version request, how bad
 * or missing answers end as a failed check, and how an installer download is verified, started,
 * cancelled or refused. Each test gets fresh user folders, a store set to German and a new window
 * whose updater trusts the server's key and authority; cleanup closes the window and any message.
 * Tests go in one order: serve the files, set a behaviour, check, then click Download, with
 * Requests telling afterwards what the server was asked.
 */
#include "controls/AccessibleControls.h"
#include "controls/ClickLabel.h"
#include "controls/MyCheckBox.h"
#include "controls/MyImgButton.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "platform/Folders.h"
#include "platform/WebAddresses.h"
#include "shell/PanelSettings.h"
#include "shell/PanelUpdate.h"
#include "shell/TaskScheduler.h"
#include "shell/UnitMain.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FreshUserFolders.h"
#include "tests/support/LocalUpdateServer.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/StoreWriteLock.h"
#include "update/UpdateInfo.h"
#include "update/Updater.h"
#include "update/UpdateSource.h"
#include "update/UpdateTransfer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>

using namespace horalux;
using horalux::test::Spin;
using horalux::test::SpinUntil;

namespace {

// Builds a version file: the "[data]" line, then Version and Size, each ending in a line feed,
// since the data rows show that a last line without one fails. The default size 5120 is the figure
// the progress text reports, as in "0 KB von 5120".
QByteArray VersionFile(const QByteArray& version, const QByteArray& size = "5120")
{
    return "[data]\nVersion=" + version + "\nSize=" + size + "\n";
}

// Counts the requests the server logged for one path. Tests take the count before a click and
// compare it after, so only requests made since then count.
int Requests(const LocalUpdateServer& server, const QString& path)
{
    int count = 0;
    for (const QJsonObject& request : server.Requests())
        count += request.value("path").toString() == path ? 1 : 0;
    return count;
}

// The first visible message box, or nullptr when none is open, since QList::value returns a
// default for an index out of range.
QMessageBox* OpenMessage()
{
    return VisibleMessageBoxes().value(0);
}

// Stands in for the browser: the addresses it was asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public slots:
    // Must be a slot: QDesktopServices::setUrlHandler calls it by the name "Open" with the address
    // to open.
    void Open(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;
};

}  // namespace

// The update page on the real window, against an HTTPS server of the test's own on this machine.
class UpdateTest : public QObject {
    Q_OBJECT
private slots:
    // The server runs for the whole test case; each test only changes what it serves and how it
    // behaves.
    void initTestCase()
    {
        InstallAccessibleControls();
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));
    }

    void init()
    {
        home = std::make_unique<FreshUserFolders>();
        // Set again for each test because some tests point the update source at another server or
        // at an address with no server.
        qputenv(UpdateSource::ServerVariable, server.BaseAddress().toUtf8());
        server.ClearBehaviours();
        {
            RegistryStore store;
            store.OpenKey(keys::Root, true);
            // The texts compared below are the German ones, so the language is stored before the
            // window is made and reads the store.
            store.WriteString(AppSettings::Language, "deutsch");
            store.WriteBool(AppSettings::CheckUpdate, false);
            store.CloseKey();
        }
        form = new TFormMain(false, home->Path("XDG_RUNTIME_DIR"));
        // The updater is given the server's signing key and authority before FormCreate, so that
        // signatures and the certificate of this server are accepted.
        form->Updater->SetTrust(server.PublicKey(), server.TrustedAuthorityFile());
        form->FormCreate("");
        QVERIFY(!form->IsEnding());
        // The installed version the page shows; the data rows compare the server's version with
        // this value.
        form->VersionText = "1.300";
        form->show();
        // page and updater belong to the form and stay valid only until cleanup closes it.
        page = form->RzPanelUpdate;
        updater = form->Updater;
        record = home->Path("installer-arguments");
    }

    void cleanup()
    {
        CloseFormAndMessages(form);
        // Two tests shorten the store's busy timeout; setting it back keeps that from reaching the
        // next test.
        RegistryStore::UseBusyTimeout(10'000);
    }

    void TheAnswerDecidesWhatThePageOffers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("available");
        QTest::addColumn<QString>("info");
        QTest::addColumn<bool>("offered");

        // These texts go into the version info label; "fehlgeschlagen" in the available-version
        // label goes with the failed text.
        const QString newer = "Es ist eine neuere Version verfügbar!";
        const QString none = "Derzeit ist keine neuere Version verfügbar!";
        const QString failed = "Versionsinformationen konnten nicht ermittelt werden!";
        QTest::newRow("1.3.0.1 is newer") << VersionFile("1.3.0.1") << "1.300" << "1.301" << newer << true;
        QTest::newRow("1.3.0.0 is the same") << VersionFile("1.3.0.0") << "1.300" << "1.300" << none << false;
        QTest::newRow("1.2.9.9 is older") << VersionFile("1.2.9.9") << "1.300" << "1.299" << none << false;
        QTest::newRow("size 0") << VersionFile("2.0.0.0", "0") << "1.300" << "fehlgeschlagen" << failed << false;
        // The marker is found inside a longer line but must be in lower case.
        QTest::newRow("marker in a longer line")
            << QByteArray("x [data] x\nVersion=1.3.0.1\nSize=5120\n") << "1.300" << "1.301" << newer << true;
        QTest::newRow("marker in capitals")
            << QByteArray("[DATA]\nVersion=1.3.0.1\nSize=5120\n") << "1.300" << "fehlgeschlagen" << failed << false;
        QTest::newRow("a part of two digits") << VersionFile("1.3.10.1") << "1.300" << "fehlgeschlagen" << failed << false;
        QTest::newRow("last line without line feed")
            << QByteArray("[data]\nVersion=1.3.0.1\nSize=5120") << "1.300" << "fehlgeschlagen" << failed << false;
    }

    void TheAnswerDecidesWhatThePageOffers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, installed);
        QFETCH(QString, available);
        QFETCH(QString, info);
        QFETCH(bool, offered);
        server.Serve("update.ini", body);
        // Read before the check, so a row that offers nothing can show that the window's label
        // stayed as it was.
        const QString versionLabel = form->RzLabelUpdate->text();

        Check();
        QCOMPARE(page->RzLabelInstalledVersion->text(), installed);
        QCOMPARE(page->RzLabelAvailableVersion->text(), available);
        QCOMPARE(page->RzLabelUpdateVersionInfo->text(), info);
        QCOMPARE(page->MyImgButtonUpdate->isVisible(), offered);
        QCOMPARE(page->MyImgButtonUpdate->Caption(), QString("Download"));
        QCOMPARE(form->ImageUpdate->isVisible(), offered);
        QCOMPARE(form->RzLabelUpdate->text(), offered ? "      Neue Version verfügbar!" : versionLabel);
    }

    void TheRequestIsTheUpdateWizardsAndNeverCached()
    {
        // The same version as installed is enough: only the request's headers are checked here.
        server.Serve("update.ini", VersionFile("1.3.0.0"));
        Check();
        const QJsonObject headers = server.Requests().last().value("headers").toObject();
        QCOMPARE(headers.value("User-Agent").toString(), QString("Brenvik UpdInfo"));
        QCOMPARE(headers.value("Referer").toString(), QString("Horalux - Update Wizard"));
        QCOMPARE(headers.value("Accept").toString(), QString("*/*"));
        QCOMPARE(headers.value("Cache-Control").toString(), QString("no-cache"));
    }

    // Once a newer version was found, a later answer of the same version makes the page say there
    // is none and hide its button, while the window's image and label keep announcing the update.
    void ANewerVersionStaysAnnounced()
    {
        server.Serve("update.ini", VersionFile("1.3.0.1"));
        Check();
        server.Serve("update.ini", VersionFile("1.3.0.0"));
        Check();
        QCOMPARE(page->RzLabelUpdateVersionInfo->text(), QString("Derzeit ist keine neuere Version verfügbar!"));
        QVERIFY(!page->MyImgButtonUpdate->isVisible());
        QVERIFY(form->ImageUpdate->isVisible());
        QCOMPARE(form->RzLabelUpdate->text(), QString("      Neue Version verfügbar!"));
    }

    // Answers that are no version file: the page says so.
    void BadAnswers_data()
    {
        QTest::addColumn<QJsonObject>("behaviour");
        QTest::newRow("an error page") << QJsonObject{{"status", 404}, {"body", "<html><h1>Not Found</h1></html>\n"}};
        // A body of 100'000'000 bytes with no version file in it must end as a failure too.
        QTest::newRow("100 MB of garbage") << QJsonObject{{"garbage", 100'000'000}};
        // The answer is chunked and breaks off after the Version line, so no Size line arrives.
        QTest::newRow("chunked, cut after the version")
            << QJsonObject{{"body", "[data]\nVersion=1.3.0.1\n"}, {"chunked", true}};
        QTest::newRow("closed in the middle") << QJsonObject{{"close_after", 20}};
    }

    void BadAnswers()
    {
        QFETCH(QJsonObject, behaviour);
        server.Serve("update.ini", VersionFile("1.3.0.1"));
        server.SetBehaviour("/update.ini", behaviour);
        Check();
        QCOMPARE(page->RzLabelAvailableVersion->text(), QString("fehlgeschlagen"));
        QCOMPARE(page->RzLabelUpdateVersionInfo->text(), QString("Versionsinformationen konnten nicht ermittelt werden!"));
        QVERIFY(!page->MyImgButtonUpdate->isVisible());
        QVERIFY(!form->ImageUpdate->isVisible());
    }

    // No answer at all: the page shows its own version at once and, once the answer is given up,
    // that the check failed; the window goes on meanwhile.
    void NoAnswerIsAFailedCheck_data()
    {
        QTest::addColumn<QJsonObject>("behaviour");
        QTest::newRow("never answers") << QJsonObject{{"silent", true}};
        // A redirect away from HTTPS is not followed to an answer; it ends like no answer at all.
        QTest::newRow("a redirect to plain HTTP") << QJsonObject{{"redirect", "http://127.0.0.1:9/update.ini"}};
        QTest::newRow("headers that never end") << QJsonObject{{"endless_header", true}, {"chunk_delay_ms", 10}};
    }

    void NoAnswerIsAFailedCheck()
    {
        QFETCH(QJsonObject, behaviour);
        server.Serve("update.ini", VersionFile("1.3.0.1"));
        server.SetBehaviour("/update.ini", behaviour);
        // One second without an answer counts as no answer, which keeps each row short.
        updater->HTTPGet->SetAnswerTimeout(1000);
        // A 10 ms timer counts how often the event loop runs while the request waits. With 2000 ms
        // elapsed the check needs more than 50 ticks where about 200 are due, so the window must
        // never stand still for long.
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(10);
        QElapsedTimer clock;
        clock.start();

        // Right after the click the page already shows the installed version and that the answer
        // is pending, so the request does not hold up the click.
        form->RzLabelUpdateClick();
        QCOMPARE(page->RzLabelInstalledVersion->text(), QString("1.300"));
        QCOMPARE(page->RzLabelAvailableVersion->text(), QString("wird ermittelt..."));
        QVERIFY(SpinUntil([&] { return !updater->HTTPGet->Busy(); }));
        QCOMPARE(page->RzLabelInstalledVersion->text(), QString("1.300"));
        QCOMPARE(page->RzLabelAvailableVersion->text(), QString("fehlgeschlagen"));
        QVERIFY(page->RzLabelUpdateVersionInfo->isVisible());
        QCOMPARE(page->RzLabelUpdateVersionInfo->text(), QString("Versionsinformationen konnten nicht ermittelt werden!"));
        QVERIFY(!page->MyImgButtonUpdate->isVisible());
        // About one tick every 10 ms: never a long stand-still.
        QVERIFY2(ticks > clock.elapsed() / 40, qPrintable(QString("%1 ticks in %2 ms").arg(ticks).arg(clock.elapsed())));
    }

    void AServerWithAnotherAuthorityIsNotBelieved()
    {
        // A server whose certificate comes from another authority: what it serves must not be
        // taken as an answer.
        LocalUpdateServer stranger(LocalUpdateServer::Authority::Foreign);
        QString error;
        QVERIFY2(stranger.Start(&error), qPrintable(error));
        stranger.Serve("update.ini", VersionFile("1.3.0.1"));
        qputenv(UpdateSource::ServerVariable, stranger.BaseAddress().toUtf8());

        form->RzLabelUpdateClick();
        QVERIFY(SpinUntil([&] { return !updater->HTTPGet->Busy(); }));
        QCOMPARE(page->RzLabelAvailableVersion->text(), QString("fehlgeschlagen"));
        QVERIFY(!form->ImageUpdate->isVisible());
    }

    void ASignedInstallerStartsAndTheProgramEnds_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QJsonObject>("behaviour");
        // 2501 bytes is accepted while the 2500 bytes of the "small" row below are refused, so the
        // size limit lies between the two.
        QTest::newRow("2501 bytes") << 2501 << QJsonObject();
        QTest::newRow("no length announced") << 40'000 << QJsonObject{{"chunked", true}};
    }

    void ASignedInstallerStartsAndTheProgramEnds()
    {
        QFETCH(int, size);
        QFETCH(QJsonObject, behaviour);
        // ServeSigned serves the installer and its signature. The installer made by
        // StandInInstaller writes the arguments it is started with to the file at record, which
        // StandInArguments reads back.
        server.ServeSigned("horalux-setup.run", LocalUpdateServer::StandInInstaller(record, size));
        server.SetBehaviour("/horalux-setup.run", behaviour);
        OfferNewerVersion();

        QTest::mouseClick(page->MyImgButtonUpdate, Qt::LeftButton);
        QCOMPARE(page->MyImgButtonUpdate->Caption(), QString("Abbrechen"));
        // Right after the click the caption turns to cancel and the progress counts kilobytes
        // against the Size from the version file.
        QCOMPARE(page->RzLabelUpdateVersionInfo->text(), QString("0 KB von 5120 heruntergeladen..."));
        // The program ends first; the installer's arguments appear afterwards.
        QVERIFY(SpinUntil([&] { return form->IsEnding(); }));
        QVERIFY(SpinUntil([&] { return !LocalUpdateServer::StandInArguments(record).isEmpty(); }));
        QCOMPARE(LocalUpdateServer::StandInArguments(record), QByteArray("/SP-\n/silent\n/noicons\n"));
        QVERIFY(!OpenMessage());
        // For the user alone: owner (and, as the owner, user) may read, write and run it.
        QCOMPARE(int(QFile::permissions(updater->TargetFile())) & 0x7777, 0x7700);
    }

    // The program ends for the installer only once the store holds everything it was given.
    void TheInstallerWaitsForWhatTheStoreRefused()
    {
        // The store is locked before the settings checkbox is clicked, so its write is refused and
        // waits in PendingStoreWrites. The short busy timeout and retry interval make the refusals
        // come fast.
        server.ServeSigned("horalux-setup.run", LocalUpdateServer::StandInInstaller(record, 30'000));
        RegistryStore::UseBusyTimeout(50);
        form->Scheduler().StoreRetryTimer->setInterval(100);
        auto lock = std::make_unique<StoreWriteLock>(Folders::StoreFile());
        form->MyImgButtonSettingsClick();
        QTest::mouseClick(form->RzPanelSettings->MyCheckBoxSettingsStart, Qt::LeftButton);
        QVERIFY(!form->Scheduler().PendingStoreWrites.Empty());
        OfferNewerVersion();

        // Once the signature has been asked for, the download is complete, so any further wait is
        // for the store alone.
        const int signatures = Requests(server, "/horalux-setup.run.sig");
        QTest::mouseClick(page->MyImgButtonUpdate, Qt::LeftButton);
        QVERIFY(SpinUntil([&] { return Requests(server, "/horalux-setup.run.sig") > signatures; }));
        // A second with the store still locked: neither does the program end nor does the
        // installer start.
        Spin(1000);
        QVERIFY(!form->IsEnding());
        QVERIFY(LocalUpdateServer::StandInArguments(record).isEmpty());
        lock.reset();
        // The installer tries again as often as the window does: every few seconds.
        QVERIFY(SpinUntil([&] { return form->IsEnding(); }, PendingWrites::RetrySeconds * 1000 + 10'000));
        // The write from the checkbox has landed before the program ended.
        RegistryStore store;
        QVERIFY(store.OpenKeyReadOnly(keys::Root) && store.ReadBool(AppSettings::StartMinimized));
        QVERIFY(SpinUntil([&] { return !LocalUpdateServer::StandInArguments(record).isEmpty(); }));
    }

    // Whatever is wrong with what arrived, it is never started: the user is told, the file is
    // gone, and the page asks the server again.
    void AnInstallerThatIsNotTheMakersNeverStarts_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("2500 bytes") << "small";
        QTest::newRow("one byte changed after signing") << "changed";
        QTest::newRow("signed by another key") << "stranger";
        QTest::newRow("no signature") << "unsigned";
        QTest::newRow("a short signature") << "short";
        QTest::newRow("cut off in the middle") << "cut";
        QTest::newRow("no server") << "unreachable";
    }

    void AnInstallerThatIsNotTheMakersNeverStarts()
    {
        QFETCH(QString, fault);
        // The "small" row serves 2500 bytes, one below the 2501 the success test accepts; the
        // others serve 30'000.
        const QByteArray installer = LocalUpdateServer::StandInInstaller(record, fault == "small" ? 2500 : 30'000);
        server.ServeSigned("horalux-setup.run", installer);
        if (fault == "changed") {
            QByteArray changed = installer;
            // Flips the lowest bit of the middle byte, byte 15'000 of 30'000, after the signature
            // was made over the unchanged file.
            changed[changed.size() / 2] = changed[changed.size() / 2] ^ 1;
            server.Serve("horalux-setup.run", changed);
        } else if (fault == "stranger") {
            LocalUpdateServer stranger;
            QString error;
            QVERIFY2(stranger.Start(&error), qPrintable(error));
            // A valid signature, but made by another server's key.
            server.Serve("horalux-setup.run.sig", stranger.Sign(installer));
        } else if (fault == "unsigned") {
            server.SetBehaviour("/horalux-setup.run.sig", {{"status", 404}, {"body", "<html>Not Found</html>\n"}});
        } else if (fault == "short") {
            // Keeps only the first 63 bytes of a signature that was valid, so the signature is cut
            // short.
            server.Serve("horalux-setup.run.sig", server.Sign(installer).left(63));
        } else if (fault == "cut") {
            // The server closes the connection after 10'000 of the 30'000 bytes.
            server.SetBehaviour("/horalux-setup.run", {{"close_after", 10'000}});
        }
        OfferNewerVersion();
        const int checks = Requests(server, "/update.ini");
        // Changed after the offer, so the check worked but the download goes to an address where
        // the test server does not listen.
        if (fault == "unreachable")
            qputenv(UpdateSource::ServerVariable, "https://127.0.0.1:9");

        QTest::mouseClick(page->MyImgButtonUpdate, Qt::LeftButton);
        // The failure message opens on its own after the download fails; it is polled rather than
        // awaited in the click.
        QVERIFY(SpinUntil([] { return OpenMessage() != nullptr; }));
        QCOMPARE(OpenMessage()->text(), QString("Der Download ist fehlgeschlagen!"));
        QVERIFY(!QFile::exists(updater->TargetFile()));
        QVERIFY(!form->IsEnding());
        QCOMPARE(page->MyImgButtonUpdate->Caption(), QString("Download"));
        QVERIFY(page->MyImgButtonUpdate->isVisible());
        // After a failed download the page asks for the version file once more. This is skipped
        // for "unreachable", whose requests never reach this server.
        if (fault != "unreachable")
            QVERIFY(SpinUntil([&] { return Requests(server, "/update.ini") == checks + 1; }));
        Spin(200);
        QVERIFY(LocalUpdateServer::StandInArguments(record).isEmpty());
    }

    void CancelStopsTheDownloadQuietlyAndChecksAgain()
    {
        // 4'000'000 bytes with 100 ms between chunks keeps the download running long enough to
        // cancel it on its way.
        server.ServeSigned("horalux-setup.run", LocalUpdateServer::StandInInstaller(record, 4'000'000));
        server.SetBehaviour("/horalux-setup.run", {{"chunk_delay_ms", 100}});
        OfferNewerVersion();
        const int checks = Requests(server, "/update.ini");

        QTest::mouseClick(page->MyImgButtonUpdate, Qt::LeftButton);
        // Waits for the first progress above 0 KB, so the cancel comes in the middle of the
        // transfer.
        QVERIFY(SpinUntil([&] { return !page->RzLabelUpdateVersionInfo->text().startsWith("0 KB"); }));
        QVERIFY(page->RzLabelUpdateVersionInfo->text().endsWith(" KB von 5120 heruntergeladen..."));
        // The same button, now captioned for cancelling, stops the download.
        QTest::mouseClick(page->MyImgButtonUpdate, Qt::LeftButton);
        QCOMPARE(page->MyImgButtonUpdate->Caption(), QString("Download"));
        QVERIFY(SpinUntil([&] { return Requests(server, "/update.ini") == checks + 1; }));
        QVERIFY(SpinUntil([&] { return page->RzLabelUpdateVersionInfo->text() == "Es ist eine neuere Version verfügbar!"; }));
        Spin(300);
        QVERIFY(!OpenMessage());
        QVERIFY(!form->IsEnding());
        QVERIFY(LocalUpdateServer::StandInArguments(record).isEmpty());
        QVERIFY(!QFile::exists(updater->TargetFile()));
        // With the delays gone the same offer downloads and installs, so a cancel leaves the page
        // ready for another try.
        server.ClearBehaviours();
        QTest::mouseClick(page->MyImgButtonUpdate, Qt::LeftButton);
        QVERIFY(SpinUntil([&] { return form->IsEnding(); }, 20000));
    }

    // The version file names the installer's size: a server that sends much more fills no disk.
    void ADownloadFarLargerThanAnnouncedFails_data()
    {
        QTest::addColumn<QJsonObject>("behaviour");
        QTest::newRow("announced by the server") << QJsonObject{{"chunk_delay_ms", 20}};
        QTest::newRow("no length") << QJsonObject{{"chunked", true}, {"chunk_delay_ms", 20}};
    }

    void ADownloadFarLargerThanAnnouncedFails()
    {
        QFETCH(QJsonObject, behaviour);
        // Signed, so that nothing but its size can stop it.
        server.ServeSigned("horalux-setup.run", LocalUpdateServer::StandInInstaller(record, 4'000'000));
        server.SetBehaviour("/horalux-setup.run", behaviour);
        // The version file announces a size of 1000 while the served installer has 4'000'000
        // bytes.
        server.Serve("update.ini", VersionFile("1.3.0.1", "1000"));
        Check();
        const int signatures = Requests(server, "/horalux-setup.run.sig");
        qint64 largest = 0;
        QTimer watch;
        // Samples the size of the target file every 5 ms, so largest is the most that was seen on
        // disk while the download ran.
        connect(&watch, &QTimer::timeout, [&] { largest = std::max(largest, QFileInfo(updater->TargetFile()).size()); });
        watch.start(5);

        QTest::mouseClick(page->MyImgButtonUpdate, Qt::LeftButton);
        QVERIFY(SpinUntil([] { return OpenMessage() != nullptr; }));
        QCOMPARE(OpenMessage()->text(), QString("Der Download ist fehlgeschlagen!"));
        QVERIFY(!QFile::exists(updater->TargetFile()));
        QVERIFY2(largest <= InstallerSizeLimit("1000"), qPrintable(QString::number(largest)));
        QCOMPARE(page->MyImgButtonUpdate->Caption(), QString("Download"));
        Spin(200);
        // The signature was never asked for: the download stopped on its size, before anything was
        // verified.
        QCOMPARE(Requests(server, "/horalux-setup.run.sig"), signatures);
        QVERIFY(!form->IsEnding());
        QVERIFY(LocalUpdateServer::StandInArguments(record).isEmpty());
    }

    void TheProgramEndingMidDownloadLeavesNoFile()
    {
        server.ServeSigned("horalux-setup.run", LocalUpdateServer::StandInInstaller(record, 4'000'000));
        server.SetBehaviour("/horalux-setup.run", {{"chunk_delay_ms", 100}});
        OfferNewerVersion();
        const QString target = updater->TargetFile();
        QTest::mouseClick(page->MyImgButtonUpdate, Qt::LeftButton);
        // Waits until some bytes are on disk, so the window closes while the file is partly
        // written.
        QVERIFY(SpinUntil([&] { return QFileInfo(target).size() > 0; }));

        CloseFormAndMessages(form);
        QVERIFY(!QFile::exists(target));
    }

    // A build without the maker's key could start no installer: it offers the maker's page.
    void WithoutAKeyTheDownloadPageIsOffered()
    {
        // An empty key leaves the updater without a key to verify an installer against; the
        // authority stays as it was.
        updater->SetTrust({}, server.TrustedAuthorityFile());
        const int downloads = Requests(server, "/horalux-setup.run");
        server.Serve("update.ini", VersionFile("1.3.0.1"));
        Check();
        QCOMPARE(page->RzLabelUpdateVersionInfo->text(), QString("Es ist eine neuere Version verfügbar!"));
        QVERIFY(form->ImageUpdate->isVisible());
        QVERIFY(!page->MyImgButtonUpdate->isVisible());
        QVERIFY(page->RzLabelUpdateDownloadPage->isVisible());

        UrlRecorder browser;
        // Sends https addresses to the recorder instead of the browser, and removes the handler
        // again at once so it does not outlive the recorder.
        QDesktopServices::setUrlHandler("https", &browser, "Open");
        page->RzLabelUpdateDownloadPage->Activate();
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(WebAddresses::DownloadPage("deutsch"))});
        // Opening the page downloaded nothing.
        QCOMPARE(Requests(server, "/horalux-setup.run"), downloads);

        // Nothing newer: no page to go to.
        server.Serve("update.ini", VersionFile("1.3.0.0"));
        Check();
        QVERIFY(!page->RzLabelUpdateDownloadPage->isVisible());
    }

    void ProgressIsShownAtMostEvery25Milliseconds()
    {
        // Starts at 1000 with the last progress shown at 1000. At 1025, 25 ms later, the text
        // stays unchanged; at 1026 it is shown. 300 * 1024 + 1023 bytes are 308'223, which shows
        // as 300 KB because the part below a whole KB is dropped. LastTick then moves to 1026.
        qint64 now = 1000;
        updater->Tick = [&] { return now; };
        updater->UpdInfo.NetVersionSize = "5120";
        updater->LastTick = now;
        page->RzLabelUpdateVersionInfo->setText("before");
        now += 25;
        updater->HTTPGetUpdateProgress(0, 300 * 1024);
        QCOMPARE(page->RzLabelUpdateVersionInfo->text(), QString("before"));
        now += 1;
        updater->HTTPGetUpdateProgress(0, 300 * 1024 + 1023);
        QCOMPARE(page->RzLabelUpdateVersionInfo->text(), QString("300 KB von 5120 heruntergeladen..."));
        QCOMPARE(updater->LastTick, now);
    }

    // No download when the folder cannot take the file: nothing is said, the offer goes.
    void AFolderThatCannotTakeTheInstaller()
    {
        server.ServeSigned("horalux-setup.run", LocalUpdateServer::StandInInstaller(record, 30'000));
        OfferNewerVersion();
        // A folder below home that is never made.
        form->AppDataDir = home->Path("missing/");
        const int downloads = Requests(server, "/horalux-setup.run");
        QTest::mouseClick(page->MyImgButtonUpdate, Qt::LeftButton);
        // The button goes away without any message, and the server is never asked for the
        // installer.
        QVERIFY(SpinUntil([&] { return !page->MyImgButtonUpdate->isVisible(); }));
        Spin(200);
        QVERIFY(!OpenMessage());
        QCOMPARE(page->MyImgButtonUpdate->Caption(), QString("Download"));
        QCOMPARE(Requests(server, "/horalux-setup.run"), downloads);
    }

    // An old file in the way that cannot go: the user is told where, and nothing is downloaded.
    void AnOldFileThatCannotBeRemoved()
    {
        server.ServeSigned("horalux-setup.run", LocalUpdateServer::StandInInstaller(record, 30'000));
        OfferNewerVersion();
        // A folder with a child inside it stands at the target file's path, so it cannot be
        // removed as a file.
        QVERIFY(QDir().mkpath(updater->TargetFile() + "/in-the-way"));
        const int downloads = Requests(server, "/horalux-setup.run");
        QTest::mouseClick(page->MyImgButtonUpdate, Qt::LeftButton);
        QVERIFY(OpenMessage());
        QCOMPARE(OpenMessage()->text(), "Die folgende Datei konnte nicht ersetzt werden:\n\n" + updater->TargetFile());
        // The message offers Retry and Cancel, and nothing is asked of the server while it is
        // open.
        QCOMPARE(OpenMessage()->standardButtons(), QMessageBox::Retry | QMessageBox::Cancel);
        QVERIFY(!page->MyImgButtonUpdate->isVisible());
        QVERIFY(!page->RzLabelUpdateVersionInfo->isVisible());
        Spin(200);
        QCOMPARE(Requests(server, "/horalux-setup.run"), downloads);
    }

private:
    // Opens the update page and waits for the answer.
    void Check()
    {
        form->RzLabelUpdateClick();
        // The pending text is there as soon as the click returns, before any answer, since the
        // request runs on the event loop.
        QCOMPARE(page->RzLabelAvailableVersion->text(), QString("wird ermittelt..."));
        QVERIFY(SpinUntil([&] { return page->RzLabelUpdateVersionInfo->isVisible(); }));
    }

    // Serves a version one step above the installed 1.300 and makes sure the page offers the
    // download.
    void OfferNewerVersion()
    {
        server.Serve("update.ini", VersionFile("1.3.0.1"));
        Check();
        QVERIFY(page->MyImgButtonUpdate->isVisible());
    }

    // Started once in initTestCase; tests change only what it serves and how it behaves.
    LocalUpdateServer server;
    std::unique_ptr<FreshUserFolders> home;
    TFormMain* form = nullptr;
    TPanelUpdate* page = nullptr;
    TUpdater* updater = nullptr;
    // Path of the file where the installer writes the arguments it was started with; empty or
    // missing means it never ran.
    QString record;
};

// QTEST_MAIN makes an application that can make widgets, which the real window needs.
QTEST_MAIN(UpdateTest)
#include "UpdateTest.moc"
