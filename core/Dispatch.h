#pragma once

#include "core/DateTime.h"
#include "core/StoreError.h"
#include "core/WallClock.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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

// Writes that the store refused (another process held its write lock, the disk was full), kept
// in the order they were made and written again later, so that nothing is lost once the store
// takes writes again. While writes wait, later ones queue behind them, so that they land in order.
// Each write carries a tag (a task's title), by which the schedule leaves a task alone until its
// change is written: a refusing store costs one alarm and one report, not one a second.
class PendingWrites {
public:
    // How often the owner should call Retry while writes wait.
    static constexpr int RetrySeconds = 5;

    // Runs `write` now, or queues it behind the writes that wait. Returns the store's refusal
    // when this write starts a wait; nothing when it was written, or queued behind others
    // (whose refusal has been told already).
    std::optional<StoreWriteError> Write(std::string tag, std::function<void()> write);
    // Writes what waits, in order, until the store refuses one. True when nothing waits any more.
    bool Retry();

    bool Holds(std::string_view tag) const;
    bool Empty() const { return writes_.empty(); }
    // The tags of the writes that wait, in order.
    std::vector<std::string> Tags() const;

private:
    struct Entry {
        std::string tag;
        std::function<void()> write;
    };
    std::deque<Entry> writes_;
};

// Tasks that cannot be fired in this run: a value that cannot be read, a title the reminder window
// cannot be handed, a key the store cannot open. Each is reported once and left out of the
// schedule, so one broken task costs one message, not one every second. Nothing is written for
// it: what the store may not even take stays as it is for the user to mend, and a task the user
// saves again comes back.
class LeftOutTasks {
public:
    // True when the task was not left out before, and so is still to be reported.
    bool LeaveOut(std::string_view title);
    bool Holds(std::string_view title) const;
    void Readmit(std::string_view title);

private:
    std::set<std::string> folded_;
};

// What firing or passing over a task writes.
struct ScheduleChange {
    std::string title;
    TDateTime dueWas = 0;    // the "NextExec" the change replaces
    TDateTime nextExec = 0;  // its new "NextExec"
    TDateTime lastExec = 0;  // its new "LastExec"; 0 leaves it as it is
    bool deleteKey = false;  // a finished one-time task that goes
};

// Writes one schedule change, unless someone else has rescheduled, deleted or re-created the task
// since (its "NextExec" is neither `dueWas` nor `nextExec`): what they wrote wins. Throws
// StoreWriteError when the store refuses it.
void SaveSchedule(const ScheduleChange& change);

struct TaskFault {
    std::string title;
    StoreError error;
};

struct EarliestResult {
    TDateTime earliest = 0;         // the earliest moment to look again; 0 = nothing scheduled
    std::vector<TaskFault> faults;  // tasks whose "NextExec" could not be read and are not left out yet
};

// The earliest "NextExec" over all tasks of the store, in one pass over the task keys. A task with
// a broken "NextExec" does not stop the search: it is skipped and named among the faults, for the
// caller to leave out. A task with a pending write is skipped until it is written, a task left out
// for the whole run.
EarliestResult FindEarliestNextExec(const PendingWrites& pending = {}, const LeftOutTasks& leftOut = {});

// What firing a task does beyond the store: the window's part of it.
class DispatchActions {
public:
    virtual ~DispatchActions() = default;
    // The stored "Soundfile" value of a task whose alarm sound is on.
    virtual void PlayAlarmSound(const std::string& soundfile) = 0;
    // "/task=" and the quoted title, or "/single".
    virtual void LaunchReminder(const std::string& parameters) = 0;
    // The same once the writes that wait now are written, queued as a write of key Single: the
    // reminder program reads the countdown's text from the store.
    virtual void LaunchReminderOnceWritten(const std::string& parameters) = 0;
    // The task's row changed, or its key is gone.
    virtual void RefreshTaskView(const std::string& title) = 0;
    // The task cannot be fired; it has been left out of the schedule for this run.
    virtual void ReportUnreadable(const std::string& title, const std::exception& error) = 0;
    // The store refuses writes; what could not be written waits and is tried again.
    virtual void ReportUnsaved(const StoreWriteError& refusal) = 0;
};

// Fires one task that was due at `dueWas`: its next run ("NextExec", 0 for a one-time task) and
// "LastExec" = now are written first, then its sound and reminder window go off as stored. A
// finished one-time task marked for deletion loses its key at once unless a reminder window was
// started, which deletes it when it closes. A store that refuses the write does not silence the
// alarm: the change waits in `pending`. A task whose values cannot be read fires nothing; the
// StoreError passes to the caller.
void ExecuteTask(const std::string& title, TDateTime dueWas, const Moment& now, DispatchActions& actions,
                 PendingWrites& pending);

// Handles every task that is due at `now`, in the store's order: fires it, or passes over a missed
// one that may not be caught up (next run without sound or window). A task that cannot be fired,
// for whatever reason, is reported once and left out, so it neither stops the others nor fails
// again every second. What went off before the failure stays done: a task whose title the reminder
// window cannot be handed still sounds its alarm and moves to its next run, without a window.
void ScanDueTasks(const Moment& now, DispatchActions& actions, PendingWrites& pending, LeftOutTasks& leftOut);

}  // namespace horalux
