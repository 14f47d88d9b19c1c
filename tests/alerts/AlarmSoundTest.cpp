#include "alerts/AlarmSound.h"
#include "tests/alerts/AlertsTests.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using namespace horalux;
using horalux::test::Spin;
using horalux::test::SpinUntil;

namespace {

// The fixture lasts 0.44 s. A sound that really plays takes at least this long to end; the
// machine's silent sink keeps real time.
constexpr int kBeepAtLeastMs = 350;
// Long enough for any late or repeated complaint of the player to arrive.
constexpr int kQuietMs = 1500;

QString Beep()
{
    return QStringLiteral(ALERTS_FIXTURES "/beep.mp3");
}

// A file named like a sound that holds none.
bool WriteNoSound(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("Dies ist kein Klang.\n") > 0;
}

// The longest time the event loop went without turning while the watch lived, as a user would
// feel it: a window that does not repaint and a tick that comes late.
class StallWatch {
public:
    StallWatch()
    {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] { Note(); });
        timer_.start(5);
    }
    qint64 LongestMs()
    {
        Note();
        return longest_;
    }

private:
    void Note()
    {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

}  // namespace

class AlarmSoundTest : public QObject {
    Q_OBJECT
private slots:
    // Stop with nothing playing, before the first play and after a failed one, says nothing and
    // spoils nothing: the failure is reported once, and the next play sounds to its end.
    void StopWithNothingPlayingIsHarmless()
    {
        TAlarmSound sound;
        QSignalSpy finished(&sound, &TAlarmSound::PlaybackFinished);
        QSignalSpy failed(&sound, &TAlarmSound::PlaybackFailed);
        sound.Stop();
        QVERIFY(!sound.IsPlaying());
        Spin(200);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(finished.count(), 0);

        const QString missing = "/nonexistent/horalux/wecker.mp3";
        sound.PlayAlarmSound(missing);
        QVERIFY(SpinUntil([&] { return failed.count() > 0; }));
        sound.Stop();
        QVERIFY(!sound.IsPlaying());

        sound.PlayAlarmSound(Beep());
        QVERIFY(SpinUntil([&] { return sound.IsPlaying(); }));
        QVERIFY(SpinUntil([&] { return finished.count() > 0; }));
        QCOMPARE(finished.at(0).at(0).toString(), Beep());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), missing);
    }

    void ASoundPlaysOnceToItsEnd()
    {
        TAlarmSound sound;
        QSignalSpy finished(&sound, &TAlarmSound::PlaybackFinished);
        QSignalSpy failed(&sound, &TAlarmSound::PlaybackFailed);
        QElapsedTimer clock;
        clock.start();
        sound.PlayAlarmSound(Beep());
        QVERIFY(SpinUntil([&] { return sound.IsPlaying(); }));
        QVERIFY(SpinUntil([&] { return finished.count() > 0; }));
        QVERIFY2(clock.elapsed() >= kBeepAtLeastMs, qPrintable(QString("ended after %1 ms").arg(clock.elapsed())));
        QVERIFY(!sound.IsPlaying());
        Spin(kQuietMs);  // no repetition
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), Beep());
        QCOMPARE(failed.count(), 0);
    }

    // A second play cuts the first off and plays from its own start: only the second file ends,
    // and not before its whole length after it was started.
    void ASecondPlayReplacesTheFirst()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Copies under other names, so that the two plays can be told apart.
        const QString first = folder.filePath("first.mp3");
        const QString second = folder.filePath("second.mp3");
        QVERIFY(QFile::copy(Beep(), first));
        QVERIFY(QFile::copy(Beep(), second));
        TAlarmSound sound;
        QSignalSpy finished(&sound, &TAlarmSound::PlaybackFinished);
        QSignalSpy failed(&sound, &TAlarmSound::PlaybackFailed);

        sound.PlayAlarmSound(first);
        QVERIFY(SpinUntil([&] { return sound.IsPlaying(); }));
        // Far enough into the first sound that, were it left to play, it would end well before
        // a whole second sound could.
        Spin(250);
        QCOMPARE(finished.count(), 0);
        QElapsedTimer clock;
        clock.start();
        sound.PlayAlarmSound(second);
        QVERIFY(SpinUntil([&] { return finished.count() > 0; }));
        QVERIFY2(clock.elapsed() >= kBeepAtLeastMs, qPrintable(QString("ended after %1 ms").arg(clock.elapsed())));
        Spin(kQuietMs);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), second);
        QCOMPARE(failed.count(), 0);
    }

    void StopEndsTheSound()
    {
        TAlarmSound sound;
        QSignalSpy finished(&sound, &TAlarmSound::PlaybackFinished);
        QSignalSpy failed(&sound, &TAlarmSound::PlaybackFailed);
        sound.PlayAlarmSound(Beep());
        QVERIFY(SpinUntil([&] { return sound.IsPlaying(); }));
        Spin(100);
        sound.Stop();
        QVERIFY(!sound.IsPlaying());
        Spin(kQuietMs);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(failed.count(), 0);
        sound.Stop();  // twice is harmless too
    }

    // Whatever is wrong with the file, the caller hears of it once, after PlayAlarmSound has
    // returned, and the player is not left "playing".
    void AFileThatCannotPlayIsReportedOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");  // "missing", "file" or "folder"
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << "missing.mp3" << "missing" << QByteArray();
        QTest::newRow("text") << "text.mp3" << "file" << QByteArray("Dies ist kein Klang.\n");
        QTest::newRow("empty") << "empty.mp3" << "file" << QByteArray();
        QTest::newRow("noise") << "noise.mp3" << "file" << QByteArray(4096, '\x5a');
        QTest::newRow("folder") << "folder.mp3" << "folder" << QByteArray();
    }
    void AFileThatCannotPlayIsReportedOnce()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(name);
        if (kind == "folder") {
            QVERIFY(QDir(folder.path()).mkdir(name));
        } else if (kind == "file") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        }

        TAlarmSound sound;
        QSignalSpy failed(&sound, &TAlarmSound::PlaybackFailed);
        QSignalSpy finished(&sound, &TAlarmSound::PlaybackFinished);
        sound.PlayAlarmSound(path);
        QCOMPARE(failed.count(), 0);  // never inside the call
        QVERIFY(SpinUntil([&] { return failed.count() > 0; }));
        Spin(kQuietMs);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), path);
        QVERIFY(!failed.at(0).at(1).toString().isEmpty());
        QVERIFY(!sound.IsPlaying());
        QCOMPARE(finished.count(), 0);
    }

    // An alarm must not go silent for a bad choice of file: the fallback sound plays instead,
    // and the bad file is still reported, once. A fallback that cannot play either ends it there.
    void AFileThatCannotPlayGivesWayToTheFallback_data()
    {
        QTest::addColumn<bool>("fallbackPlays");
        QTest::newRow("fallback plays") << true;
        QTest::newRow("fallback missing") << false;
    }
    void AFileThatCannotPlayGivesWayToTheFallback()
    {
        QFETCH(bool, fallbackPlays);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString bad = folder.filePath("x.mp3");
        QVERIFY(WriteNoSound(bad));
        const QString fallback = fallbackPlays ? Beep() : folder.filePath("missing.mp3");
        TAlarmSound sound;
        sound.SetFallbackSound(fallback);
        QSignalSpy failed(&sound, &TAlarmSound::PlaybackFailed);
        QSignalSpy finished(&sound, &TAlarmSound::PlaybackFinished);
        sound.PlayAlarmSound(bad);
        QVERIFY(SpinUntil([&] { return failed.count() > 0; }));
        if (fallbackPlays)
            QVERIFY(SpinUntil([&] { return finished.count() > 0; }));
        Spin(kQuietMs);
        QCOMPARE(failed.at(0).at(0).toString(), bad);
        if (fallbackPlays) {
            QCOMPARE(failed.count(), 1);
            QCOMPARE(finished.count(), 1);
            QCOMPARE(finished.at(0).at(0).toString(), fallback);
        } else {
            QCOMPARE(failed.count(), 2);
            QCOMPARE(failed.at(1).at(0).toString(), fallback);
            QCOMPARE(finished.count(), 0);
        }
        QVERIFY(!sound.IsPlaying());
    }

    // A failed play leaves nothing behind: the next one plays, no late complaint about the bad
    // file reaches it, and it starts without stalling the program.
    void AFailureDoesNotSpoilTheNextPlay()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString bad = folder.filePath("bad.mp3");
        QVERIFY(WriteNoSound(bad));
        TAlarmSound sound;
        QSignalSpy failed(&sound, &TAlarmSound::PlaybackFailed);
        QSignalSpy finished(&sound, &TAlarmSound::PlaybackFinished);
        StallWatch watch;
        sound.PlayAlarmSound(bad);
        QVERIFY(SpinUntil([&] { return failed.count() > 0; }));
        sound.PlayAlarmSound(Beep());
        QVERIFY(SpinUntil([&] { return finished.count() > 0; }));
        const qint64 stallMs = watch.LongestMs();
        Spin(kQuietMs);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), bad);
        // The back end takes a full second to stop a player that failed, or to give it the next
        // file; the program must not freeze for that long.
        QVERIFY2(stallMs < 800, qPrintable(QString("the program stood still for %1 ms").arg(stallMs)));
    }

    // The player program itself can go wrong: missing beside the program, ending without a word,
    // crashing, or dying in the middle of a sound. Each is reported once, as a file that cannot
    // play is, and nothing is left "playing".
    void APlayerProgramThatFailsIsReportedOnce_data()
    {
        QTest::addColumn<QByteArray>("script");  // empty: there is no player program
        QTest::addColumn<QString>("reason");     // a word the report must hold
        QTest::newRow("missing") << QByteArray() << "cannot start";
        QTest::newRow("silent exit") << QByteArray("exit 3") << "code 3";
        QTest::newRow("crash") << QByteArray("kill -SEGV $$") << "crashed";
        QTest::newRow("killed while playing") << QByteArray("echo playing; sleep 0.3; kill -KILL $$") << "crashed";
        QTest::newRow("complaint") << QByteArray("echo playing; echo 'failed no decoder'; sleep 5") << "no decoder";
    }
    void APlayerProgramThatFailsIsReportedOnce()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString program = folder.filePath("player");
        if (!script.isEmpty()) {
            QFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n" + script + "\n");
            file.close();
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }

        TAlarmSound sound(nullptr, program);
        QSignalSpy failed(&sound, &TAlarmSound::PlaybackFailed);
        QSignalSpy finished(&sound, &TAlarmSound::PlaybackFinished);
        sound.PlayAlarmSound(Beep());
        QCOMPARE(failed.count(), 0);  // never inside the call
        QVERIFY(SpinUntil([&] { return failed.count() > 0; }));
        Spin(kQuietMs);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), Beep());
        QVERIFY2(failed.at(0).at(1).toString().contains(reason), qPrintable(failed.at(0).at(1).toString()));
        QVERIFY(!sound.IsPlaying());
        QCOMPARE(finished.count(), 0);
    }

    // A play of a missing file still ends the sound before it, as any new play does.
    void AMissingFileStillCutsOffTheSoundBefore()
    {
        TAlarmSound sound;
        QSignalSpy failed(&sound, &TAlarmSound::PlaybackFailed);
        QSignalSpy finished(&sound, &TAlarmSound::PlaybackFinished);
        sound.PlayAlarmSound(Beep());
        QVERIFY(SpinUntil([&] { return sound.IsPlaying(); }));
        sound.PlayAlarmSound("/nonexistent/horalux/wecker.mp3");
        QVERIFY(!sound.IsPlaying());
        Spin(kQuietMs);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(finished.count(), 0);
    }
};

std::unique_ptr<QObject> horalux::test::NewAlarmSoundTest()
{
    return std::make_unique<AlarmSoundTest>();
}

#include "AlarmSoundTest.moc"
