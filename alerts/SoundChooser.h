#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QWidget;

// The behaviour of a sound list (the countdown panel's and the task wizard's), kept apart from
// either window. Both lists share one AudioFile, the user's own sound: the window that owns the
// string hands it in by reference, so whichever list last picked or restored an own file sets it
// for both.
namespace horalux {

// Asks the user for an own sound file, opening at `current` (which may be empty). Returns the
// chosen full path, or an empty string when the user cancelled.
using TAskAudioFile = std::function<QString(QWidget* parent, const QString& current)>;

inline constexpr const char* AudioDialogTitle = "Eigene Audiodatei auswählen";
inline constexpr const char* AudioDialogFilter = "MP3-Dateien (*.mp3)";

// Where the question opens when no own file was chosen before: the user's music folder, or the
// home folder where there is none, rather than wherever the program happens to run from.
QString FirstAudioFolder();

// The real question: a file dialog that accepts only an existing file, offers MP3 files and
// opens at `current`, or else at FirstAudioFolder().
QString AskAudioFile(QWidget* parent, const QString& current);
// The same with the dialog's title and its filter ("MP3-Dateien (*.mp3)") in the program's language.
QString AskAudioFileTitled(QWidget* parent, const QString& current, const QString& title, const QString& filter);

// Replaces the list's entries by the seven of the sound list and selects entry 0.
void FillSoundList(QComboBox* list);

// Gives the own-file entry its label in the program's language ("Eigene Audiodatei..."). While an
// own file is known the entry shows its name after the label ("Eigene Audiodatei: x.mp3"), so the
// list says which file will play; every sound list of the window follows a newly chosen file.
void LabelOwnFileEntry(QComboBox* list, const QString& label, const QString& audioFile);

// The selection handler, for the list's `activated` signal (a choice of the user, never one made
// by code, which must not open a dialog). Entry 6 asks for an own file: a chosen file becomes
// `audioFile`; on cancel entry 0 is selected and `audioFile` stays as it was. Any other entry
// needs nothing more.
void SoundListSelect(QComboBox* list, QString& audioFile, const TAskAudioFile& ask = AskAudioFile);

// The file to listen to for the list's selection: `audioFile` for entry 6, else the shipped
// sound in `soundDir` (ending in "/").
QString SelectedSoundFile(const QComboBox* list, const QString& audioFile, const QString& soundDir);

// The value to store as "Soundfile" for the list's selection: `audioFile` for entry 6, else the
// entry's name.
QString SavedSoundChoice(const QComboBox* list, const QString& audioFile);

// Shows a stored "Soundfile" in the list. A path selects entry 6 and becomes `audioFile` (so the
// dialog opens at it next time). A name selects the shipped sound of that name (the names compare
// exactly, as they name files); a name of no shipped sound, an empty one included, selects
// entry 0, the default, so the list always shows a sound that can be played and stored again.
void RestoreSoundChoice(QComboBox* list, const QString& stored, QString& audioFile);

}  // namespace horalux
