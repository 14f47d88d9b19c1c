#include "WindowActions.h"

#include "PanelMulti.h"
#include "RunTimeTexts.h"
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

void WindowActions::RefreshTaskView(const std::string& title)
{
    form_.RzPanelMulti->RefreshTaskView(QString::fromStdString(title));
}

void WindowActions::ReportUnreadable(const std::string& title, const std::string& message)
{
    form_.ReportFault(form_.Text(txTaskDisabled)
                          .arg(QString::fromStdString(title), QString::fromStdString(message)));
}

void WindowActions::ReportUnsaved(const std::string& message)
{
    form_.ReportUnsaved(QString::fromStdString(message));
}

}  // namespace horalux
