#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace horalux {

class TGuard;
class TPanelMulti;
class TPanelMultiStep1;
class TPanelMultiStep2;
class TTaskScheduler;
class TTexts;

// The window's pages as the task wizard turns them.
class TPageSwitch {
public:
    virtual ~TPageSwitch() = default;

    // Shows one page and hides the others.
    virtual void ShowPanel(QWidget* panel) = 0;
    // How a page change hands the focus on: as a key would where a key made the change.
    virtual Qt::FocusReason PageFocusReason() const = 0;
};

// The task wizard's flow over the task list and its two steps: the ways in (a new task, or the one
// selected in the list), from one step to the other, and out: "Abbrechen" stores nothing,
// "Fertig" stores the task.
class TTaskWizard : public QObject {
    Q_OBJECT
public:
    // Takes over the buttons of the three pages; the handlers that touch the store run under `guard`.
    TTaskWizard(TPanelMulti& list, TPanelMultiStep1& step1, TPanelMultiStep2& step2, TTaskScheduler& scheduler,
                const TTexts& texts, TGuard& guard, TPageSwitch& pages, QObject* parent = nullptr);

    void MyImgButtonMultiAddClick();
    void MyImgButtonMultiEditClick();
    void MyImgButtonMultiStep1CancelClick();
    void MyImgButtonMultiStep1NextClick();
    void MyImgButtonMultiStep2BackClick();
    void MyImgButtonMultiStep2FinishClick();

    // The task the wizard edits: its row when editing began (-1 while adding) and its title.
    int EditingItem = -1;
    QString EditingTask;

private:
    TPanelMulti& RzPanelMulti;
    TPanelMultiStep1& RzPanelMultiStep1;
    TPanelMultiStep2& RzPanelMultiStep2;
    TTaskScheduler& scheduler_;
    const TTexts& texts_;
    TPageSwitch& pages_;
};

}  // namespace horalux
