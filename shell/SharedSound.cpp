/*
 * Shares one alarm player among its users. The constructor makes the player a child of `owner` and
 * logs each finished play; callers resolve a stored choice against SoundDir before playing it.
 */
#include "shell/SharedSound.h"

#include "alerts/AlarmSound.h"
#include "alerts/SoundList.h"

namespace horalux {

// Only warnings and above show by default; debug lines need the logging rule enabled.
Q_LOGGING_CATEGORY(lcAlerts, "horalux.alerts", QtWarningMsg)

TSharedSound::TSharedSound(QObject* owner)
    : MediaPlayerSound(new TAlarmSound(owner))
{
    QObject::connect(MediaPlayerSound, &TAlarmSound::PlaybackFinished, owner,
                     [](const QString& file) { qCDebug(lcAlerts) << "sound ended:" << file; });
}

QString TSharedSound::ResolveSoundFile(const QString& stored) const
{
    return horalux::ResolveSoundFile(stored, SoundDir);
}

void TSharedSound::PlayAlarmSound(const QString& file)
{
    qCDebug(lcAlerts) << "sound started:" << file;
    MediaPlayerSound->PlayAlarmSound(file);
}

}  // namespace horalux
