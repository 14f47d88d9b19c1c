#pragma once

#include "shell/ContentPanel.h"

#include <QTimer>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace horalux {

class TGuard;
class TMyCheckBox;
class TMyImgButton;
class TSharedSound;
class TTexts;
struct TaskValues;
struct TWidgetKit;

// The task wizard's second step, "Einstellungen": how the task reminds, its title and its text.
class TPanelMultiStep2 : public TContentPanel {
    Q_OBJECT
public:
    TPanelMultiStep2(QWidget* parent, const TTexts& texts, TGuard& guard, TSharedSound& sound, const TWidgetKit& kit);

    // How many characters a title may have when typed. A longer one that came from elsewhere
    // (an import) is shown and kept whole, and may be retyped up to its own length.
    static constexpr int MaxTitleLength = 30;

    // The settings a new task starts from, titled `untitled`. The catch-up box and the user's
    // own sound keep what they last had.
    void Preset(const QString& untitled);
    // Shows a stored task's settings under its title.
    void Load(const QString& title, const TaskValues& values);
    // Puts what the controls show into `values`, but the title.
    void Collect(TaskValues& values) const;
    QString Title() const;
    // The title was refused: select it whole for retyping.
    void RetypeTitle();
    // Where the keyboard starts on this page: the first way of reminding.
    void FocusFirstField(Qt::FocusReason reason);
    // Whether the one-time moment chosen on step 1 has passed already; the page then says what
    // will become of the reminder, as the catch-up box decides.
    void NoteMomentPassed(bool passed);
    // The texts that code composes from the run-time table.
    void ApplyTexts();

    // Keeps the title to the characters a title may hold, and "Fertig" to a title that is there.
    void RzEditMultiStep2SettingsTitleChange();

    // Sounds when the title filter drops a character; tests count the beeps here.
    std::function<void()> Beep;

    QLabel* RzLabelMultiStep2Title = nullptr;
    QLabel* RzLabelMultiStep2Info = nullptr;
    QLabel* RzLabelMultiStep2Step = nullptr;
    QLabel* RzLabelMultiStep2Type = nullptr;
    TMyCheckBox* MyCheckBoxMultiStep2TypeVisual = nullptr;
    TMyCheckBox* MyCheckBoxMultiStep2TypeAcustic = nullptr;
    QComboBox* RzComboBoxMultiStep2TypeAcustic = nullptr;
    TMyImgButton* ImageMultiStep2Listen = nullptr;
    TMyImgButton* ImageMultiStep2ListenStop = nullptr;
    QLabel* RzLabelMultiStep2Fetch = nullptr;
    TMyCheckBox* MyCheckBoxMultiStep2Fetch = nullptr;
    QLabel* RzLabelMultiStep2Settings = nullptr;
    QLabel* RzLabelMultiStep2SettingsTitle = nullptr;
    QLineEdit* RzEditMultiStep2SettingsTitle = nullptr;
    QLabel* RzLabelMultiStep2SettingsTitleRefused = nullptr;  // what the title refused, for a while
    QLabel* RzLabelMultiStep2SettingsText = nullptr;
    QPlainTextEdit* RzMemoMultiStep2SettingsText = nullptr;
    TMyImgButton* MyImgButtonMultiStep2Back = nullptr;
    TMyImgButton* MyImgButtonMultiStep2Finish = nullptr;
    QLabel* RzLabelMultiStep2Past = nullptr;

signals:
    // "Zurück", "Fertig", and Escape, which leaves the whole wizard.
    void BackRequested();
    void FinishRequested();
    void CancelRequested();

private:
    // Shows what the title filter took out; nothing hides the note.
    void ShowRefused(const QStringList& refused);
    void ShowPastNote();

    // Typing stops at MaxTitleLength, or at the length of a longer title about to be shown.
    void AllowTitleLength(qsizetype length);

    const TTexts& texts_;
    TGuard& guard_;
    TSharedSound& sound_;
    QTimer refusedShown_;
    bool momentPassed_ = false;
};

}  // namespace horalux
