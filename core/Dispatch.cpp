#include "core/Dispatch.h"

#include "core/NextExec.h"

#include "core/CaseFold.h"
#include "core/RegistryStore.h"
#include "core/ReminderParameters.h"
#include "core/StoreError.h"
#include "core/StoreKeys.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace horalux {

std::int64_t LatenessSeconds(TDateTime nextExec, const Moment& now)
{
    return std::llabs(now.real - RealAtOrBefore(nextExec, now.real)) / 1000;
}

DueAction DecideDue(bool hasNextExec, TDateTime nextExec, bool fetch, const Moment& now)
{
    if (!hasNextExec || nextExec <= 0 || nextExec > now.local)
        return DueAction::NotDue;
    if (LatenessSeconds(nextExec, now) < 2 || fetch)
        return DueAction::Fire;
    return DueAction::PassOver;
}

namespace {

// Titles compare as the store compares key names: without regard to letter case.
std::string Folded(std::string_view title)
{
    return FoldCase(title);
}

bool IsOneTime(const TaskRecord& task)
{
    return task.type.Required() == 0;
}

// The next run after firing or passing over: 0 for a one-time task, else the next of its kind.
TDateTime NextRunAfter(bool oneTime, const std::string& title, TDateTime now)
{
    return oneTime ? 0 : CalcNextExec(title, now);
}

// Whether a change still applies: nobody else has written the task's "NextExec" since.
bool StillOurs(const ScheduleChange& change)
{
    try {
        const std::optional<TaskRecord> task = TaskRecord::Read(change.title);
        const std::optional<TDateTime> next = task ? task->nextExec.IfReadable() : std::nullopt;
        return next && (*next == change.dueWas || *next == change.nextExec);
    } catch (const StoreError&) {
        return false;  // broken meanwhile: the scan meets it and leaves it out
    }
}

// Writes a schedule change now or, when the store refuses, later; a refusal is told once.
void Schedule(const ScheduleChange& change, PendingWrites& pending, DispatchActions& actions)
{
    if (const auto refusal = pending.Write(change.title, [change] { SaveSchedule(change); }))
        actions.ReportUnsaved(*refusal);
}

void PassOver(const std::string& title, TDateTime dueWas, const Moment& now, DispatchActions& actions,
              PendingWrites& pending)
{
    const std::optional<TaskRecord> task = TaskRecord::Read(title);
    if (!task)
        return;
    const bool oneTime = IsOneTime(*task);
    const bool remove = oneTime && task->singleDelete.Or(false);
    Schedule({title, dueWas, NextRunAfter(oneTime, title, now.local), 0, remove}, pending, actions);
    actions.RefreshTaskView(title);
}

}  // namespace

std::optional<StoreWriteError> PendingWrites::Write(std::string tag, std::function<void()> write)
{
    if (writes_.empty()) {
        try {
            write();
            return std::nullopt;
        } catch (const StoreWriteError& e) {
            writes_.push_back({std::move(tag), std::move(write)});
            return e;
        }
    }
    writes_.push_back({std::move(tag), std::move(write)});
    return std::nullopt;
}

bool PendingWrites::Retry()
{
    while (!writes_.empty()) {
        try {
            writes_.front().write();
        } catch (const StoreWriteError&) {
            return false;
        } catch (const StoreError&) {
            // A key that broke meanwhile: nothing of this write can land, the rest still may.
        }
        writes_.pop_front();
    }
    return true;
}

bool PendingWrites::Holds(std::string_view tag) const
{
    const std::string folded = Folded(tag);
    return std::any_of(writes_.begin(), writes_.end(), [&](const Entry& entry) { return Folded(entry.tag) == folded; });
}

std::vector<std::string> PendingWrites::Tags() const
{
    std::vector<std::string> tags;
    for (const Entry& entry : writes_)
        tags.push_back(entry.tag);
    return tags;
}

bool LeftOutTasks::LeaveOut(std::string_view title)
{
    return folded_.insert(Folded(title)).second;
}

bool LeftOutTasks::Holds(std::string_view title) const
{
    return folded_.contains(Folded(title));
}

void LeftOutTasks::Readmit(std::string_view title)
{
    folded_.erase(Folded(title));
}

void SaveSchedule(const ScheduleChange& change)
{
    // One transaction: a kill between the two moments, or another program's write between the
    // check and them, never leaves the task half old and half new.
    RegistryStore::WriteAtomically([&] {
        if (!StillOurs(change))
            return;
        TaskRecord task;
        task.nextExec = change.nextExec;
        if (change.lastExec != 0)
            task.lastExec = change.lastExec;
        if (!task.Write(change.title, TaskRecord::IfMissing::Nothing))
            return;  // deleted meanwhile
        if (change.deleteKey)
            TaskRecord::Delete(change.title);
    });
}

EarliestResult FindEarliestNextExec(const PendingWrites& pending, const LeftOutTasks& leftOut)
{
    EarliestResult result;
    const auto consider = [&](TDateTime moment) {
        if (moment > 0 && (result.earliest == 0 || moment < result.earliest))
            result.earliest = moment;
    };
    RegistryStore store;
    if (!store.OpenKeyReadOnly(keys::Tasks))
        return result;
    for (const SubkeyValue& task : store.GetSubkeyValues(TaskRecord::NextExec)) {
        if (!task.value || pending.Holds(task.subkey) || leftOut.Holds(task.subkey))
            continue;
        try {
            consider(RegistryStore::DateTimeOf(*task.value, keys::TaskKey(task.subkey)));
        } catch (const StoreError& e) {
            result.faults.push_back({task.subkey, e});
        }
    }
    return result;
}

void ExecuteTask(const std::string& title, TDateTime dueWas, const Moment& now, DispatchActions& actions,
                 PendingWrites& pending)
{
    const std::optional<TaskRecord> task = TaskRecord::Read(title);
    if (!task)
        return;
    const bool oneTime = IsOneTime(*task);
    const bool remove = oneTime && task->singleDelete.Or(false);
    const bool visual = task->visual.Or(false);
    std::optional<std::string> soundfile;
    if (task->acustic.Or(false))
        soundfile = task->soundfile.Optional();

    // Written before anything sounds: a reminder whose next run cannot be saved must not go off
    // again at the next tick, and the reminder program finds the task as it now stands.
    Schedule({title, dueWas, NextRunAfter(oneTime, title, now.local), now.local, remove && !visual}, pending,
             actions);
    if (soundfile)
        actions.PlayAlarmSound(*soundfile);
    actions.RefreshTaskView(title);
    // Last, as a title the reminder window cannot be handed throws: the alarm has sounded and the
    // task has moved on all the same.
    if (visual)
        actions.LaunchReminder(TaskReminderParameters(title));
}

void ScanDueTasks(const Moment& now, DispatchActions& actions, PendingWrites& pending, LeftOutTasks& leftOut)
{
    // One pass finds the due tasks; each is then read again on its own, as firing one task can
    // take a moment and another process may have snoozed or deleted the next one meanwhile.
    std::vector<SubkeyValue> tasks;
    {
        RegistryStore store;
        if (!store.OpenKeyReadOnly(keys::Tasks))
            return;
        tasks = store.GetSubkeyValues(TaskRecord::NextExec);
    }
    for (const SubkeyValue& entry : tasks) {
        const std::string& title = entry.subkey;
        if (!entry.value || pending.Holds(title) || leftOut.Holds(title))
            continue;
        try {
            TDateTime due = RegistryStore::DateTimeOf(*entry.value, keys::TaskKey(title));
            if (due <= 0 || due > now.local)
                continue;
            const std::optional<TaskRecord> task = TaskRecord::Read(title);
            if (!task)
                continue;  // deleted meanwhile
            const std::optional<TDateTime> next = task->nextExec.Optional();
            due = next.value_or(0);
            const bool fetch = task->fetch.Or(false);
            switch (DecideDue(next.has_value(), due, fetch, now)) {
            case DueAction::NotDue: break;
            case DueAction::Fire: ExecuteTask(title, due, now, actions, pending); break;
            case DueAction::PassOver: PassOver(title, due, now, actions, pending); break;
            }
        } catch (const std::exception& e) {
            // Not taken out by a write: the store may refuse that too (a key name it cannot hold).
            if (leftOut.LeaveOut(title))
                actions.ReportUnreadable(title, e);
        }
    }
}

}  // namespace horalux
