// horalux-sound FILE: plays one alarm sound to its end and exits. The alarm player (TAlarmSound)
// starts one for each play, so that whatever the media library keeps of a play goes when the play
// ends: the Qt 6.4 GStreamer back end takes a reference to the tag list of every tag message of its
// pipeline and never gives it back, thirteen for one of our MP3s played to its end (about 15 kB),
// whether the player is new or used before.
//
// Talks to its starter on standard output, a line each: "playing" once the sound is heard, then
// "finished" (exit code 0) when it has played to its end, or "failed REASON" (exit code 1) when the
// file cannot be played. It ends right after its last line, without tearing down the media
// library, whose threads may still be about: nothing of a play needs to be saved.
#include "alerts/AlarmSound.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace {

void Say(const QString& line)
{
    std::fputs(qPrintable(line + '\n'), stdout);
    std::fflush(stdout);
}

[[noreturn]] void End(const QString& line, int code)
{
    Say(line);
    std::_Exit(code);
}

// The first complaint ends the program; the player often names one trouble more than once.
[[noreturn]] void Fail(const QString& reason)
{
    End(QStringLiteral("failed ") + (reason.isEmpty() ? QStringLiteral("the player cannot play this file") : reason), 1);
}

}  // namespace

int main(int argc, char* argv[])
{
    horalux::UseGStreamerBackend();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: horalux-sound FILE\n");
        return 2;
    }
    const QString file = args[1];

    QMediaPlayer player;
    QAudioOutput output;
    player.setAudioOutput(&output);
    QObject::connect(&player, &QMediaPlayer::errorOccurred, [](QMediaPlayer::Error error, const QString& text) {
        if (error != QMediaPlayer::NoError)
            Fail(text);
    });
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, [&](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia)
            Fail(player.errorString());
        else if (status == QMediaPlayer::EndOfMedia)
            End(QStringLiteral("finished"), 0);
    });
    QObject::connect(&player, &QMediaPlayer::playbackStateChanged, [](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::PlayingState)
            Say(QStringLiteral("playing"));
    });

    // The player reads the file through a device rather than by its name. Given a name, the Qt
    // 6.4 back end starts decoding on threads of its own while this thread is still inside
    // setSource, which then seeks to the start of a stream whose length it does not know yet.
    // When the decoder wins that race (a busy machine), the stream ends at 0 and the alarm stays
    // silent, or the two threads lock each other up for good. Data from a device reaches the
    // decoder only through this thread's event loop, so nothing is decoded before setSource has
    // returned.
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly))
        Fail(device.errorString());
    player.setSourceDevice(&device, QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    player.play();
    return QCoreApplication::exec();
}
