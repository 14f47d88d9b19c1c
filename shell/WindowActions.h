#pragma once

#include "Dispatch.h"

namespace horalux {

class TFormMain;

// The window's side of firing a task or the countdown: sounds, reminder windows, the list and
// the reports.
class WindowActions : public DispatchActions {
public:
    explicit WindowActions(TFormMain& form) : form_(form) {}

    void PlayAlarmSound(const std::string& soundfile) override;
    void LaunchReminder(const std::string& parameters) override;
    void LaunchReminderOnceWritten(const std::string& parameters) override;
    void RefreshTaskView(const std::string& title) override;
    void ReportUnreadable(const std::string& title, const std::exception& error) override;
    void ReportUnsaved(const StoreWriteError& refusal) override;

private:
    TFormMain& form_;
};

}  // namespace horalux
