// The task wizard, step 2: how a task reminds, its title and its text.
#include "shell/PanelMultiStep2.h"

#include "alerts/AlarmSound.h"
#include "alerts/SoundChooser.h"
#include "alerts/SoundList.h"
#include "controls/MyCheckBox.h"
#include "controls/MyImgButton.h"
#include "core/TaskStore.h"
#include "lang/RunTimeTexts.h"
#include "shell/PageServices.h"
#include "shell/SharedSound.h"
#include "shell/TaskTitle.h"
#include "shell/WidgetKit.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace horalux {

namespace {

// How long a note on what the title refused stays.
constexpr int RefusedShownMs = 4000;

}  // namespace

// Beep starts as the system beep; as a public std::function it can be swapped before any typing
// happens.
TPanelMultiStep2::TPanelMultiStep2(QWidget* parent, const TTexts& texts, TGuard& guard, TSharedSound& sound,
                                   const TWidgetKit& kit)
    : TContentPanel(parent, "RzPanelMultiStep2"),
      Beep([] { QApplication::beep(); }),
      texts_(texts),
      guard_(guard),
      sound_(sound)
{
    setStyleSheet(FieldStyleSheet);  // once for all the page's fields
    RzLabelMultiStep2Title = PageTitle(this, "RzLabelMultiStep2Title", "Einstellungen");
    RzLabelMultiStep2Info = PanelLabel(this, "RzLabelMultiStep2Info", "Legt die Einstellungen zu dieser Aufgabe fest.",
                                       QRect(12, 32, 594, 18));
    RzLabelMultiStep2Step = PanelLabel(this, "RzLabelMultiStep2Step", "Schritt 2 von 2 ", QRect(406, 8, 200, 22));
    RzLabelMultiStep2Step->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    RzLabelMultiStep2Type = PanelLabel(this, "RzLabelMultiStep2Type", " Wie möchten Sie erinnert werden?",
                                       QRect(8, 60, 600, 18), true);
    // Both ways of reminding start on; Preset turns them on again, while Load shows the stored
    // choice.
    MyCheckBoxMultiStep2TypeVisual =
        kit.CheckBox(this, "MyCheckBoxMultiStep2TypeVisual", "Hinweisfenster", QRect(16, 84, 150, 22));
    MyCheckBoxMultiStep2TypeVisual->SetChecked(true);
    MyCheckBoxMultiStep2TypeAcustic =
        kit.CheckBox(this, "MyCheckBoxMultiStep2TypeAcustic", "Hinweiston:", QRect(180, 84, 110, 22));
    MyCheckBoxMultiStep2TypeAcustic->SetChecked(true);
    RzComboBoxMultiStep2TypeAcustic = new QComboBox(this);
    RzComboBoxMultiStep2TypeAcustic->setObjectName("RzComboBoxMultiStep2TypeAcustic");
    RzComboBoxMultiStep2TypeAcustic->setGeometry(292, 84, 170, 22);
    FillSoundList(RzComboBoxMultiStep2TypeAcustic);
    NameAfterCaption(MyCheckBoxMultiStep2TypeAcustic, RzComboBoxMultiStep2TypeAcustic);
    ImageMultiStep2Listen = kit.ListenButton(this, "ImageMultiStep2Listen", TWidgetKit::TListen::Play, "Hörprobe",
                                             QPoint(466, 84));
    ImageMultiStep2ListenStop = kit.ListenButton(this, "ImageMultiStep2ListenStop", TWidgetKit::TListen::Stop,
                                                 "Hörprobe stoppen", QPoint(492, 84));

    RzLabelMultiStep2Fetch = PanelLabel(this, "RzLabelMultiStep2Fetch", " Soll die Aufgabe nachgeholt werden?",
                                        QRect(8, 118, 600, 18), true);
    MyCheckBoxMultiStep2Fetch =
        kit.CheckBox(this, "MyCheckBoxMultiStep2Fetch", "Aufgabe nachholen, falls Erinnerung nicht pünktlich erfolgen kann",
                     QRect(16, 142, 590, 22));
    // Catching up starts checked only here; Preset leaves the box as it was last set.
    MyCheckBoxMultiStep2Fetch->SetChecked(true);

    RzLabelMultiStep2Settings = PanelLabel(this, "RzLabelMultiStep2Settings",
                                           " Welchen Titel/Text soll die Erinnerung erhalten?", QRect(8, 176, 600, 18), true);
    RzLabelMultiStep2SettingsTitle =
        PanelLabel(this, "RzLabelMultiStep2SettingsTitle", "Titel:", QRect(16, 200, 130, 22));
    // The start title; Preset replaces it with the untitled name it is given.
    RzEditMultiStep2SettingsTitle = new QLineEdit("unbenannt", this);
    RzEditMultiStep2SettingsTitle->setObjectName("RzEditMultiStep2SettingsTitle");
    RzEditMultiStep2SettingsTitle->setGeometry(150, 200, 240, 22);
    // The typing limit of 30; AllowTitleLength widens it for a longer title about to be shown.
    RzEditMultiStep2SettingsTitle->setMaxLength(MaxTitleLength);
    RzLabelMultiStep2SettingsText =
        PanelLabel(this, "RzLabelMultiStep2SettingsText", QString(), QRect(16, 230, 130, 36));
    RzMemoMultiStep2SettingsText = new QPlainTextEdit(this);
    RzMemoMultiStep2SettingsText->setObjectName("RzMemoMultiStep2SettingsText");
    RzMemoMultiStep2SettingsText->setGeometry(150, 230, 456, 84);
    RzMemoMultiStep2SettingsText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RzMemoMultiStep2SettingsText->setTabChangesFocus(true);  // a reminder's text needs no tabs; the keyboard moves on
    LimitLength(RzMemoMultiStep2SettingsText, MaxReminderTextLength);
    // A screen reader names the title after the label before it.
    RzLabelMultiStep2SettingsTitle->setBuddy(RzEditMultiStep2SettingsTitle);
    RzLabelMultiStep2SettingsTitleRefused =
        PanelLabel(this, "RzLabelMultiStep2SettingsTitleRefused", QString(), QRect(398, 200, 208, 22));
    // Hidden until ShowRefused gets a non-empty list.
    RzLabelMultiStep2SettingsTitleRefused->hide();
    // One-shot, 4000 ms: on timeout ShowRefused with an empty list clears and hides the note; each
    // new refusal calls start again, which restarts the count, so the note stays 4 s after the
    // last refusal.
    refusedShown_.setSingleShot(true);
    refusedShown_.setInterval(RefusedShownMs);
    connect(&refusedShown_, &QTimer::timeout, this, [this] { ShowRefused({}); });
    RzLabelMultiStep2Past = PanelLabel(this, "RzLabelMultiStep2Past", QString(), QRect(16, 318, 380, 40));
    RzLabelMultiStep2Past->setWordWrap(true);
    // Shown only while NoteMomentPassed has reported a passed moment.
    RzLabelMultiStep2Past->hide();

    MyImgButtonMultiStep2Back = kit.ActionButton(this, "MyImgButtonMultiStep2Back", "Zurück", QPoint(404, 326));
    MyImgButtonMultiStep2Finish = kit.ActionButton(this, "MyImgButtonMultiStep2Finish", "Fertig", QPoint(509, 326));
    // Called only after every widget it touches exists: the text caption, the memo, the sound
    // list, the catch-up box and the past note.
    ApplyTexts();

    // activated fires on the user's choice only, not on setCurrentIndex, so Preset and Load do not
    // set off the sound selection.
    connect(RzComboBoxMultiStep2TypeAcustic, &QComboBox::activated, this,
            [this] { SoundListSelect(RzComboBoxMultiStep2TypeAcustic, sound_.AudioFile, sound_.AskAudio); });
    connect(ImageMultiStep2Listen, &TMyImgButton::clicked, this, guard_.Guarded([this] {
        sound_.PlayAlarmSound(
            SelectedSoundFile(RzComboBoxMultiStep2TypeAcustic, sound_.AudioFile, sound_.SoundDir));
    }));
    connect(ImageMultiStep2ListenStop, &TMyImgButton::clicked, this, [this] { sound_.MediaPlayerSound->Stop(); });
    // textChanged fires on setText as well, so the title that Preset or Load sets is filtered too
    // and decides whether "Fertig" is enabled.
    connect(RzEditMultiStep2SettingsTitle, &QLineEdit::textChanged, this,
            [this] { RzEditMultiStep2SettingsTitleChange(); });
    connect(MyImgButtonMultiStep2Back, &TMyImgButton::clicked, this, &TPanelMultiStep2::BackRequested);
    connect(MyImgButtonMultiStep2Finish, &TMyImgButton::clicked, this, &TPanelMultiStep2::FinishRequested);
    connect(MyCheckBoxMultiStep2Fetch, &TMyCheckBox::clicked, this, [this] { ShowPastNote(); });
    // Escape leaves the whole wizard, as "Abbrechen" does.
    ActAsDialog(MyImgButtonMultiStep2Finish, [this] { emit CancelRequested(); });
}

void TPanelMultiStep2::ApplyTexts()
{
    // Caption and limit stand on two lines in the label; the memo's accessible name joins them
    // with a space, so a screen reader reads one phrase.
    RzLabelMultiStep2SettingsText->setText(texts_.Text(txReminderTextCaption) + "\n" + texts_.Text(txReminderTextLimit));
    RzMemoMultiStep2SettingsText->setAccessibleName(texts_.Text(txReminderTextCaption) + " " + texts_.Text(txReminderTextLimit));
    LabelOwnFileEntry(RzComboBoxMultiStep2TypeAcustic, texts_.Text(txOwnSoundFile), sound_.AudioFile);
    // The past note's text comes from the table too, so a change of language renews it.
    ShowPastNote();
}

void TPanelMultiStep2::FocusFirstField(Qt::FocusReason reason)
{
    MyCheckBoxMultiStep2TypeVisual->setFocus(reason);
}

void TPanelMultiStep2::NoteMomentPassed(bool passed)
{
    // The flag is kept so that later reruns of ShowPastNote, on a language change or a click on
    // the catch-up box, still know whether to show the note.
    momentPassed_ = passed;
    ShowPastNote();
}

void TPanelMultiStep2::ShowPastNote()
{
    // Without catching up, the dispatch passes the moment over at once: the task never reminds.
    RzLabelMultiStep2Past->setText(
        texts_.Text(MyCheckBoxMultiStep2Fetch->Checked() ? txPastFires : txPastPassedOver));
    // Visibility follows only the flag; the text above is set even while the note is hidden, so it
    // is current once shown.
    RzLabelMultiStep2Past->setVisible(momentPassed_);
}

void TPanelMultiStep2::Preset(const QString& untitled)
{
    MyCheckBoxMultiStep2TypeVisual->SetChecked(true);
    MyCheckBoxMultiStep2TypeAcustic->SetChecked(true);
    RzComboBoxMultiStep2TypeAcustic->setCurrentIndex(0);
    // Before the text: a 35-character untitled name raises the limit to 35, one of 12 keeps 30.
    AllowTitleLength(untitled.size());
    RzEditMultiStep2SettingsTitle->setText(untitled);
    RzMemoMultiStep2SettingsText->clear();
}

void TPanelMultiStep2::Load(const QString& title, const TaskValues& values)
{
    // The typing limit would cut a longer title, and "Fertig" would then rename the task.
    AllowTitleLength(title.size());
    RzEditMultiStep2SettingsTitle->setText(title);
    // The stored text and sound file are std::string; fromStdString reads them as UTF-8, the way
    // Collect's toStdString writes them.
    RzMemoMultiStep2SettingsText->setPlainText(QString::fromStdString(values.Text));
    MyCheckBoxMultiStep2Fetch->SetChecked(values.Fetch);
    MyCheckBoxMultiStep2TypeVisual->SetChecked(values.Visual);
    MyCheckBoxMultiStep2TypeAcustic->SetChecked(values.Acustic);
    RestoreSoundChoice(RzComboBoxMultiStep2TypeAcustic, QString::fromStdString(values.Soundfile), sound_.AudioFile);
}

// The title is left out; the caller reads it through Title.
void TPanelMultiStep2::Collect(TaskValues& values) const
{
    values.Text = RzMemoMultiStep2SettingsText->toPlainText().toStdString();
    values.Fetch = MyCheckBoxMultiStep2Fetch->Checked();
    values.Visual = MyCheckBoxMultiStep2TypeVisual->Checked();
    values.Acustic = MyCheckBoxMultiStep2TypeAcustic->Checked();
    values.Soundfile = SavedSoundChoice(RzComboBoxMultiStep2TypeAcustic, sound_.AudioFile).toStdString();
}

QString TPanelMultiStep2::Title() const
{
    return RzEditMultiStep2SettingsTitle->text();
}

void TPanelMultiStep2::RetypeTitle()
{
    // With all of it selected, the next keystroke replaces the refused title whole.
    RzEditMultiStep2SettingsTitle->selectAll();
    RzEditMultiStep2SettingsTitle->setFocus(Qt::OtherFocusReason);
}

void TPanelMultiStep2::RzEditMultiStep2SettingsTitleChange()
{
    QLineEdit* edit = RzEditMultiStep2SettingsTitle;
    // The caret position goes along so the cleaning can say where the caret belongs once
    // characters are taken out.
    const TTitleCleaning cleaned = CleanTitle(edit->text(), edit->cursorPosition());
    // Only a refusal rewrites the field; an accepted change stays as typed.
    if (!cleaned.refused.isEmpty()) {
        {
            // The cleaned title is no new change to filter.
            const QSignalBlocker quiet(edit);
            edit->setText(cleaned.title);
            // setText moves the caret to the end, so it is put back where the cleaning says.
            edit->setCursorPosition(cleaned.caret);
        }
        // One beep per refused entry: a paste with three refused entries gives three beeps.
        for (qsizetype beep = 0; beep < cleaned.refused.size(); ++beep)
            Beep();
        ShowRefused(cleaned.refused);
    }
    // Runs on every change, refused or not: an empty cleaned title, say after the last character
    // is deleted, disables "Fertig".
    MyImgButtonMultiStep2Finish->setEnabled(!cleaned.title.isEmpty());
}

void TPanelMultiStep2::ShowRefused(const QStringList& refused)
{
    // A beep alone does not say what went; the note says it beside the field, and to a screen
    // reader as the field's description, until it fades.
    const QString note = refused.isEmpty() ? QString() : texts_.Text(txTitleRefused).arg(refused.join(' '));
    RzLabelMultiStep2SettingsTitleRefused->setText(note);
    RzLabelMultiStep2SettingsTitleRefused->setVisible(!note.isEmpty());
    RzEditMultiStep2SettingsTitle->setAccessibleDescription(note);
    // An empty list ends here: the note is cleared and hidden, and neither an alert nor the timer
    // starts.
    if (note.isEmpty())
        return;
    // The alert makes a screen reader announce the note at once, not only when the field is next
    // read.
    QAccessibleEvent alert(RzLabelMultiStep2SettingsTitleRefused, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    // Restarts the count when a note is already up.
    refusedShown_.start();
}

// Never below 30: a title of 45 characters gets a limit of 45, one of 12 keeps 30; the cast is
// there because setMaxLength takes an int.
void TPanelMultiStep2::AllowTitleLength(qsizetype length)
{
    // Setting the limit sets the text anew, caret and all, so it is set before the text.
    RzEditMultiStep2SettingsTitle->setMaxLength(static_cast<int>(std::max<qsizetype>(MaxTitleLength, length)));
}

}  // namespace horalux
