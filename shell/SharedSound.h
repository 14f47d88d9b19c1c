#pragma once

#include "alerts/SoundChooser.h"

#include <QLoggingCategory>
#include <QString>

class QObject;

namespace horalux {

// What the alarms do, for people and tests who want to follow them:
// QT_LOGGING_RULES="horalux.alerts.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcAlerts)

class TAlarmSound;

// The sound that the countdown, the task wizard and the task tick share: one player, the folder of
// the shipped sounds, and the user's own sound file, one for both sound lists.
class TSharedSound {
public:
    // The player is a child of `owner`, which ends it.
    explicit TSharedSound(QObject* owner);

    // The file to play for a stored choice ("Soundfile").
    QString ResolveSoundFile(const QString& stored) const;
    // Plays `file` in place of whatever still sounds.
    void PlayAlarmSound(const QString& file);

    TAlarmSound* MediaPlayerSound = nullptr;
    // Where the shipped sounds lie, ending in "/".
    QString SoundDir;
    // Whichever sound list last picked or restored an own file sets it for the other.
    QString AudioFile;
    // Asks for the user's own sound file; tests ask otherwise.
    TAskAudioFile AskAudio;
};

}  // namespace horalux
