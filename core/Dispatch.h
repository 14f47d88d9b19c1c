#pragma once

#include "DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace horalux {

// What the task tick does with one task.
enum class DueAction {
    NotDue,    // no "NextExec", 0, or still ahead
    Fire,      // on time, or late and to be caught up
    PassOver,  // missed by two seconds or more and not to be caught up
};

// Whole seconds between the two moments, each taken to the whole millisecond first.
std::int64_t LatenessSeconds(TDateTime nextExec, TDateTime now);

// The catch-up rule: less than two seconds late always fires; later fires once when the task
// may be caught up ("Fetch"), and is passed over otherwise.
DueAction DecideDue(bool hasNextExec, TDateTime nextExec, bool fetch, TDateTime now);

struct TaskFault {
    std::string title;
    std::string message;
};

struct EarliestResult {
    TDateTime earliest = 0;         // the earliest "NextExec" greater than 0; 0 = nothing scheduled
    std::vector<TaskFault> faults;  // tasks whose "NextExec" could not be read; they are left out
};

// The earliest "NextExec" over all tasks of the store, in one pass over the task keys. A task
// with a broken "NextExec" does not stop the search: it is left out and reported.
EarliestResult FindEarliestNextExec();

// What firing a task does beyond the store: the window's part of it.
class DispatchActions {
public:
    virtual ~DispatchActions() = default;
    // The stored "Soundfile" value of a task whose alarm sound is on.
    virtual void PlayAlarmSound(const std::string& soundfile) = 0;
    // "/task=" and the quoted title.
    virtual void LaunchReminder(const std::string& parameters) = 0;
    // The task's row changed, or its key is gone.
    virtual void RefreshTaskView(const std::string& title) = 0;
    // A task could not be handled; it has been taken out of the schedule.
    virtual void ReportFault(const std::string& title, const std::string& message) = 0;
};

// Fires one task: its sound and reminder window as stored, its next run ("NextExec", 0 for a
// one-time task) and "LastExec" = now. A finished one-time task marked for deletion loses its
// key at once unless a reminder window was started, which deletes it when it closes. The next
// run is worked out before anything sounds, so a task that cannot be read fires nothing.
void ExecuteTask(const std::string& title, TDateTime now, DispatchActions& actions);

// Handles every task that is due at `now`, in the store's order: fires it, or passes over a
// missed one that may not be caught up (next run without sound or window). A task that cannot
// be handled is reported and taken out of the schedule ("NextExec" 0), so it neither stops the
// others nor fires again every second; its key and values stay for the user to mend.
void ScanDueTasks(TDateTime now, DispatchActions& actions);

}  // namespace horalux
