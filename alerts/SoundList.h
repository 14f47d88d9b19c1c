#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The alarm sounds a reminder can play, and how a stored choice ("Soundfile") becomes a file.
namespace horalux {

// The sounds that ship in the sounds folder, in the order of both sound lists. Their names are
// never translated: a stored choice holds the name, and the file is named after it.
inline constexpr std::array<const char*, 6> ShippedSounds = {
    "Alarm1", "Alarm2", "Alarmclock", "Phone", "Scream", "Tickalarm",
};

// The entry after the shipped sounds stands for the user's own file (AudioFile). Its text is the
// only one of the list that the program language replaces.
inline constexpr int OwnFileEntry = 6;
inline constexpr const char* OwnFileEntryText = "Eigene Audiodatei...";

// The seven entries of a sound list, in order.
QStringList SoundListEntries();

// Whether a stored choice names a file of the user's own rather than a shipped sound: a path
// holds a separator, "/" or "\" (a choice stored on another system keeps its backslashes), and
// a sound name holds neither.
bool IsSoundPath(const QString& stored);

// The file to play for a stored choice: a path stays itself, a name becomes
// `soundDir` + name + ".mp3". `soundDir` ends in "/".
QString ResolveSoundFile(const QString& stored, const QString& soundDir);

}  // namespace horalux
