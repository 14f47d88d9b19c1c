#include "core/TaskTimes.h"

#include "core/RegistryStore.h"
#include "core/StoreKeys.h"

#include <unordered_map>

namespace horalux {

namespace {

// What the list shows of a moment: nothing when it is missing or broken, as a task's record gives
// it (RecordValue::IfReadable).
std::optional<TDateTime> DateTimeOrNothing(const std::optional<StoreValue>& value, std::string_view key,
                                           std::string_view name)
{
    return RecordValueOf<TDateTime>(value ? &*value : nullptr, key, name).IfReadable();
}

}  // namespace

std::vector<TaskTimes> ReadAllTaskTimes()
{
    std::vector<TaskTimes> tasks;
    RegistryStore store;
    if (!store.OpenKeyReadOnly(keys::Tasks))
        return tasks;
    // Two queries over all keys instead of one key at a time: thousands of tasks list at once.
    std::unordered_map<std::string, std::optional<StoreValue>> lastValues;
    for (SubkeyValue& last : store.GetSubkeyValues(TaskRecord::LastExec))
        lastValues.emplace(last.subkey, std::move(last.value));
    for (const SubkeyValue& next : store.GetSubkeyValues(TaskRecord::NextExec)) {
        const std::string key = keys::TaskKey(next.subkey);
        TaskTimes times{next.subkey, DateTimeOrNothing(next.value, key, TaskRecord::NextExec).value_or(0),
                        std::nullopt};
        if (const auto last = lastValues.find(next.subkey); last != lastValues.end())
            times.lastExec = DateTimeOrNothing(last->second, key, TaskRecord::LastExec);
        tasks.push_back(std::move(times));
    }
    return tasks;
}

std::optional<TaskTimes> ReadTaskTimes(std::string_view title)
{
    const std::optional<TaskRecord> task = TaskRecord::Read(title);
    if (!task)
        return std::nullopt;
    return TaskTimes{std::string(title), task->nextExec.IfReadable().value_or(0), task->lastExec.IfReadable()};
}

}  // namespace horalux
