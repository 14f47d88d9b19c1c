#include "SoundChooser.h"

#include "SoundList.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>

namespace horalux {

QString AskAudioFile(QWidget* parent, const QString& current)
{
    return AskAudioFileTitled(parent, current, QString::fromUtf8(AudioDialogTitle), QString::fromUtf8(AudioDialogFilter));
}

QString AskAudioFileTitled(QWidget* parent, const QString& current, const QString& title, const QString& filter)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(QStringLiteral("mp3"));
    if (!current.isEmpty()) {
        // An own file stored on another system may carry backslashes: those name no folder here,
        // and the dialog then simply opens where it would anyway.
        const QFileInfo info(current);
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void FillSoundList(QComboBox* list)
{
    list->clear();
    list->addItems(SoundListEntries());
    list->setCurrentIndex(0);
}

void SoundListSelect(QComboBox* list, QString& audioFile, const TAskAudioFile& ask)
{
    if (list->currentIndex() != OwnFileEntry)
        return;
    const QString chosen = ask(list->window(), audioFile);
    if (chosen.isEmpty())
        list->setCurrentIndex(0);
    else
        audioFile = chosen;
}

QString SelectedSoundFile(const QComboBox* list, const QString& audioFile, const QString& soundDir)
{
    if (list->currentIndex() == OwnFileEntry)
        return audioFile;
    return soundDir + list->currentText() + QStringLiteral(".mp3");
}

QString SavedSoundChoice(const QComboBox* list, const QString& audioFile)
{
    if (list->currentIndex() == OwnFileEntry)
        return audioFile;
    return list->currentText();
}

void RestoreSoundChoice(QComboBox* list, const QString& stored, QString& audioFile)
{
    if (IsSoundPath(stored)) {
        list->setCurrentIndex(OwnFileEntry);
        audioFile = stored;
        return;
    }
    // Only the shipped sounds are looked at: the own-file entry's text is no sound name, even if
    // a stored value happens to read like it.
    for (int i = 0; i < static_cast<int>(ShippedSounds.size()); ++i) {
        if (stored == QLatin1String(ShippedSounds[i])) {
            list->setCurrentIndex(i);
            return;
        }
    }
    list->setCurrentIndex(0);
}

}  // namespace horalux
