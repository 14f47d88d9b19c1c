#include "Dispatch.h"

#include "NextExec.h"

#include "RegistryStore.h"
#include "StoreError.h"
#include "StoreKeys.h"

#include <cmath>
#include <cstdlib>

namespace horalux {

std::int64_t LatenessSeconds(TDateTime nextExec, TDateTime now)
{
    const std::int64_t nextMs = std::llround(nextExec * MSecsPerDay);
    const std::int64_t nowMs = std::llround(now * MSecsPerDay);
    return std::llabs(nowMs - nextMs) / 1000;
}

DueAction DecideDue(bool hasNextExec, TDateTime nextExec, bool fetch, TDateTime now)
{
    if (!hasNextExec || nextExec <= 0 || nextExec > now)
        return DueAction::NotDue;
    if (LatenessSeconds(nextExec, now) < 2 || fetch)
        return DueAction::Fire;
    return DueAction::PassOver;
}

EarliestResult FindEarliestNextExec()
{
    EarliestResult result;
    RegistryStore store;
    if (!store.OpenKeyReadOnly(keys::Tasks))
        return result;
    for (const SubkeyValue& task : store.GetSubkeyValues(TaskRecord::NextExec)) {
        if (!task.value)
            continue;
        try {
            const TDateTime next = RegistryStore::DateTimeOf(*task.value, keys::TaskKey(task.subkey));
            if (next > 0 && (result.earliest == 0 || next < result.earliest))
                result.earliest = next;
        } catch (const StoreError& e) {
            result.faults.push_back({task.subkey, e.what()});
        }
    }
    return result;
}

namespace {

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

void PassOver(const std::string& title, TDateTime now, DispatchActions& actions)
{
    RegistryStore task;
    if (!task.OpenKey(keys::TaskKey(title), false))
        return;
    const bool oneTime = IsOneTime(task);
    const bool remove = oneTime && IsTrue(task, TaskRecord::SingleDelete);
    task.WriteDateTime(TaskRecord::NextExec, NextRunAfter(oneTime, title, now));
    task.CloseKey();
    if (remove)
        task.DeleteKey(keys::TaskKey(title));
    actions.RefreshTaskView(title);
}

// Takes a task that could not be handled out of the schedule, so the tick does not meet it again.
void Unschedule(const std::string& title)
{
    try {
        RegistryStore task;
        if (task.OpenKey(keys::TaskKey(title), false))
            task.WriteDateTime(TaskRecord::NextExec, 0);
    } catch (const StoreError&) {
        // The store refuses writes altogether; the report already tells the user.
    }
}

}  // namespace

void ExecuteTask(const std::string& title, TDateTime now, DispatchActions& actions)
{
    RegistryStore task;
    if (!task.OpenKey(keys::TaskKey(title), false))
        return;
    const bool oneTime = IsOneTime(task);
    const TDateTime next = NextRunAfter(oneTime, title, now);
    const bool remove = oneTime && IsTrue(task, TaskRecord::SingleDelete);
    const bool visual = IsTrue(task, TaskRecord::Visual);

    if (IsTrue(task, TaskRecord::Acustic) && task.ValueExists(TaskRecord::Soundfile))
        actions.PlayAlarmSound(task.ReadString(TaskRecord::Soundfile));
    if (visual)
        actions.LaunchReminder("/task=\"" + title + "\"");
    task.WriteDateTime(TaskRecord::NextExec, next);
    task.WriteDateTime(TaskRecord::LastExec, now);
    task.CloseKey();
    if (remove && !visual)
        task.DeleteKey(keys::TaskKey(title));
    actions.RefreshTaskView(title);
}

void ScanDueTasks(TDateTime now, DispatchActions& actions)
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
        if (!entry.value)
            continue;
        const std::string& title = entry.subkey;
        try {
            const TDateTime listed = RegistryStore::DateTimeOf(*entry.value, keys::TaskKey(title));
            if (listed <= 0 || listed > now)
                continue;
            RegistryStore task;
            if (!task.OpenKeyReadOnly(keys::TaskKey(title)))
                continue;  // deleted meanwhile
            const bool hasNext = task.ValueExists(TaskRecord::NextExec);
            const TDateTime next = hasNext ? task.ReadDateTime(TaskRecord::NextExec) : 0;
            const bool fetch = IsTrue(task, TaskRecord::Fetch);
            task.CloseKey();
            switch (DecideDue(hasNext, next, fetch, now)) {
            case DueAction::NotDue: break;
            case DueAction::Fire: ExecuteTask(title, now, actions); break;
            case DueAction::PassOver: PassOver(title, now, actions); break;
            }
        } catch (const std::exception& e) {
            Unschedule(title);
            actions.ReportFault(title, e.what());
            actions.RefreshTaskView(title);
        }
    }
}

}  // namespace horalux
