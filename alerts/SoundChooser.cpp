#include "alerts/SoundChooser.h"

#include "alerts/SoundList.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace horalux {

QString FirstAudioFolder()
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return !music.isEmpty() && QFileInfo(music).isDir() ? music : QDir::homePath();
}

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
    } else {
        dialog.setDirectory(FirstAudioFolder());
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

namespace {

// Where a sound list keeps its own-file entry's label, apart from what the entry shows.
constexpr int OwnFileLabelRole = Qt::UserRole + 1;

void ShowOwnFileName(QComboBox* list, const QString& audioFile)
{
    const QString label = list->itemData(OwnFileEntry, OwnFileLabelRole).toString();
    if (audioFile.isEmpty()) {
        list->setItemText(OwnFileEntry, label);
        return;
    }
    // "Eigene Audiodatei..." asks for a file; with one chosen it names it.
    QString stem = label;
    while (stem.endsWith('.') || stem.endsWith(QChar(0x2026)) || stem.endsWith(' '))
        stem.chop(1);
    // A stored path may carry backslashes from another system: its name is after the last one.
    const QString name = audioFile.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    list->setItemText(OwnFileEntry, stem + QStringLiteral(": ") + name);
    list->setItemData(OwnFileEntry, audioFile, Qt::ToolTipRole);
}

// Both sound lists share the own file: a choice in one shows in the other too.
void ShowOwnFileNameInWindow(QComboBox* list, const QString& audioFile)
{
    for (QComboBox* each : list->window()->findChildren<QComboBox*>())
        if (each->count() > OwnFileEntry && each->itemData(OwnFileEntry, OwnFileLabelRole).isValid())
            ShowOwnFileName(each, audioFile);
    ShowOwnFileName(list, audioFile);
}

}  // namespace

void LabelOwnFileEntry(QComboBox* list, const QString& label, const QString& audioFile)
{
    list->setItemData(OwnFileEntry, label, OwnFileLabelRole);
    ShowOwnFileName(list, audioFile);
}

void SoundListSelect(QComboBox* list, QString& audioFile, const TAskAudioFile& ask)
{
    if (list->currentIndex() != OwnFileEntry)
        return;
    const QString chosen = ask(list->window(), audioFile);
    if (chosen.isEmpty()) {
        list->setCurrentIndex(0);
        return;
    }
    audioFile = chosen;
    ShowOwnFileNameInWindow(list, audioFile);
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
        ShowOwnFileNameInWindow(list, audioFile);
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
