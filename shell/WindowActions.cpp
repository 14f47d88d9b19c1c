#include "WindowActions.h"

#include "PageServices.h"
#include "RunTimeTexts.h"
#include "SharedSound.h"
#include "StoreKeys.h"
#include "TaskScheduler.h"

namespace horalux {

void WindowActions::PlayAlarmSound(const std::string& soundfile)
{
    sound_.PlayAlarmSound(sound_.ResolveSoundFile(QString::fromStdString(soundfile)));
}

void WindowActions::LaunchReminder(const std::string& parameters)
{
    view_.LaunchReminder(QString::fromStdString(parameters));
}

void WindowActions::LaunchReminderOnceWritten(const std::string& parameters)
{
    // In the queue of waiting writes, it comes right after them: a later countdown's values, which
    // would queue behind it, are not yet there to be shown instead.
    scheduler_.PendingStoreWrites.Write(std::string(keys::Single), [&view = view_, parameters] {
        view.LaunchReminder(QString::fromStdString(parameters));
    });
}

void WindowActions::RefreshTaskView(const std::string& title)
{
    view_.RefreshTaskView(QString::fromStdString(title));
}

void WindowActions::ReportUnreadable(const std::string& title, const std::exception& error)
{
    scheduler_.ReportFault(texts_.Text(txTaskDisabled).arg(QString::fromStdString(title), texts_.FaultText(error)));
}

void WindowActions::ReportUnsaved(const StoreWriteError& refusal)
{
    scheduler_.ReportUnsaved(texts_.FaultText(refusal));
}

}  // namespace horalux
