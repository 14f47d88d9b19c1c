#include "tests/support/EventLoopWait.h"
#include "tests/support/FreshUserFolders.h"
#include "tests/support/LocalUpdateServer.h"
#include "update/Updater.h"
#include "update/UpdateSource.h"
#include "update/UpdateTransfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace horalux;
using horalux::test::Spin;
using horalux::test::SpinUntil;

namespace {

// Names let whole state sequences be compared as a QStringList and printed readably when they
// differ.
QString Name(UpdateState state)
{
    switch (state) {
    case UpdateState::Idle: return "idle";
    case UpdateState::Checking: return "checking";
    case UpdateState::Newer: return "newer";
    case UpdateState::Current: return "current";
    case UpdateState::Failed: return "failed";
    case UpdateState::Downloading: return "downloading";
    case UpdateState::Verifying: return "verifying";
    case UpdateState::Starting: return "starting";
    }
    // Reached only for a value outside the enum.
    return "?";
}

// Builds an answer in the layout ParseUpdateInfo reads; the size is in KiB, and 5120 gives an
// installer limit of 5570560 bytes.
QByteArray VersionFile(const QByteArray& version, const QByteArray& size = "5120")
{
    return "[data]\nVersion=" + version + "\nSize=" + size + "\n";
}

}  // namespace

// The updater on its own, with horalux-update beside it, against an HTTPS server of the test's
// own: the states a check and a download go through, and what each way out leaves behind.
class UpdaterTest : public QObject {
    Q_OBJECT
private slots:
    // The server starts once for all tests; init only clears its behaviours between them.
    void initTestCase()
    {
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));
    }

    void init()
    {
        // Each test gets empty user folders, so no installer or setting carries over from an
        // earlier one.
        home = std::make_unique<FreshUserFolders>();
        // The environment variable gives UpdateSource the test server's address.
        qputenv(UpdateSource::ServerVariable, server.BaseAddress().toUtf8());
        server.ClearBehaviours();
        folder = home->Path("data/");
        QVERIFY(QDir().mkpath(folder));
        record = home->Path("installer-arguments");
        refusals = 0;
        saveTries = 0;
        triesAtStart = 0;
        updater = std::make_unique<TUpdater>([] { return QString("1.300"); }, [this] { return folder; });
        // The public key checks the installer's signature; the authority file lets HTTPS accept
        // the test server's certificate.
        updater->SetTrust(server.PublicKey(), server.TrustedAuthorityFile());
        // Stands in for the window's store, which refuses the first `refusals` tries.
        updater->SetBeforeInstaller([this] { return ++saveTries > refusals; }, 50);
        states.clear();
        connect(updater.get(), &TUpdater::StateChanged, this, [this](UpdateState state) { states << Name(state); });
        // Records how many store tries had happened at the moment the installer started.
        connect(updater.get(), &TUpdater::InstallerStarted, this, [this] { triesAtStart = saveTries; });
        started = std::make_unique<QSignalSpy>(updater.get(), &TUpdater::InstallerStarted);
        failed = std::make_unique<QSignalSpy>(updater.get(), &TUpdater::DownloadFailed);
    }

    // The spies and the updater are destroyed before the folders the updater writes into.
    void cleanup()
    {
        started.reset();
        failed.reset();
        updater.reset();
        home.reset();
    }

    void ACheckEndsInWhatTheAnswerSays_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QJsonObject>("behaviour");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("1.3.0.1 is newer") << VersionFile("1.3.0.1") << QJsonObject() << "newer";
        QTest::newRow("1.3.0.0 is the same") << VersionFile("1.3.0.0") << QJsonObject() << "current";
        QTest::newRow("1.2.9.9 is older") << VersionFile("1.2.9.9") << QJsonObject() << "current";
        // A size of 0 makes the offer unusable even though the version is newer.
        QTest::newRow("size 0") << VersionFile("2.0.0.0", "0") << QJsonObject() << "failed";
        QTest::newRow("a part of two digits") << VersionFile("1.3.10.1") << QJsonObject() << "failed";
        QTest::newRow("an error page") << VersionFile("1.3.0.1")
                                       << QJsonObject{{"status", 404}, {"body", "<html>Not Found</html>\n"}} << "failed";
        // With no answer, the check fails through the 1000 ms answer timeout set below.
        QTest::newRow("no answer") << VersionFile("1.3.0.1") << QJsonObject{{"silent", true}} << "failed";
    }

    void ACheckEndsInWhatTheAnswerSays()
    {
        QFETCH(QByteArray, body);
        QFETCH(QJsonObject, behaviour);
        QFETCH(QString, outcome);
        server.Serve("update.ini", body);
        server.SetBehaviour("/update.ini", behaviour);
        updater->HTTPGet->SetAnswerTimeout(1000);
        QSignalSpy found(updater.get(), &TUpdater::NewerVersionFound);

        updater->CheckVersion();
        // CheckVersion switches to Checking before returning, before any answer arrives.
        QCOMPARE(updater->State(), UpdateState::Checking);
        QVERIFY(SpinUntil([&] { return updater->State() != UpdateState::Checking; }));
        // Exactly two states are announced: Checking, then the outcome.
        QCOMPARE(states, QStringList({"checking", outcome}));
        QCOMPARE(found.count(), outcome == "newer" ? 1 : 0);
        QCOMPARE(updater->NewerSeen(), outcome == "newer");
        QVERIFY(!updater->Downloading());
    }

    // Downloaded, verified, and started once the store has taken what it refused at first; the
    // file then belongs to the installer and stays.
    void ASignedInstallerGoesThroughEveryStep()
    {
        server.ServeSigned("horalux-setup.run", LocalUpdateServer::StandInInstaller(record, 30'000));
        OfferNewerVersion();
        // Two refusals mean the third store try succeeds, so triesAtStart must be 3.
        refusals = 2;

        updater->Download();
        QCOMPARE(states, QStringList{"downloading"});
        QVERIFY(updater->Downloading());
        QVERIFY(SpinUntil([&] { return started->count() == 1; }, 20000));
        QCOMPARE(states, QStringList({"downloading", "verifying", "starting"}));
        QCOMPARE(triesAtStart, refusals + 1);
        QVERIFY(!updater->Downloading());
        QVERIFY(SpinUntil([&] { return !LocalUpdateServer::StandInArguments(record).isEmpty(); }));
        QCOMPARE(LocalUpdateServer::StandInArguments(record), QByteArray("/SP-\n/silent\n/noicons\n"));
        QCOMPARE(failed->count(), 0);
        const QString installer = updater->TargetFile();
        // The file outlives the updater once the installer has it.
        updater.reset();
        QVERIFY(QFile::exists(installer));
    }

    // What is not the maker's installer is deleted and never started, and the server is asked
    // again; only a whole file gets as far as its signature.
    void ADownloadThatFailsChecksAgain_data()
    {
        // Faults found by the signature pass through Verifying; a wrong size is caught while
        // downloading, so Verifying never appears.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("steps");
        const QStringList verified{"downloading", "verifying", "checking", "newer"};
        QTest::newRow("one byte changed after signing") << "changed" << verified;
        QTest::newRow("no signature") << "unsigned" << verified;
        QTest::newRow("2500 bytes") << "small" << QStringList({"downloading", "checking", "newer"});
        QTest::newRow("far larger than announced") << "large" << QStringList({"downloading", "checking", "newer"});
    }

    void ADownloadThatFailsChecksAgain()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, steps);
        // For "large", the announced 100 KiB caps the download at 102400 + 5120 + 65536 = 173056
        // bytes, far below the 1000000 served.
        const int size = fault == "small" ? 2500 : fault == "large" ? 1'000'000 : 30'000;
        const QByteArray installer = LocalUpdateServer::StandInInstaller(record, size);
        server.ServeSigned("horalux-setup.run", installer);
        // The signature was made over the original bytes, and serving changed bytes afterwards
        // leaves that signature in place.
        if (fault == "changed") {
            QByteArray changed = installer;
            changed[changed.size() / 2] = changed[changed.size() / 2] ^ 1;
            server.Serve("horalux-setup.run", changed);
        } else if (fault == "unsigned") {
            server.SetBehaviour("/horalux-setup.run.sig", {{"status", 404}, {"body", "<html>Not Found</html>\n"}});
        }
        OfferNewerVersion(fault == "large" ? "100" : "5120");

        updater->Download();
        // After a failure the updater checks again and ends at Newer.
        QVERIFY(SpinUntil([&] { return updater->State() == UpdateState::Newer; }, 20000));
        QCOMPARE(states, steps);
        QCOMPARE(failed->count(), 1);
        QVERIFY(!QFile::exists(updater->TargetFile()));
        // The pause gives an installer that wrongly started time to write its record.
        Spin(200);
        QCOMPARE(started->count(), 0);
        QVERIFY(LocalUpdateServer::StandInArguments(record).isEmpty());
    }

    // A cancel at any step before the installer runs leaves nothing, says nothing, and checks
    // again; an installer that waited for the store never starts.
    void CancelStopsEveryStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("downloading") << "downloading";
        QTest::newRow("verifying") << "verifying";
        QTest::newRow("starting") << "starting";
    }

    void CancelStopsEveryStep()
    {
        QFETCH(QString, step);
        // 4000000 bytes is large enough to cancel mid-transfer yet within the 5570560-byte limit.
        server.ServeSigned("horalux-setup.run", LocalUpdateServer::StandInInstaller(record, 4'000'000));
        // The first branch holds the download in progress by slowing it. The second holds
        // Verifying because the signature never answers, and the third holds Starting because the
        // store keeps refusing.
        if (step == "downloading")
            server.SetBehaviour("/horalux-setup.run", {{"chunk_delay_ms", 100}});
        else if (step == "verifying")
            server.SetBehaviour("/horalux-setup.run.sig", {{"silent", true}});
        else
            refusals = 1'000'000;
        OfferNewerVersion();

        updater->Download();
        // Each wait ends once the step to cancel has visibly begun: bytes on disk, the Verifying
        // state, or a second store try.
        if (step == "downloading")
            QVERIFY(SpinUntil([&] { return QFileInfo(updater->TargetFile()).size() > 0; }));
        else if (step == "verifying")
            QVERIFY(SpinUntil([&] { return updater->State() == UpdateState::Verifying; }, 20000));
        else
            QVERIFY(SpinUntil([&] { return saveTries >= 2; }, 20000));
        QCOMPARE(states.last(), step);
        QVERIFY(updater->Downloading());

        // Cancel deletes the partial or verified file and turns straight to a new check.
        updater->Cancel();
        QCOMPARE(updater->State(), UpdateState::Checking);
        QVERIFY(!updater->Downloading());
        QVERIFY(!QFile::exists(updater->TargetFile()));
        refusals = 0;  // a try still waiting would start the installer now
        QVERIFY(SpinUntil([&] { return updater->State() == UpdateState::Newer; }));
        Spin(300);
        // Only the recheck follows the cancelled step; no Failed state or DownloadFailed signal
        // appears.
        QCOMPARE(states.mid(states.indexOf(step) + 1), QStringList({"checking", "newer"}));
        QCOMPARE(started->count(), 0);
        QCOMPARE(failed->count(), 0);
        QVERIFY(LocalUpdateServer::StandInArguments(record).isEmpty());
        QVERIFY(!QFile::exists(updater->TargetFile()));
    }

    // A check that answers while a download runs, a failed one too, leaves the download be.
    void ACheckAnsweringDuringADownloadLeavesItBe()
    {
        // 1500000 bytes at a 100 ms delay per chunk keep the download running while the check
        // times out.
        server.ServeSigned("horalux-setup.run", LocalUpdateServer::StandInInstaller(record, 1'500'000));
        server.SetBehaviour("/horalux-setup.run", {{"chunk_delay_ms", 100}});
        OfferNewerVersion();
        // The version file is silenced only after the offer, so the next check gets no answer and
        // ends through the 500 ms timeout.
        server.SetBehaviour("/update.ini", {{"silent", true}});
        updater->HTTPGet->SetAnswerTimeout(500);

        updater->CheckVersion();
        updater->Download();
        // Once the check's request has given up, the download must still be in Downloading.
        QVERIFY(SpinUntil([&] { return !updater->HTTPGet->Busy(); }));
        QCOMPARE(updater->State(), UpdateState::Downloading);
        QVERIFY(SpinUntil([&] { return started->count() == 1; }, 20000));
        QCOMPARE(states, QStringList({"checking", "downloading", "verifying", "starting"}));
    }

    // Nothing is downloaded where no file can be: an old one in the way is named, a folder that
    // cannot take one withdraws the offer.
    void WhereTheFileCannotBe()
    {
        server.ServeSigned("horalux-setup.run", LocalUpdateServer::StandInInstaller(record, 30'000));
        OfferNewerVersion();
        QSignalSpy inTheWay(updater.get(), &TUpdater::TargetInTheWay);
        // A non-empty folder at the target path blocks the file. Download reports the path and
        // changes no state.
        QVERIFY(QDir().mkpath(updater->TargetFile() + "/in-the-way"));
        updater->Download();
        QCOMPARE(inTheWay.count(), 1);
        QCOMPARE(inTheWay.at(0).at(0).toString(), updater->TargetFile());
        QCOMPARE(updater->State(), UpdateState::Newer);
        QVERIFY(states.isEmpty());

        // The lambda from init now returns a folder that does not exist, so the download starts
        // and falls back to Idle without signalling a failure.
        folder = home->Path("missing/");
        updater->Download();
        QVERIFY(SpinUntil([&] { return updater->State() == UpdateState::Idle; }));
        QCOMPARE(states, QStringList({"downloading", "idle"}));
        QCOMPARE(inTheWay.count(), 1);
        QCOMPARE(failed->count(), 0);
        QVERIFY(!updater->Downloading());
    }

private:
    // A check that finds a newer version; the states so far are forgotten.
    void OfferNewerVersion(const QByteArray& size = "5120")
    {
        server.Serve("update.ini", VersionFile("1.3.0.1", size));
        updater->CheckVersion();
        QVERIFY(SpinUntil([&] { return updater->State() == UpdateState::Newer; }));
        states.clear();
    }

    LocalUpdateServer server;
    std::unique_ptr<FreshUserFolders> home;
    std::unique_ptr<TUpdater> updater;
    std::unique_ptr<QSignalSpy> started;
    std::unique_ptr<QSignalSpy> failed;
    QString folder;
    QString record;
    QStringList states;
    // The number of store tries to refuse before the installer may start.
    int refusals = 0;
    // Counts calls of the before-installer callback, refused or not.
    int saveTries = 0;
    int triesAtStart = 0;
};

QTEST_GUILESS_MAIN(UpdaterTest)
#include "UpdaterTest.moc"
