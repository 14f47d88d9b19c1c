#pragma once

#include "NextExec.h"
#include "RegistryStore.h"
#include "StoreKeys.h"

// Writes a task's schedule into its open key as the wizard does, with its "NextExec" the next
// moment after `now`.
inline void WriteScheduleValues(horalux::RegistryStore& store, const horalux::TaskSchedule& s, horalux::TDateTime now)
{
    using namespace horalux;
    store.WriteInteger(TaskRecord::Type, s.Type);
    if (s.Type == 0) {
        store.WriteDate(TaskRecord::SingleDate, s.SingleDate);
        store.WriteTime(TaskRecord::SingleTime, s.SingleTime);
        store.WriteBool(TaskRecord::SingleDelete, false);
    } else {
        store.WriteInteger(TaskRecord::TypeMulti, s.TypeMulti);
        store.WriteTime(TaskRecord::MultiTime, s.MultiTime);
        store.WriteInteger(TaskRecord::MultiDay, s.MultiDay);
        store.WriteInteger(TaskRecord::MultiDays1, s.MultiDays1);
        store.WriteInteger(TaskRecord::MultiDays2, s.MultiDays2);
        store.WriteInteger(TaskRecord::MultiMonthly, s.MultiMonthly);
        store.WriteDate(TaskRecord::MultiYearly, s.MultiYearly);
    }
    store.WriteDateTime(TaskRecord::NextExec, NextExecAfter(s, now));
}
