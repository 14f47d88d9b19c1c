#pragma once

#include "DateTime.h"
#include "WallClock.h"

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

// Whole real seconds since the wall clock last showed `nextExec`, each moment taken to the whole
// millisecond first. A moment the clock jumped over is late from the jump on, not from the hour
// it names.
std::int64_t LatenessSeconds(TDateTime nextExec, const Moment& now);

// The catch-up rule: less than two seconds late always fires; later fires once when the task
// may be caught up ("Fetch"), and is passed over otherwise. A task is due once the wall clock has
// reached its moment.
DueAction DecideDue(bool hasNextExec, TDateTime nextExec, bool fetch, const Moment& now);

// Schedule changes that the store refused: what firing or passing over a task was to write. Until
// they are written the task stays out of the schedule, so a refusing store costs one report and
// one alarm, not one a second. They are tried again every RetrySeconds, in the task tick.
class PendingSchedules {
public:
    static constexpr int RetrySeconds = 10;

    struct Change {
        std::string title;
        TDateTime dueWas = 0;     // the "NextExec" the change replaces
        TDateTime nextExec = 0;   // its new "NextExec"
        TDateTime lastExec = 0;   // its new "LastExec"; 0 leaves it as it is
        bool deleteKey = false;   // a finished one-time task that goes
    };

    bool Holds(const std::string& title) const;
    bool Empty() const { return changes_.empty(); }
    // The wall-clock moment of the next attempt; 0 when nothing waits.
    TDateTime RetryAt() const { return changes_.empty() ? 0 : retryAt_; }

    void Add(Change change, const Moment& now);
    // Writes what the store takes now. A task that someone else has rescheduled, deleted or
    // re-created meanwhile keeps what they wrote. What is still refused waits for the next attempt.
    void Retry(const Moment& now);

private:
    std::vector<Change> changes_;
    TDateTime retryAt_ = 0;
};

// Writes one schedule change; throws StoreWriteError when the store refuses it.
void SaveSchedule(const PendingSchedules::Change& change);

struct TaskFault {
    std::string title;
    std::string message;
};

struct EarliestResult {
    TDateTime earliest = 0;         // the earliest moment to look again; 0 = nothing scheduled
    std::vector<TaskFault> faults;  // tasks whose "NextExec" could not be read; they are left out
};

// The earliest "NextExec" over all tasks of the store, in one pass over the task keys, and the
// next attempt of the pending changes. A task with a broken "NextExec" does not stop the search:
// it is left out and reported. A task with a pending change is left out until it is written.
EarliestResult FindEarliestNextExec(const PendingSchedules& pending = {});

// What firing a task does beyond the store: the window's part of it.
class DispatchActions {
public:
    virtual ~DispatchActions() = default;
    // The stored "Soundfile" value of a task whose alarm sound is on.
    virtual void PlayAlarmSound(const std::string& soundfile) = 0;
    // "/task=" and the quoted title, or "/single".
    virtual void LaunchReminder(const std::string& parameters) = 0;
    // The task's row changed, or its key is gone.
    virtual void RefreshTaskView(const std::string& title) = 0;
    // The task's own values cannot be read; it has been taken out of the schedule.
    virtual void ReportUnreadable(const std::string& title, const std::string& message) = 0;
    // The store refused the task's next run; its reminder went off, the write is tried again.
    virtual void ReportUnsaved(const std::string& title, const std::string& message) = 0;
};

// Fires one task that was due at `dueWas`: its next run ("NextExec", 0 for a one-time task) and
// "LastExec" = now are written first, then its sound and reminder window go off as stored. A
// finished one-time task marked for deletion loses its key at once unless a reminder window was
// started, which deletes it when it closes. A store that refuses the write does not silence the
// alarm: the change waits in `pending` and is reported once. A task whose values cannot be read
// fires nothing; the StoreError passes to the caller.
void ExecuteTask(const std::string& title, TDateTime dueWas, const Moment& now, DispatchActions& actions,
                 PendingSchedules& pending);

// First writes what is pending, then handles every task that is due at `now`, in the store's
// order: fires it, or passes over a missed one that may not be caught up (next run without sound
// or window). A task whose values cannot be read is reported and taken out of the schedule
// ("NextExec" 0), so it neither stops the others nor fires again every second; its key and values
// stay for the user to mend.
void ScanDueTasks(const Moment& now, DispatchActions& actions, PendingSchedules& pending);

}  // namespace horalux
