#include "AlarmSound.h"

#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include <utility>

namespace horalux {

void UseGStreamerBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

TAlarmSound::TAlarmSound(QObject* parent) : QObject(parent) {}

TAlarmSound::~TAlarmSound() = default;

void TAlarmSound::PlayAlarmSound(const QString& file)
{
    // Whatever sounds now ends here, whether the new file plays or not.
    DropPlayer();
    const QFileInfo info(file);
    if (!info.isFile()) {
        Report(file, info.exists() ? QStringLiteral("not a file") : QStringLiteral("the file does not exist"));
        return;
    }
    OpenPlayer(file);
}

void TAlarmSound::Stop()
{
    if (player_)
        player_->stop();
}

bool TAlarmSound::IsPlaying() const
{
    return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

// Each play gets a player of its own rather than handing the next file to the old one: a player
// that failed blocks the GUI thread for a second when it is stopped or given the next file, while
// the back end waits for a pipeline that will never get going. A new player costs a few
// milliseconds; dropping one costs nothing.
void TAlarmSound::OpenPlayer(const QString& file)
{
    auto* player = new QMediaPlayer(this);
    player->setAudioOutput(new QAudioOutput(player));
    // The player names its trouble through its error and through its media status, each often
    // more than once for one file: the first complaint drops the player, which silences the rest.
    connect(player, &QMediaPlayer::errorOccurred, this, [this, file](QMediaPlayer::Error error, const QString& text) {
        if (error != QMediaPlayer::NoError)
            PlayerFailed(file, text);
    });
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this, player, file](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia)
            PlayerFailed(file, player->errorString());
        else if (status == QMediaPlayer::EndOfMedia)
            emit PlaybackFinished(file);
    });
    player_ = player;

    // The player reads the file through a device rather than by its name. Given a name, the Qt
    // 6.4 back end starts decoding on threads of its own while the GUI thread is still inside
    // setSource, which then seeks to the start of a stream whose length it does not know yet.
    // When the decoder wins that race (a busy machine), the stream ends at 0 and the alarm stays
    // silent, or the two threads lock each other up for good. Data from a device reaches the
    // decoder only through the GUI thread's event loop, so nothing is decoded before setSource
    // has returned.
    auto* device = new QFile(file, player);
    if (!device->open(QIODevice::ReadOnly)) {
        PlayerFailed(file, device->errorString());
        return;
    }
    player->setSourceDevice(device, QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    player->play();
}

void TAlarmSound::DropPlayer()
{
    if (!player_)
        return;
    QMediaPlayer* player = std::exchange(player_, nullptr);
    disconnect(player, nullptr, this, nullptr);
    // Silent at once; the pipeline goes with the player on the next turn of the event loop. It is
    // not deleted here, as this may run inside one of its own signals.
    player->audioOutput()->setMuted(true);
    player->deleteLater();
}

void TAlarmSound::PlayerFailed(const QString& file, const QString& reason)
{
    DropPlayer();
    Report(file, reason.isEmpty() ? QStringLiteral("the player cannot play this file") : reason);
}

void TAlarmSound::Report(const QString& file, const QString& reason)
{
    // Queued, so that the caller never hears of it inside PlayAlarmSound.
    QMetaObject::invokeMethod(
        this, [this, file, reason] { emit PlaybackFailed(file, reason); }, Qt::QueuedConnection);
}

}  // namespace horalux
