#include "core/TaskStore.h"

#include "core/NextExec.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"

#include <stdexcept>

namespace horalux {

SaveResult SaveTask(std::string_view title, std::string_view replacing, const TaskValues& values, TDateTime now)
{
    // An empty title would write the values onto "Tasks" itself, a backslash into a subkey.
    if (title.empty() || title.find('\\') != std::string_view::npos)
        throw std::invalid_argument("a task title must not be empty nor hold a backslash");

    SaveResult result;
    // Checking the title inside the transaction keeps a second writer from taking it between
    // the check and the write. Deleting the old key and writing the new one together means a
    // crash or a refused write can no longer lose the task: it is the old one or the new one.
    RegistryStore::WriteAtomically([&] {
        RegistryStore store;
        const bool renamed = title != replacing;  // letter case counts: Arzt to arzt is a rename
        if ((replacing.empty() || renamed) && store.KeyExists(keys::TaskKey(title)))
            return;
        if (!replacing.empty()) {
            // When the task last reminded is its history, whatever it is called now; a broken
            // moment is no history worth keeping.
            if (const auto old = TaskRecord::Read(replacing))
                result.lastExec = old->lastExec.IfReadable();
            TaskRecord::Delete(replacing);
        }
        TaskRecord task(values);
        if (result.lastExec)
            task.lastExec = *result.lastExec;
        task.Write(title);
        // Computed from what was just written, seen through the transaction.
        result.nextExec = CalcNextExec(title, now);
        TaskRecord next;
        next.nextExec = result.nextExec;
        next.Write(title);
        result.outcome = SaveOutcome::Saved;
    });
    return result;
}

bool SnoozeTask(std::string_view title, TDateTime at)
{
    TaskRecord snoozed;
    snoozed.nextExec = at;
    bool written = false;
    RegistryStore::WriteAtomically([&] { written = snoozed.Write(title, TaskRecord::IfMissing::Nothing); });
    return written;
}

bool DeleteFinishedTask(std::string_view title)
{
    bool deleted = false;
    RegistryStore::WriteAtomically([&] {
        const std::optional<TaskRecord> task = TaskRecord::Read(title);
        if (task && task->type.Optional() == 0 && task->singleDelete.Or(false) && task->nextExec.Optional() == 0)
            deleted = TaskRecord::Delete(title);
    });
    return deleted;
}

}  // namespace horalux
