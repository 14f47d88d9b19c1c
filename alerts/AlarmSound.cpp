#include "AlarmSound.h"

#include <QAudioOutput>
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
    CreatePlayer(file);
    player_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    player_->play();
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

void TAlarmSound::CreatePlayer(const QString& file)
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
}

// Each play gets a player of its own rather than handing the next file to the old one. On a busy
// machine a reused GStreamer player keeps the clock of its previous sound: the new sound then
// counts as late and all but its last moments are skipped. And a player that failed blocks the
// GUI thread for a second when it is stopped or given the next file, while the back end waits for
// a pipeline that will never get going. A fresh player costs a few milliseconds; dropping one
// costs nothing.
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
