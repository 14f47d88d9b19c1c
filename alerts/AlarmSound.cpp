#include "AlarmSound.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include <utility>

namespace horalux {

namespace {

// How often a sound that the back end cut off at its very start is started afresh.
constexpr int kRestarts = 1;

}  // namespace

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
    OpenPlayer(file, kRestarts);
}

void TAlarmSound::Stop()
{
    starting_ = false;
    if (player_)
        player_->stop();
}

bool TAlarmSound::IsPlaying() const
{
    return player_ && (starting_ || player_->playbackState() == QMediaPlayer::PlayingState);
}

// Each play gets a player of its own rather than handing the next file to the old one. A player
// that failed blocks the GUI thread for a second when it is stopped or given the next file, while
// the back end waits for a pipeline that will never get going; and a fresh player starts from a
// clean clock. A new player costs a few milliseconds; dropping one costs nothing.
void TAlarmSound::OpenPlayer(const QString& file, int restartsLeft)
{
    auto* player = new QMediaPlayer(this);
    player->setAudioOutput(new QAudioOutput(player));
    // The player names its trouble through its error and through its media status, each often
    // more than once for one file: the first complaint drops the player, which silences the rest.
    connect(player, &QMediaPlayer::errorOccurred, this, [this, file](QMediaPlayer::Error error, const QString& text) {
        if (error != QMediaPlayer::NoError)
            PlayerFailed(file, text);
    });
    connect(player, &QMediaPlayer::mediaStatusChanged, this,
            [this, player, file, restartsLeft](QMediaPlayer::MediaStatus status) {
                switch (status) {
                case QMediaPlayer::LoadedMedia:
                    if (starting_) {
                        // Started once Qt has finished with the news that the file is loaded,
                        // which is also when it learns the length.
                        QMetaObject::invokeMethod(player, [this, player] { Start(player); }, Qt::QueuedConnection);
                    }
                    break;
                case QMediaPlayer::InvalidMedia:
                    PlayerFailed(file, player->errorString());
                    break;
                case QMediaPlayer::EndOfMedia:
                    // An end at position 0 is a sound the back end cut off before it began (see
                    // Start); the alarm must still be heard, so it gets a fresh player.
                    if (player->position() == 0 && restartsLeft > 0) {
                        QMetaObject::invokeMethod(
                            this,
                            [this, player, file, restartsLeft] {
                                if (player != player_)
                                    return;
                                DropPlayer();
                                OpenPlayer(file, restartsLeft - 1);
                            },
                            Qt::QueuedConnection);
                    } else {
                        emit PlaybackFinished(file);
                    }
                    break;
                default:
                    break;
                }
            });
    player_ = player;
    starting_ = true;
    player->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

// Qt 6.4 opens a file with a seek that ends the stream at its length, asked before the length is
// known; when the decoder is quicker than the GUI thread (a busy machine), that seek reaches it
// and the stream ends at 0: the sound is over before it began. Pausing a freshly opened player
// flushes it with a seek that carries the length, which Qt knows once the file is loaded and
// which gives the stream back its end. Without a known length that seek would do the harm
// itself, so then the player just plays, and an end at 0 restarts it.
void TAlarmSound::Start(QMediaPlayer* player)
{
    if (player != player_ || !starting_)
        return;
    starting_ = false;
    if (player->duration() > 0)
        player->pause();
    player->play();
}

void TAlarmSound::DropPlayer()
{
    starting_ = false;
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
