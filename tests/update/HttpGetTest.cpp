#include "tests/support/EventLoopWait.h"
#include "tests/support/LocalUpdateServer.h"
#include "update/HttpGet.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace horalux;
using horalux::test::SpinUntil;

// The client against an HTTPS server of the test's own: what a hostile or broken server can make
// it hold, in memory and on disk.
class HttpGetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));
    }

    void init()
    {
        server.ClearBehaviours();
        client = std::make_unique<THTTPGet>();
        client->SetExtraAuthorities(server.TrustedAuthorities());
    }

    void ADownloadNeverOutgrowsItsLimit_data()
    {
        QTest::addColumn<QJsonObject>("behaviour");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("whole");
        QTest::newRow("announced as larger") << QJsonObject() << Limit + 1 << false;
        QTest::newRow("larger, no length") << QJsonObject{{"no_length", true}} << 20 * Limit << false;
        QTest::newRow("larger, chunked") << QJsonObject{{"chunked", true}} << 20 * Limit << false;
        QTest::newRow("exactly the limit") << QJsonObject() << Limit << true;
        QTest::newRow("exactly the limit, chunked") << QJsonObject{{"chunked", true}} << Limit << false;
    }

    void ADownloadNeverOutgrowsItsLimit()
    {
        QFETCH(QJsonObject, behaviour);
        QFETCH(int, size);
        QFETCH(bool, whole);
        server.Serve("file", QByteArray(size, 'x'));
        server.SetBehaviour("/file", behaviour);
        QTemporaryDir folder;
        client->URL = server.BaseAddress() + "/file";
        client->FileName = folder.filePath("file");
        client->MaxFileSize = Limit;
        QSignalSpy done(client.get(), &THTTPGet::DoneFile);
        QSignalSpy error(client.get(), &THTTPGet::Error);

        client->GetFile();
        QVERIFY(SpinUntil([&] { return done.count() + error.count() > 0; }));
        QCOMPARE(done.count(), whole ? 1 : 0);
        // A chunked answer announces no length: it ends as an error that is not about the size.
        QCOMPARE(client->TooLarge(), size > Limit);
        QVERIFY(QFileInfo(client->FileName).size() <= Limit);
        if (QString(QTest::currentDataTag()) == "announced as larger")
            QCOMPARE(QFileInfo(client->FileName).size(), 0);
    }

    // The network layer keeps a response's headers in memory until they end; these never do.
    void HeadersThatNeverEndAreGivenUp()
    {
        server.SetBehaviour("/update.ini", {{"endless_header", true}, {"chunk_delay_ms", 10}});
        client->SetAnswerTimeout(1000);
        client->URL = server.BaseAddress() + "/update.ini";
        QSignalSpy done(client.get(), &THTTPGet::DoneString);
        QSignalSpy error(client.get(), &THTTPGet::Error);

        client->GetString();
        // Well before the transfer timeout of 30 s, which header bytes keep from firing.
        QVERIFY(SpinUntil([&] { return error.count() > 0; }, 10000));
        QCOMPARE(done.count(), 0);
        QVERIFY(!client->Busy());
    }

    // A slow answer is no endless one: the deadline ends with the headers.
    void ABodyMayTakeLongerThanTheAnswerDeadline()
    {
        server.Serve("file", QByteArray(4 * 64 * 1024, 'x'));
        server.SetBehaviour("/file", {{"chunk_delay_ms", 400}});
        client->SetAnswerTimeout(500);
        QTemporaryDir folder;
        client->URL = server.BaseAddress() + "/file";
        client->FileName = folder.filePath("file");
        QSignalSpy done(client.get(), &THTTPGet::DoneFile);
        QSignalSpy error(client.get(), &THTTPGet::Error);

        client->GetFile();
        QVERIFY(SpinUntil([&] { return done.count() + error.count() > 0; }));
        QCOMPARE(done.count(), 1);
    }

private:
    static constexpr int Limit = 100'000;

    LocalUpdateServer server;
    std::unique_ptr<THTTPGet> client;
};

QTEST_GUILESS_MAIN(HttpGetTest)
#include "HttpGetTest.moc"
