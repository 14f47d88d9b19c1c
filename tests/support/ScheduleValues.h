#pragma once

#include "core/NextExec.h"
#include "core/RegistryStore.h"
#include "core/TaskRecord.h"

// Writes a task's schedule into its open key as the wizard does, with its "NextExec" the next
// moment after `now`.
inline void WriteScheduleValues(horalux::RegistryStore& store, const horalux::TaskSchedule& s, horalux::TDateTime now)
{
    using namespace horalux;
    TaskRecord task;
    task.type = s.Type;
    if (s.Type == 0) {
        task.singleDate = s.SingleDate;
        task.singleTime = s.SingleTime;
        task.singleDelete = false;
    } else {
        task.typeMulti = s.TypeMulti;
        task.multiTime = s.MultiTime;
        task.multiDay = s.MultiDay;
        task.multiDays1 = s.MultiDays1;
        task.multiDays2 = s.MultiDays2;
        task.multiMonthly = s.MultiMonthly;
        task.multiYearly = s.MultiYearly;
    }
    task.nextExec = NextExecAfter(s, now);
    task.Write(store);
}
