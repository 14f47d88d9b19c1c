#pragma once

#include <QObject>
#include <QString>

class QProcess;

namespace horalux {

// Makes Qt Multimedia use its GStreamer back end unless the user chose one (QT_MEDIA_BACKEND):
// the FFmpeg back end crashes on a machine without a sound device. Call it in main() before the
// QApplication exists, as the back end is picked once, when the first media object is made.
void UseGStreamerBackend();

// The program's alarm player (MediaPlayerSound), for the alarms of the countdown and the tasks
// and the previews of both sound lists. Each play runs in a program of its own, horalux-sound
// beside this one, which ends with the play: the media library keeps something of every play it
// makes (see SoundMain.cpp), and a program that runs for months must not. Every play replaces
// whatever still sounds; a sound plays once to its end, with no repetition and no waiting.
//
// A file that cannot be played never throws and never blocks: the failure is reported once per
// play through PlaybackFailed, always after PlayAlarmSound has returned, so a firing goes on to
// start the reminder window and store its new times whatever the sound does. A missed alarm is
// worse than the wrong sound: where a fallback sound is set, it plays in place of such a file.
class TAlarmSound : public QObject {
    Q_OBJECT
public:
    // `playerProgram`: the program that plays each sound; empty for horalux-sound beside this one.
    explicit TAlarmSound(QObject* parent = nullptr, QString playerProgram = {});
    ~TAlarmSound() override;

    // Stops what plays, opens `file` and starts it; returns at once.
    void PlayAlarmSound(const QString& file);
    // Stops the sound. Harmless when nothing plays or nothing was ever played.
    void Stop();

    // The sound that plays, once, when a file cannot be played (none by default). A fallback
    // that cannot play either is reported as any other file.
    void SetFallbackSound(const QString& file) { fallback_ = file; }
    const QString& FallbackSound() const { return fallback_; }

    // Whether a sound is playing now.
    bool IsPlaying() const;

signals:
    // `file` played to its end.
    void PlaybackFinished(const QString& file);
    // `file` could not be played: it is missing, unreadable or not a sound the player knows.
    void PlaybackFailed(const QString& file, const QString& reason);

private:
    void OpenPlayer(const QString& file);
    void ReadLines();
    void ReadPlayer(const QString& file);
    void PlayerEnded(const QString& file);
    void DropPlayer();
    void Fail(const QString& file, const QString& reason);

    QString program_;
    QString fallback_;
    QProcess* player_ = nullptr;
    bool playing_ = false;
    bool finished_ = false;
    QString failure_;  // what the player said was wrong with the file, if it did
};

}  // namespace horalux
