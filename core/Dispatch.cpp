#include "Dispatch.h"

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

}  // namespace horalux
