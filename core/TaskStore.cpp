#include "TaskStore.h"

#include "NextExec.h"
#include "RegistryStore.h"
#include "StoreError.h"
#include "StoreKeys.h"

#include <stdexcept>

namespace horalux {

TaskValues ReadTaskValues(RegistryStore& store)
{
    TaskValues values;
    values.Text = store.ReadString(TaskRecord::Text);
    values.Fetch = store.ReadBool(TaskRecord::Fetch);
    values.Visual = store.ReadBool(TaskRecord::Visual);
    values.Acustic = store.ReadBool(TaskRecord::Acustic);
    values.Soundfile = store.ReadString(TaskRecord::Soundfile);
    values.Type = store.ReadInteger(TaskRecord::Type);
    values.TypeMulti = store.ReadInteger(TaskRecord::TypeMulti);
    values.SingleDate = store.ReadDate(TaskRecord::SingleDate);
    values.SingleTime = store.ReadTime(TaskRecord::SingleTime);
    // Tasks from before the delete box existed lack it; they were never deleted after firing.
    values.SingleDelete = store.ValueExists(TaskRecord::SingleDelete) && store.ReadBool(TaskRecord::SingleDelete);
    values.MultiTime = store.ReadTime(TaskRecord::MultiTime);
    values.MultiDay = store.ReadInteger(TaskRecord::MultiDay);
    values.MultiDays1 = store.ReadInteger(TaskRecord::MultiDays1);
    values.MultiDays2 = store.ReadInteger(TaskRecord::MultiDays2);
    values.MultiMonthly = store.ReadInteger(TaskRecord::MultiMonthly);
    values.MultiYearly = store.ReadDate(TaskRecord::MultiYearly);
    return values;
}

namespace {

void WriteTaskValues(RegistryStore& store, const TaskValues& values)
{
    store.WriteString(TaskRecord::Text, values.Text);
    store.WriteBool(TaskRecord::Fetch, values.Fetch);
    store.WriteBool(TaskRecord::Visual, values.Visual);
    store.WriteBool(TaskRecord::Acustic, values.Acustic);
    store.WriteString(TaskRecord::Soundfile, values.Soundfile);
    store.WriteInteger(TaskRecord::Type, values.Type);
    if (values.TypeMulti)
        store.WriteInteger(TaskRecord::TypeMulti, *values.TypeMulti);
    store.WriteDate(TaskRecord::SingleDate, values.SingleDate);
    store.WriteTime(TaskRecord::SingleTime, values.SingleTime);
    store.WriteBool(TaskRecord::SingleDelete, values.SingleDelete);
    store.WriteTime(TaskRecord::MultiTime, values.MultiTime);
    store.WriteInteger(TaskRecord::MultiDay, values.MultiDay);
    store.WriteInteger(TaskRecord::MultiDays1, values.MultiDays1);
    store.WriteInteger(TaskRecord::MultiDays2, values.MultiDays2);
    store.WriteInteger(TaskRecord::MultiMonthly, values.MultiMonthly);
    store.WriteDate(TaskRecord::MultiYearly, values.MultiYearly);
}

// The last run of the task `title`; none when it never ran, is gone, or the value cannot be read
// (a broken moment is no history worth keeping).
std::optional<TDateTime> ReadLastExec(RegistryStore& store, std::string_view title)
{
    if (!store.OpenKey(keys::TaskKey(title), false) || !store.ValueExists(TaskRecord::LastExec))
        return std::nullopt;
    try {
        return store.ReadDateTime(TaskRecord::LastExec);
    } catch (const StoreError&) {
        return std::nullopt;
    }
}

}  // namespace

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
            // When the task last reminded is its history, whatever it is called now.
            result.lastExec = ReadLastExec(store, replacing);
            store.DeleteKey(keys::TaskKey(replacing));
        }
        store.OpenKey(keys::TaskKey(title), true);
        WriteTaskValues(store, values);
        if (result.lastExec)
            store.WriteDateTime(TaskRecord::LastExec, *result.lastExec);
        // Computed from what was just written, seen through the transaction.
        result.nextExec = CalcNextExec(title, now);
        store.WriteDateTime(TaskRecord::NextExec, result.nextExec);
        store.CloseKey();
        result.outcome = SaveOutcome::Saved;
    });
    return result;
}

}  // namespace horalux
