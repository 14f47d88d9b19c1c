#include "Dispatch.h"

#include "NextExec.h"

#include "RegistryStore.h"
#include "ReminderParameters.h"
#include "StoreError.h"
#include "StoreKeys.h"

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

bool SameTitle(std::string_view a, std::string_view b)
{
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return fold(x) == fold(y);
           });
}

bool IsTrue(RegistryStore& store, std::string_view name)
{
    return store.ValueExists(name) && store.ReadBool(name);
}

bool IsOneTime(RegistryStore& task)
{
    return task.ReadInteger(TaskRecord::Type) == 0;
}

// The next run after firing or passing over: 0 for a one-time task, else the next of its kind.
TDateTime NextRunAfter(bool oneTime, const std::string& title, TDateTime now)
{
    return oneTime ? 0 : CalcNextExec(title, now);
}

// Whether a pending change still applies: nobody else has written the task's "NextExec" since.
bool StillPending(const PendingSchedules::Change& change)
{
    try {
        RegistryStore task;
        if (!task.OpenKeyReadOnly(keys::TaskKey(change.title)) || !task.ValueExists(TaskRecord::NextExec))
            return false;
        const TDateTime next = task.ReadDateTime(TaskRecord::NextExec);
        return next == change.dueWas || next == change.nextExec;
    } catch (const StoreError&) {
        return false;  // broken meanwhile: the scan meets it and reports it
    }
}

// Writes a schedule change, or leaves it pending when the store refuses it. Returns why it was
// refused, or nothing when it was written.
std::optional<std::string> SaveOrHold(const PendingSchedules::Change& change, const Moment& now,
                                      PendingSchedules& pending)
{
    try {
        SaveSchedule(change);
        return std::nullopt;
    } catch (const StoreWriteError& e) {
        pending.Add(change, now);
        return e.what();
    }
}

void PassOver(const std::string& title, TDateTime dueWas, const Moment& now, DispatchActions& actions,
              PendingSchedules& pending)
{
    RegistryStore task;
    if (!task.OpenKeyReadOnly(keys::TaskKey(title)))
        return;
    const bool oneTime = IsOneTime(task);
    const bool remove = oneTime && IsTrue(task, TaskRecord::SingleDelete);
    task.CloseKey();
    const PendingSchedules::Change change{title, dueWas, NextRunAfter(oneTime, title, now.local), 0, remove};
    if (const auto refusal = SaveOrHold(change, now, pending))
        actions.ReportUnsaved(title, *refusal);
    actions.RefreshTaskView(title);
}

// Takes a task whose values cannot be read out of the schedule, so the tick does not meet it again.
void Unschedule(const std::string& title, TDateTime dueWas, const Moment& now, PendingSchedules& pending)
{
    SaveOrHold({title, dueWas, 0, 0, false}, now, pending);
}

}  // namespace

bool PendingSchedules::Holds(const std::string& title) const
{
    return std::any_of(changes_.begin(), changes_.end(),
                       [&](const Change& change) { return SameTitle(change.title, title); });
}

void PendingSchedules::Add(Change change, const Moment& now)
{
    if (changes_.empty())
        retryAt_ = LocalAt(now.real + RetrySeconds * 1000);
    changes_.push_back(std::move(change));
}

void PendingSchedules::Retry(const Moment& now)
{
    if (changes_.empty() || now.local < retryAt_)
        return;
    std::vector<Change> refused;
    for (Change& change : changes_) {
        if (!StillPending(change))
            continue;
        try {
            SaveSchedule(change);
        } catch (const StoreWriteError&) {
            refused.push_back(std::move(change));
        }
    }
    changes_ = std::move(refused);
    retryAt_ = LocalAt(now.real + RetrySeconds * 1000);
}

void SaveSchedule(const PendingSchedules::Change& change)
{
    RegistryStore task;
    if (!task.OpenKey(keys::TaskKey(change.title), false))
        return;  // deleted meanwhile
    task.WriteDateTime(TaskRecord::NextExec, change.nextExec);
    if (change.lastExec != 0)
        task.WriteDateTime(TaskRecord::LastExec, change.lastExec);
    task.CloseKey();
    if (change.deleteKey)
        task.DeleteKey(keys::TaskKey(change.title));
}

EarliestResult FindEarliestNextExec(const PendingSchedules& pending)
{
    EarliestResult result;
    const auto consider = [&](TDateTime moment) {
        if (moment > 0 && (result.earliest == 0 || moment < result.earliest))
            result.earliest = moment;
    };
    consider(pending.RetryAt());
    RegistryStore store;
    if (!store.OpenKeyReadOnly(keys::Tasks))
        return result;
    for (const SubkeyValue& task : store.GetSubkeyValues(TaskRecord::NextExec)) {
        if (!task.value || pending.Holds(task.subkey))
            continue;
        try {
            consider(RegistryStore::DateTimeOf(*task.value, keys::TaskKey(task.subkey)));
        } catch (const StoreError& e) {
            result.faults.push_back({task.subkey, e.what()});
        }
    }
    return result;
}

void ExecuteTask(const std::string& title, TDateTime dueWas, const Moment& now, DispatchActions& actions,
                 PendingSchedules& pending)
{
    RegistryStore task;
    if (!task.OpenKeyReadOnly(keys::TaskKey(title)))
        return;
    const bool oneTime = IsOneTime(task);
    const bool remove = oneTime && IsTrue(task, TaskRecord::SingleDelete);
    const bool visual = IsTrue(task, TaskRecord::Visual);
    std::optional<std::string> soundfile;
    if (IsTrue(task, TaskRecord::Acustic) && task.ValueExists(TaskRecord::Soundfile))
        soundfile = task.ReadString(TaskRecord::Soundfile);
    task.CloseKey();

    // Written before anything sounds: a reminder whose next run cannot be saved must not go off
    // again at the next tick, and the reminder program finds the task as it now stands.
    const PendingSchedules::Change change{title, dueWas, NextRunAfter(oneTime, title, now.local), now.local,
                                          remove && !visual};
    const auto refusal = SaveOrHold(change, now, pending);
    if (soundfile)
        actions.PlayAlarmSound(*soundfile);
    if (visual)
        actions.LaunchReminder(TaskReminderParameters(title));
    if (refusal)
        actions.ReportUnsaved(title, *refusal);
    actions.RefreshTaskView(title);
}

void ScanDueTasks(const Moment& now, DispatchActions& actions, PendingSchedules& pending)
{
    pending.Retry(now);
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
        if (!entry.value || pending.Holds(title))
            continue;
        TDateTime due = 0;
        try {
            due = RegistryStore::DateTimeOf(*entry.value, keys::TaskKey(title));
            if (due <= 0 || due > now.local)
                continue;
            RegistryStore task;
            if (!task.OpenKeyReadOnly(keys::TaskKey(title)))
                continue;  // deleted meanwhile
            const bool hasNext = task.ValueExists(TaskRecord::NextExec);
            due = hasNext ? task.ReadDateTime(TaskRecord::NextExec) : 0;
            const bool fetch = IsTrue(task, TaskRecord::Fetch);
            task.CloseKey();
            switch (DecideDue(hasNext, due, fetch, now)) {
            case DueAction::NotDue: break;
            case DueAction::Fire: ExecuteTask(title, due, now, actions, pending); break;
            case DueAction::PassOver: PassOver(title, due, now, actions, pending); break;
            }
        } catch (const std::exception& e) {
            Unschedule(title, due, now, pending);
            actions.ReportUnreadable(title, e.what());
            actions.RefreshTaskView(title);
        }
    }
}

}  // namespace horalux
