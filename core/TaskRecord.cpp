/*
 * Maps the values of a task key to a TaskRecord and back. ForEachValue pairs each stored name with
 * its member in write order, and the Read and Write helpers walk that list to fill or store a
 * record; the title forms first turn the title into the task key path. Values and Schedule then
 * turn a read record into what the wizard edits or into the task's rule, each requiring only the
 * values it needs.
 */
#include "core/TaskRecord.h"

#include "core/RegistryStore.h"
#include "core/StoreKeys.h"

namespace horalux {

// Record is deduced as const TaskRecord when writing and as TaskRecord when reading, so one list
// serves both; a new value needs its name constant, a member and a line here.
template <typename Record, typename Visit>
void TaskRecord::ForEachValue(Record& record, Visit visit)
{
    visit(Text, record.text);
    visit(Fetch, record.fetch);
    visit(Visual, record.visual);
    visit(Acustic, record.acustic);
    visit(Soundfile, record.soundfile);
    visit(Type, record.type);
    visit(TypeMulti, record.typeMulti);
    visit(SingleDate, record.singleDate);
    visit(SingleTime, record.singleTime);
    visit(SingleDelete, record.singleDelete);
    visit(MultiTime, record.multiTime);
    visit(MultiDay, record.multiDay);
    visit(MultiDays1, record.multiDays1);
    visit(MultiDays2, record.multiDays2);
    visit(MultiMonthly, record.multiMonthly);
    visit(MultiYearly, record.multiYearly);
    visit(NextExec, record.nextExec);
    visit(LastExec, record.lastExec);
}

TaskRecord::TaskRecord(const TaskValues& values)
    : text(values.Text),
      fetch(values.Fetch),
      visual(values.Visual),
      acustic(values.Acustic),
      soundfile(values.Soundfile),
      type(values.Type),
      singleDate(values.SingleDate),
      singleTime(values.SingleTime),
      singleDelete(values.SingleDelete),
      multiTime(values.MultiTime),
      multiDay(values.MultiDay),
      multiDays1(values.MultiDays1),
      multiDays2(values.MultiDays2),
      multiMonthly(values.MultiMonthly),
      multiYearly(values.MultiYearly)
{
    // Left empty when the wizard has none, so Write keeps any TypeMulti the key already holds;
    // nextExec and lastExec stay empty the same way.
    if (values.TypeMulti)
        typeMulti = *values.TypeMulti;
}

TaskRecord TaskRecord::Read(RegistryStore& store)
{
    return ReadRecord<TaskRecord>(store);
}

std::optional<TaskRecord> TaskRecord::Read(std::string_view title)
{
    // The key is the Tasks path, a backslash and the title, so a title holding a backslash would
    // name a deeper key.
    return ReadRecordAt<TaskRecord>(keys::TaskKey(title));
}

void TaskRecord::Write(RegistryStore& store) const
{
    WriteRecord(store, *this);
}

bool TaskRecord::Write(std::string_view title, IfMissing ifMissing) const
{
    return WriteRecordAt(keys::TaskKey(title), *this, ifMissing);
}

bool TaskRecord::Delete(std::string_view title)
{
    // A store object of its own performs the delete, as the title form of Read does for reading.
    return RegistryStore().DeleteKey(keys::TaskKey(title));
}

TaskValues TaskRecord::Values() const
{
    TaskValues values;
    values.Text = text.Required();
    values.Fetch = fetch.Required();
    values.Visual = visual.Required();
    values.Acustic = acustic.Required();
    values.Soundfile = soundfile.Required();
    values.Type = type.Required();
    values.TypeMulti = typeMulti.Required();
    values.SingleDate = singleDate.Required();
    values.SingleTime = singleTime.Required();
    // Tasks from before the delete box existed lack it; they were never deleted after firing.
    values.SingleDelete = singleDelete.Or(false);
    values.MultiTime = multiTime.Required();
    values.MultiDay = multiDay.Required();
    values.MultiDays1 = multiDays1.Required();
    values.MultiDays2 = multiDays2.Required();
    values.MultiMonthly = multiMonthly.Required();
    values.MultiYearly = multiYearly.Required();
    return values;
}

TaskSchedule TaskRecord::Schedule() const
{
    TaskSchedule schedule;
    schedule.Type = type.Required();
    // Type 0 is a one-time task: only its date and time count, and no repeat value is asked for.
    if (schedule.Type == 0) {
        schedule.SingleDate = singleDate.Required();
        schedule.SingleTime = singleTime.Required();
        return schedule;
    }
    schedule.MultiTime = multiTime.Required();
    schedule.TypeMulti = typeMulti.Required();
    // Each kind takes only its own values, so a task is never refused for lacking the values of
    // a kind it is not.
    switch (schedule.TypeMulti) {
    case RepeatKind::Weekly:
        schedule.MultiDay = multiDay.Required();
        break;
    case RepeatKind::WeekdayRange:
        schedule.MultiDays1 = multiDays1.Required();
        schedule.MultiDays2 = multiDays2.Required();
        break;
    case RepeatKind::Monthly:
        schedule.MultiMonthly = multiMonthly.Required();
        break;
    case RepeatKind::Yearly:
        schedule.MultiYearly = multiYearly.Required();
        break;
    // Any other kind needs nothing beyond MultiTime and TypeMulti, both read above.
    default:
        break;
    }
    return schedule;
}

}  // namespace horalux
