#pragma once

#include "core/Countdown.h"
#include "core/DateTime.h"
#include "core/WallClock.h"
#include "shell/ContentPanel.h"

class QComboBox;
class QLabel;
class QLCDNumber;
class QPlainTextEdit;
class QSpinBox;
class QTimeEdit;

namespace horalux {

class TGuard;
class TMyCheckBox;
class TMyImgButton;
class TMyRadioButton;
class TMyTimer32;
class TSharedSound;
class TTaskScheduler;
class TTexts;
struct TWidgetKit;

// The countdown page: one reminder without a name, in N minutes or at a time of day, its
// remaining time on a display, and its own timer.
class TPanelSingle : public TContentPanel {
    Q_OBJECT
public:
    TPanelSingle(QWidget* parent, const TTexts& texts, TGuard& guard, TTaskScheduler& scheduler, TSharedSound& sound,
                 const TWidgetKit& kit);

    void MyImgButtonSingleStartClick();
    void MyImgButtonSingleStopClick();
    void MyTimer32SingleTimer();
    // Takes up the countdown kept in the store, as start-up and the reminder program ask.
    void RestoreSingleTask();
    // Sets the choices as a fresh start finds them: the time of day at `now`, "In N Minuten" chosen.
    void PresetAtStart(TDateTime now);
    // Stops the countdown without a word to the store: the program is ending with a failed start.
    void Halt();
    // The texts that code composes from the run-time table.
    void ApplyTexts();

    TDateTime SingleExec = 0;
    // The real moment SingleExec stands for: the countdown counts real time, also on the nights
    // the clocks change.
    RealMs SingleExecReal = 0;
    TMyTimer32* MyTimer32Single = nullptr;

    QLCDNumber* RzLEDDisplaySingle = nullptr;
    TMyImgButton* MyImgButtonSingleStart = nullptr;
    TMyImgButton* MyImgButtonSingleStop = nullptr;
    QWidget* RzPanelSingleWork = nullptr;
    TMyRadioButton* MyRadioButtonSingleMinutes = nullptr;
    QSpinBox* RzSpinnerSingleMinutes = nullptr;
    TMyRadioButton* MyRadioButtonSingleTime = nullptr;
    QTimeEdit* RzDateTimeEditSingleTime = nullptr;
    QLabel* RzLabelSingleTextInfo = nullptr;
    QPlainTextEdit* RzMemoSingleText = nullptr;
    TMyCheckBox* MyCheckBoxSingleVisual = nullptr;
    TMyCheckBox* MyCheckBoxSingleAcustic = nullptr;
    QComboBox* RzComboBoxSingleAcustic = nullptr;
    TMyCheckBox* MyCheckBoxSingleFetch = nullptr;

private:
    void ShowRemaining(RealMs remaining);
    void NameDisplay();
    void SetSingleRunning(bool running);

    const TTexts& texts_;
    TGuard& guard_;
    TTaskScheduler& scheduler_;
    TSharedSound& sound_;
    QString shownRemaining_;  // the time on the display
    // What the running countdown does when due, as Start or the store set it: it fires from these
    // while the store still refuses to take them.
    SingleAlerts started_;
};

}  // namespace horalux
