// The task wizard's way in from the task list and its way out: a task added, edited, or renamed.
#include "shell/TaskWizard.h"

#include "core/NextExec.h"
#include "core/TaskRecord.h"
#include "core/TaskStore.h"
#include "lang/RunTimeTexts.h"
#include "shell/PageServices.h"
#include "shell/PanelMulti.h"
#include "shell/PanelMultiStep1.h"
#include "shell/PanelMultiStep2.h"
#include "shell/TaskScheduler.h"

#include <QMessageBox>
#include <QTreeWidget>

namespace horalux {

TTaskWizard::TTaskWizard(TPanelMulti& list, TPanelMultiStep1& step1, TPanelMultiStep2& step2,
                         TTaskScheduler& scheduler, const TTexts& texts, TGuard& guard, TPageSwitch& pages,
                         QObject* parent)
    : QObject(parent),
      RzPanelMulti(list),
      RzPanelMultiStep1(step1),
      RzPanelMultiStep2(step2),
      scheduler_(scheduler),
      texts_(texts),
      pages_(pages)
{
    connect(&list, &TPanelMulti::AddRequested, this, guard.Guarded([this] { MyImgButtonMultiAddClick(); }));
    connect(&list, &TPanelMulti::EditRequested, this, guard.Guarded([this] { MyImgButtonMultiEditClick(); }));
    connect(&step1, &TPanelMultiStep1::CancelRequested, this, &TTaskWizard::MyImgButtonMultiStep1CancelClick);
    connect(&step1, &TPanelMultiStep1::NextRequested, this, &TTaskWizard::MyImgButtonMultiStep1NextClick);
    connect(&step2, &TPanelMultiStep2::BackRequested, this, &TTaskWizard::MyImgButtonMultiStep2BackClick);
    connect(&step2, &TPanelMultiStep2::FinishRequested, this,
            guard.Guarded([this] { MyImgButtonMultiStep2FinishClick(); }));
    connect(&step2, &TPanelMultiStep2::CancelRequested, this, &TTaskWizard::MyImgButtonMultiStep1CancelClick);
}

void TTaskWizard::MyImgButtonMultiAddClick()
{
    EditingItem = -1;
    EditingTask.clear();
    RzPanelMultiStep1.Preset(scheduler_.Now().local);
    RzPanelMultiStep2.Preset(texts_.Text(txUntitled));
    pages_.ShowPanel(&RzPanelMultiStep1);
    RzPanelMultiStep1.FocusFirstField(pages_.PageFocusReason());
}

void TTaskWizard::MyImgButtonMultiEditClick()
{
    if (RzPanelMulti.SelectedIndex() < 0)
        return;
    EditingItem = RzPanelMulti.SelectedIndex();
    EditingTask = RzPanelMulti.SelectedTitle();
    // A task gone meanwhile leaves the controls as they were; a task that lacks a value stops
    // here with a store error, before any control has changed.
    if (const std::optional<TaskRecord> task = TaskRecord::Read(EditingTask.toStdString())) {
        const TaskValues values = task->Values();
        RzPanelMultiStep1.Load(values);
        RzPanelMultiStep2.Load(EditingTask, values);
    }
    pages_.ShowPanel(&RzPanelMultiStep1);
    RzPanelMultiStep1.FocusFirstField(pages_.PageFocusReason());
}

void TTaskWizard::MyImgButtonMultiStep1CancelClick()
{
    pages_.ShowPanel(&RzPanelMulti);
    RzPanelMulti.RzListViewMulti->setFocus(pages_.PageFocusReason());
}

void TTaskWizard::MyImgButtonMultiStep1NextClick()
{
    // A one-time moment that has passed is taken as chosen, but not without a word on what
    // follows: it reminds at once, or never.
    TaskValues values;
    RzPanelMultiStep1.Collect(values);
    const TDateTime now = scheduler_.Now().local;
    const TaskSchedule once{.Type = 0, .SingleDate = values.SingleDate, .SingleTime = values.SingleTime};
    RzPanelMultiStep2.NoteMomentPassed(values.Type == 0 && NextExecAfter(once, now) < now);
    pages_.ShowPanel(&RzPanelMultiStep2);
    RzPanelMultiStep2.FocusFirstField(pages_.PageFocusReason());
}

void TTaskWizard::MyImgButtonMultiStep2BackClick()
{
    pages_.ShowPanel(&RzPanelMultiStep1);
    RzPanelMultiStep1.FocusFirstField(pages_.PageFocusReason());
}

void TTaskWizard::MyImgButtonMultiStep2FinishClick()
{
    TaskValues values;
    RzPanelMultiStep1.Collect(values);
    RzPanelMultiStep2.Collect(values);
    const QString title = RzPanelMultiStep2.Title();
    const bool adding = EditingItem < 0;
    // The title, the old key's removal and the new key are one transaction in the store: a
    // refused write throws with nothing changed, and the wizard keeps all it shows for another try.
    const SaveResult saved = SaveTask(title.toStdString(), adding ? std::string() : EditingTask.toStdString(), values,
                                      scheduler_.Now().local);
    if (saved.outcome == SaveOutcome::TitleTaken) {
        QMessageBox::warning(RzPanelMultiStep2.window(), "Horalux", texts_.Text(txTitleTaken) + "\n\n" + texts_.Text(txChooseOtherTitle));
        RzPanelMultiStep2.RetypeTitle();
        return;
    }
    // The row goes by its title: the list may have changed while the wizard was open (a
    // one-time task deleted after firing), and the row index noted when editing began may now be
    // another task's.
    if (!adding)
        RzPanelMulti.RemoveTaskRow(EditingTask);
    RzPanelMulti.AddTaskRow(title, saved.nextExec, saved.lastExec);
    pages_.ShowPanel(&RzPanelMulti);
    RzPanelMulti.RzListViewMulti->setFocus(pages_.PageFocusReason());
    scheduler_.TasksLeftOut.Readmit(title.toStdString());  // saved anew, it takes its turn again
    scheduler_.ComputeMultiExec();
}

}  // namespace horalux
