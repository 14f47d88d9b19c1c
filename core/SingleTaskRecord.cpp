/*
 * Binds the countdown's record to key Single. Read and Write hand the key path to the shared
 * record helpers, and ForEachValue pairs each field with its stored name. Alerts turns the stored
 * switches into the countdown's alerts, filling in defaults for missing values.
 */
#include "core/SingleTaskRecord.h"

#include "core/RegistryStore.h"
#include "core/StoreKeys.h"

namespace horalux {

template <typename Record, typename Visit>
void SingleTaskRecord::ForEachValue(Record& record, Visit visit)
{
    visit(Exec, record.exec);
    visit(Minutes, record.minutes);
    visit(Time, record.time);
    visit(Type, record.type);
    visit(Fetch, record.fetch);
    visit(Text, record.text);
    visit(Visual, record.visual);
    visit(Acustic, record.acustic);
    visit(Soundfile, record.soundfile);
}

std::optional<SingleTaskRecord> SingleTaskRecord::Read(IfMissing ifMissing)
{
    return ReadRecordAt<SingleTaskRecord>(keys::Single, ifMissing);
}

void SingleTaskRecord::Write() const
{
    WriteRecordAt(keys::Single, *this);
}

SingleAlerts SingleTaskRecord::Alerts() const
{
    SingleAlerts alerts;
    // Or gives the default for a missing value; the sound file is taken only when "Acustic" is on.
    alerts.fetch = fetch.Or(true);
    alerts.visual = visual.Or(false);
    if (acustic.Or(false))
        alerts.soundfile = soundfile.Optional();
    return alerts;
}

}  // namespace horalux
