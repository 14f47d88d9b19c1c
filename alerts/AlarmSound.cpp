#include "alerts/AlarmSound.h"
#include "platform/ChildProcess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <utility>

namespace horalux {

void UseGStreamerBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

TAlarmSound::TAlarmSound(QObject* parent, QString playerProgram)
    : QObject(parent),
      program_(playerProgram.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/horalux-sound")
                                       : std::move(playerProgram))
{
}

TAlarmSound::~TAlarmSound()
{
    DropPlayer();
}

void TAlarmSound::PlayAlarmSound(const QString& file)
{
    // Whatever sounds now ends here, whether the new file plays or not.
    DropPlayer();
    const QFileInfo info(file);
    if (!info.isFile()) {
        Fail(file, info.exists() ? QStringLiteral("not a file") : QStringLiteral("the file does not exist"));
        return;
    }
    OpenPlayer(file);
}

void TAlarmSound::Stop()
{
    DropPlayer();
}

bool TAlarmSound::IsPlaying() const
{
    return player_ && playing_;
}

// A player program per play also keeps the troubles of the media back end out of this program. A
// player that failed blocks its thread for a second when it is stopped or given the next file;
// the player program never does either, it ends, and this program ends a play by killing it,
// which waits for nothing. How it keeps its decoder from racing it is in SoundMain.cpp.
void TAlarmSound::OpenPlayer(const QString& file)
{
    auto* player = new QProcess(this);
    player->setProgram(program_);
    player->setArguments({QFileInfo(file).absoluteFilePath()});
    // A sound, a long piece of music perhaps, stops when this program goes, however it goes.
    EndWithThisProgram(*player);
    // Its complaints about the missing sound device are the media library's, not ours.
    player->setStandardErrorFile(QProcess::nullDevice());
    connect(player, &QProcess::readyReadStandardOutput, this, [this, file] { ReadPlayer(file); });
    connect(player, &QProcess::finished, this, [this, file] { PlayerEnded(file); });
    connect(player, &QProcess::errorOccurred, this, [this, player, file](QProcess::ProcessError error) {
        // A player that started and then went wrong ends too, and is dealt with there.
        if (error == QProcess::FailedToStart) {
            failure_ = QStringLiteral("the sound player cannot start: ") + player->errorString();
            PlayerEnded(file);
        }
    });
    player_ = player;
    playing_ = finished_ = false;
    failure_.clear();
    player->start(QIODevice::ReadOnly);
}

// The player's lines: see SoundMain.cpp.
void TAlarmSound::ReadLines()
{
    while (player_->canReadLine()) {
        const QString line = QString::fromUtf8(player_->readLine()).trimmed();
        if (line == QLatin1String("playing"))
            playing_ = true;
        else if (line == QLatin1String("finished"))
            finished_ = true;
        else if (line.startsWith(QLatin1String("failed ")))
            failure_ = line.mid(7);
    }
}

void TAlarmSound::ReadPlayer(const QString& file)
{
    ReadLines();
    // The player ends right after either last line; there is nothing to wait for.
    if (finished_ || !failure_.isEmpty())
        PlayerEnded(file);
}

// The play is over, one way or another: told once, whichever of the player's signals comes first.
void TAlarmSound::PlayerEnded(const QString& file)
{
    ReadLines();
    QString reason = failure_;
    if (!finished_ && reason.isEmpty())
        reason = player_->exitStatus() == QProcess::CrashExit
                     ? QStringLiteral("the sound player crashed")
                     : QStringLiteral("the sound player ended with code %1").arg(player_->exitCode());
    const bool played = finished_ && failure_.isEmpty();
    DropPlayer();
    if (played)
        emit PlaybackFinished(file);
    else
        Fail(file, reason);
}

void TAlarmSound::DropPlayer()
{
    if (!player_)
        return;
    QProcess* player = std::exchange(player_, nullptr);
    playing_ = false;
    disconnect(player, nullptr, this, nullptr);
    // Silent at once. The process object goes once the program has ended, so that nothing here
    // waits for it; it is not deleted here, as this may run inside one of its own signals.
    if (player->state() == QProcess::NotRunning) {
        player->deleteLater();
        return;
    }
    connect(player, &QProcess::finished, player, &QObject::deleteLater);
    player->kill();
}

void TAlarmSound::Fail(const QString& file, const QString& reason)
{
    // Queued, so that the caller never hears of it inside PlayAlarmSound.
    QMetaObject::invokeMethod(
        this, [this, file, reason] { emit PlaybackFailed(file, reason); }, Qt::QueuedConnection);
    if (!fallback_.isEmpty() && QFileInfo(file) != QFileInfo(fallback_))
        PlayAlarmSound(fallback_);
}

}  // namespace horalux
