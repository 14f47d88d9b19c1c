#pragma once

#include "core/DateTime.h"
#include "shell/ContentPanel.h"

#include <array>

class QComboBox;
class QDateEdit;
class QLabel;
class QTimeEdit;

namespace horalux {

class TMyCheckBox;
class TMyImgButton;
class TMyRadioButton;
class TTexts;
struct TaskValues;
struct TWidgetKit;

// The task wizard's first step, "Zeitpunkt": when a task reminds, once or again and again.
// Every control stays usable whichever choice is made; the choices only decide what is stored.
class TPanelMultiStep1 : public TContentPanel {
    Q_OBJECT
public:
    TPanelMultiStep1(QWidget* parent, const TTexts& texts, const TWidgetKit& kit);

    // The choices a new task starts from, seen at `now`: today, now's hour and minute, repeating
    // daily.
    void Preset(TDateTime now);
    // Shows a stored task's moment and rule. A repeat kind beyond the five changes no choice.
    void Load(const TaskValues& values);
    // Puts what the controls show into `values`: the kind, the one-time and the repeat values.
    void Collect(TaskValues& values) const;
    // The texts that code composes from the run-time table.
    void ApplyTexts();
    // Where the keyboard starts on this page: the choice of a one-time or a repeating task.
    void FocusFirstField(Qt::FocusReason reason);

    QLabel* RzLabelMultiStep1Title = nullptr;
    QLabel* RzLabelMultiStep1Info = nullptr;
    QLabel* RzLabelMultiStep1Step = nullptr;
    QLabel* RzLabelMultiStep1Single = nullptr;
    TMyRadioButton* MyRadioButtonMultiStep1Single = nullptr;
    QDateEdit* RzDateTimeEditMultiStep1SingleDate = nullptr;
    QTimeEdit* RzDateTimeEditMultiStep1SingleTime = nullptr;
    TMyCheckBox* MyCheckBoxMultiStep1SingleDelete = nullptr;
    QLabel* RzLabelMultiStep1Multi = nullptr;
    QLabel* RzLabelMultiStep1MultiInfo = nullptr;
    TMyRadioButton* MyRadioButtonMultiStep1Multi = nullptr;
    QTimeEdit* RzDateTimeEditMultiStep1MultiTime = nullptr;
    // The repeat kinds lie on a panel of their own, which makes them a group of their own.
    QWidget* RzPanelMultiStep1Multi = nullptr;
    TMyRadioButton* MyRadioButtonMultiStep1MultiDaily = nullptr;
    TMyRadioButton* MyRadioButtonMultiStep1MultiDay = nullptr;
    QComboBox* RzComboBoxMultiStep1MultiDay = nullptr;
    TMyRadioButton* MyRadioButtonMultiStep1MultiDays = nullptr;
    QComboBox* RzComboBoxMultiStep1MultiDays1 = nullptr;
    QComboBox* RzComboBoxMultiStep1MultiDays2 = nullptr;
    TMyRadioButton* MyRadioButtonMultiStep1MultiMonthly = nullptr;
    QComboBox* RzComboBoxMultiStep1MultiMonthly = nullptr;
    TMyRadioButton* MyRadioButtonMultiStep1MultiYearly = nullptr;
    QDateEdit* RzDateTimeEditMultiStep1MultiYearly = nullptr;
    TMyImgButton* MyImgButtonMultiStep1Cancel = nullptr;
    TMyImgButton* MyImgButtonMultiStep1Next = nullptr;

signals:
    // "Abbrechen" or Escape, and "Weiter".
    void CancelRequested();
    void NextRequested();

private:
    // The five repeat kinds in the order of their codes.
    std::array<TMyRadioButton*, 5> RepeatKinds() const;

    const TTexts& texts_;
};

}  // namespace horalux
