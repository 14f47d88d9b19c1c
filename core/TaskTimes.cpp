#include "TaskTimes.h"

#include "RegistryStore.h"
#include "StoreError.h"
#include "StoreKeys.h"

#include <unordered_map>

namespace horalux {

namespace {

std::optional<TDateTime> DateTimeOrNothing(const std::optional<StoreValue>& value, std::string_view key)
{
    if (!value)
        return std::nullopt;
    try {
        return RegistryStore::DateTimeOf(*value, key);
    } catch (const StoreError&) {
        return std::nullopt;
    }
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
        TaskTimes times{next.subkey, DateTimeOrNothing(next.value, key).value_or(0), std::nullopt};
        if (const auto last = lastValues.find(next.subkey); last != lastValues.end())
            times.lastExec = DateTimeOrNothing(last->second, key);
        tasks.push_back(std::move(times));
    }
    return tasks;
}

std::optional<TaskTimes> ReadTaskTimes(std::string_view title)
{
    RegistryStore store;
    if (!store.OpenKeyReadOnly(keys::TaskKey(title)))
        return std::nullopt;
    const auto read = [&](std::string_view name) -> std::optional<TDateTime> {
        if (!store.ValueExists(name))
            return std::nullopt;
        try {
            return store.ReadDateTime(name);
        } catch (const StoreError&) {
            return std::nullopt;
        }
    };
    return TaskTimes{std::string(title), read(TaskRecord::NextExec).value_or(0), read(TaskRecord::LastExec)};
}

}  // namespace horalux
