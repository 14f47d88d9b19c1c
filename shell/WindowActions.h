#pragma once

#include "Dispatch.h"

#include <QString>

namespace horalux {

class TSharedSound;
class TTaskScheduler;
class TTexts;

// What a firing asks of the window beyond the sound: the reminder window beside it, and the row
// of the task that fired.
class TFiringView {
public:
    virtual ~TFiringView() = default;

    virtual void LaunchReminder(const QString& parameters) = 0;
    // With an empty title every row.
    virtual void RefreshTaskView(const QString& title) = 0;
};

// The scheduler's side of firing a task or the countdown: sounds, reminder windows, the list and
// the reports.
class WindowActions : public DispatchActions {
public:
    WindowActions(TTaskScheduler& scheduler, const TTexts& texts, TSharedSound& sound, TFiringView& view)
        : scheduler_(scheduler), texts_(texts), sound_(sound), view_(view)
    {
    }

    void PlayAlarmSound(const std::string& soundfile) override;
    void LaunchReminder(const std::string& parameters) override;
    void LaunchReminderOnceWritten(const std::string& parameters) override;
    void RefreshTaskView(const std::string& title) override;
    void ReportUnreadable(const std::string& title, const std::exception& error) override;
    void ReportUnsaved(const StoreWriteError& refusal) override;

private:
    TTaskScheduler& scheduler_;
    const TTexts& texts_;
    TSharedSound& sound_;
    TFiringView& view_;
};

}  // namespace horalux
