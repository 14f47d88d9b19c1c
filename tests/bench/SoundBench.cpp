// The alarm player played over and over: the bundled sounds in turn, each held for a while or to
// its end, now and then a file that is no sound at all. Prints resident memory, descriptors and
// threads after every hundred plays, so that a leak (growth by about as much each hundred) can be
// told from caches that fill once and stay, and how long the sounds of those hundred took from the
// call to playing (mean and most). Prints figures; it passes or fails nothing.
//
// Usage: sound_bench [--plays N] [--hold MS] [--bad-every K]
//   --hold MS      cut each sound off MS ms after it started; 0 plays each to its end (default 300)
//   --bad-every K  every K-th play is a file that is no sound (default 0: never)
#include "alerts/AlarmSound.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/ProcessUsage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace horalux;

namespace {

// Runs an event loop until `done` holds or `limitMs` passes. A loop of its own, not bare
// processEvents(): players dropped with deleteLater go only when an event loop runs, as in the
// program, and without one every player the bench drops would live on and read as a leak.
template <typename Done>
bool SpinUntil(Done done, int limitMs = 10000)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done() || clock.elapsed() >= limitMs)
            loop.quit();
    });
    poll.start(5);
    if (!done())
        loop.exec();
    return done();
}

void Spin(int ms)
{
    SpinUntil([] { return false; }, ms);
}

int Option(const QStringList& args, const QString& name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    UseGStreamerBackend();
    QTemporaryDir home;
    if (!UsePrivateHome(home))
        return 2;
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int plays = Option(args, "--plays", 1000);
    const int holdMs = Option(args, "--hold", 300);
    const int badEvery = Option(args, "--bad-every", 0);

    const QDir soundDir(QCoreApplication::applicationDirPath() + "/sounds");
    QStringList sounds;
    for (const QString& name : soundDir.entryList({"*.mp3"}, QDir::Files, QDir::Name))
        sounds << soundDir.filePath(name);
    if (sounds.isEmpty()) {
        std::fprintf(stderr, "no sounds in %s\n", qPrintable(soundDir.path()));
        return 2;
    }
    const QString bad = home.filePath("bad.mp3");
    {
        QFile file(bad);
        if (!file.open(QIODevice::WriteOnly) || file.write("Dies ist kein Klang.\n") < 0)
            return 2;
    }

    TAlarmSound sound;
    int finished = 0, failed = 0, silent = 0;
    QObject::connect(&sound, &TAlarmSound::PlaybackFinished, [&] { ++finished; });
    QObject::connect(&sound, &TAlarmSound::PlaybackFailed, [&] { ++failed; });

    std::printf("plays  RSS kB  fds  threads  finished  failed  never played  to playing ms (mean, most)  s\n");
    const ProcessUsage start = MeasureThisProcess();
    ProcessUsage hundred{};
    QElapsedTimer clock;
    clock.start();
    qint64 startSumMs = 0, startMostMs = 0;
    int started = 0;
    for (int i = 1; i <= plays; ++i) {
        const bool isBad = badEvery > 0 && i % badEvery == 0;
        const int endedBefore = finished + failed;
        const auto ended = [&] { return finished + failed > endedBefore; };
        QElapsedTimer startClock;
        startClock.start();
        sound.PlayAlarmSound(isBad ? bad : sounds[i % sounds.size()]);
        if (isBad) {
            SpinUntil(ended);
        } else if (!SpinUntil([&] { return sound.IsPlaying() || ended(); }) || !sound.IsPlaying()) {
            ++silent;
        } else {
            const qint64 toPlayingMs = startClock.elapsed();
            ++started;
            startSumMs += toPlayingMs;
            startMostMs = std::max(startMostMs, toPlayingMs);
            if (holdMs > 0)
                Spin(holdMs);
            else
                SpinUntil(ended);
        }
        if (i % 100 == 0) {
            // The players dropped last go on the next turns of the event loop.
            Spin(200);
            const ProcessUsage now = MeasureThisProcess();
            std::printf("%5d  %6ld  %3d  %7d  %8d  %6d  %12d  %13.0f %5lld  %.0f\n", i, now.rssKb, now.fds, now.threads,
                        finished, failed, silent, started ? double(startSumMs) / started : 0.0,
                        static_cast<long long>(startMostMs), clock.elapsed() / 1000.0);
            std::fflush(stdout);
            startSumMs = startMostMs = 0;
            started = 0;
            if (i == 100)
                hundred = now;
        }
    }
    sound.Stop();
    Spin(500);
    const ProcessUsage end = MeasureThisProcess();
    std::printf("before the first play %ld kB; after 100 plays %ld kB; at the end %ld kB (%+ld kB since play 100, "
                "%.1f kB per play)\n",
                start.rssKb, hundred.rssKb, end.rssKb, end.rssKb - hundred.rssKb,
                plays > 100 ? double(end.rssKb - hundred.rssKb) / (plays - 100) : 0.0);
    return 0;
}
