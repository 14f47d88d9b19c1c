#include "WindowActions.h"

#include "PanelMulti.h"
#include "RunTimeTexts.h"
#include "StoreKeys.h"
#include "UnitMain.h"

namespace horalux {

void WindowActions::PlayAlarmSound(const std::string& soundfile)
{
    form_.PlayAlarmSound(form_.ResolveSoundFile(QString::fromStdString(soundfile)));
}

void WindowActions::LaunchReminder(const std::string& parameters)
{
    form_.LaunchReminder(QString::fromStdString(parameters));
}

void WindowActions::LaunchReminderOnceWritten(const std::string& parameters)
{
    // In the queue of waiting writes, it comes right after them: a later countdown's values, which
    // would queue behind it, are not yet there to be shown instead.
    form_.PendingStoreWrites.Write(std::string(keys::Single), [&form = form_, parameters] {
        form.LaunchReminder(QString::fromStdString(parameters));
    });
}

void WindowActions::RefreshTaskView(const std::string& title)
{
    form_.RzPanelMulti->RefreshTaskView(QString::fromStdString(title));
}

void WindowActions::ReportUnreadable(const std::string& title, const std::exception& error)
{
    form_.ReportFault(form_.Text(txTaskDisabled).arg(QString::fromStdString(title), form_.FaultText(error)));
}

void WindowActions::ReportUnsaved(const StoreWriteError& refusal)
{
    form_.ReportUnsaved(form_.FaultText(refusal));
}

}  // namespace horalux
