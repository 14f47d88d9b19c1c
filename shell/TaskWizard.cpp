// The task wizard's way in from the task list and its way out: a task added, edited, or renamed.
#include "UnitMain.h"

#include "NextExec.h"
#include "PanelMulti.h"
#include "PanelMultiStep1.h"
#include "PanelMultiStep2.h"
#include "TaskRecord.h"
#include "TaskScheduler.h"
#include "TaskStore.h"

#include <QMessageBox>
#include <QTreeWidget>

namespace horalux {

void TFormMain::ConnectWizard()
{
    connect(RzPanelMulti, &TPanelMulti::AddRequested, this, Guarded([this] { MyImgButtonMultiAddClick(); }));
    connect(RzPanelMulti, &TPanelMulti::EditRequested, this, Guarded([this] { MyImgButtonMultiEditClick(); }));
    connect(RzPanelMultiStep1, &TPanelMultiStep1::CancelRequested, this, &TFormMain::MyImgButtonMultiStep1CancelClick);
    connect(RzPanelMultiStep1, &TPanelMultiStep1::NextRequested, this, &TFormMain::MyImgButtonMultiStep1NextClick);
    connect(RzPanelMultiStep2, &TPanelMultiStep2::BackRequested, this, &TFormMain::MyImgButtonMultiStep2BackClick);
    connect(RzPanelMultiStep2, &TPanelMultiStep2::FinishRequested, this,
            Guarded([this] { MyImgButtonMultiStep2FinishClick(); }));
    connect(RzPanelMultiStep2, &TPanelMultiStep2::CancelRequested, this, &TFormMain::MyImgButtonMultiStep1CancelClick);
}

void TFormMain::MyImgButtonMultiAddClick()
{
    EditingItem = -1;
    EditingTask.clear();
    RzPanelMultiStep1->Preset(scheduler_->Now().local);
    RzPanelMultiStep2->Preset(Text(20));
    ShowPanel(RzPanelMultiStep1);
    RzPanelMultiStep1->FocusFirstField(PageFocusReason());
}

void TFormMain::MyImgButtonMultiEditClick()
{
    if (RzPanelMulti->SelectedIndex() < 0)
        return;
    EditingItem = RzPanelMulti->SelectedIndex();
    EditingTask = RzPanelMulti->SelectedTitle();
    // A task gone meanwhile leaves the controls as they were; a task that lacks a value stops
    // here with a store error, before any control has changed.
    if (const std::optional<TaskRecord> task = TaskRecord::Read(EditingTask.toStdString())) {
        const TaskValues values = task->Values();
        RzPanelMultiStep1->Load(values);
        RzPanelMultiStep2->Load(EditingTask, values);
    }
    ShowPanel(RzPanelMultiStep1);
    RzPanelMultiStep1->FocusFirstField(PageFocusReason());
}

void TFormMain::MyImgButtonMultiStep1CancelClick()
{
    ShowPanel(RzPanelMulti);
    RzPanelMulti->RzListViewMulti->setFocus(PageFocusReason());
}

void TFormMain::MyImgButtonMultiStep1NextClick()
{
    // A one-time moment that has passed is taken as chosen, but not without a word on what
    // follows: it reminds at once, or never.
    TaskValues values;
    RzPanelMultiStep1->Collect(values);
    const TDateTime now = scheduler_->Now().local;
    const TaskSchedule once{.Type = 0, .SingleDate = values.SingleDate, .SingleTime = values.SingleTime};
    RzPanelMultiStep2->NoteMomentPassed(values.Type == 0 && NextExecAfter(once, now) < now);
    ShowPanel(RzPanelMultiStep2);
    RzPanelMultiStep2->FocusFirstField(PageFocusReason());
}

void TFormMain::MyImgButtonMultiStep2BackClick()
{
    ShowPanel(RzPanelMultiStep1);
    RzPanelMultiStep1->FocusFirstField(PageFocusReason());
}

void TFormMain::MyImgButtonMultiStep2FinishClick()
{
    TaskValues values;
    RzPanelMultiStep1->Collect(values);
    RzPanelMultiStep2->Collect(values);
    const QString title = RzPanelMultiStep2->Title();
    const bool adding = EditingItem < 0;
    // The title, the old key's removal and the new key are one transaction in the store: a
    // refused write throws with nothing changed, and the wizard keeps all it shows for another try.
    const SaveResult saved =
        SaveTask(title.toStdString(), adding ? std::string() : EditingTask.toStdString(), values, scheduler_->Now().local);
    if (saved.outcome == SaveOutcome::TitleTaken) {
        QMessageBox::warning(this, "Horalux", Text(26) + "\n\n" + Text(27));
        RzPanelMultiStep2->RetypeTitle();
        return;
    }
    // The row goes by its title: the list may have changed while the wizard was open (a
    // one-time task deleted after firing), and the row index noted when editing began may now be
    // another task's.
    if (!adding)
        RzPanelMulti->RemoveTaskRow(EditingTask);
    RzPanelMulti->AddTaskRow(title, saved.nextExec, saved.lastExec);
    ShowPanel(RzPanelMulti);
    RzPanelMulti->RzListViewMulti->setFocus(PageFocusReason());
    scheduler_->TasksLeftOut.Readmit(title.toStdString());  // saved anew, it takes its turn again
    scheduler_->ComputeMultiExec();
}

}  // namespace horalux
