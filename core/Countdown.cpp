#include "Countdown.h"

#include "Dispatch.h"
#include "RegistryStore.h"
#include "ReminderParameters.h"
#include "StoreKeys.h"

#include <optional>
#include <string>

namespace horalux {

Moment SingleDueMoment(SingleType type, int minutes, const TimeOfDay& time, const Moment& now)
{
    if (type == SingleType::Minutes)
        return MomentAt(now.real + std::int64_t{minutes} * 60'000);
    CivilDate day = DecodeDate(now.local);
    const TimeOfDay at{time.hour, time.minute, 0, 0};
    if (EncodeDateTime({day, at}) <= now.local)
        day = CivilFromDays(DaysFromCivil(day) + 1);  // that minute has come today already
    const TDateTime local = EncodeDateTime({day, at});
    return {RealAtOrAfter(local, now.real), local};
}

bool SingleFires(RealMs due, const Moment& now, bool fetch)
{
    return now.real - due < 1000 || fetch;
}

void FireSingleTask(RealMs due, const Moment& now, DispatchActions& actions, PendingWrites& pending)
{
    bool fetch = true;
    bool visual = false;
    std::optional<std::string> soundfile;
    {
        RegistryStore single;
        if (single.OpenKeyReadOnly(keys::Single)) {
            const auto isTrue = [&](std::string_view name) { return single.ValueExists(name) && single.ReadBool(name); };
            fetch = !single.ValueExists(SingleTaskRecord::Fetch) || single.ReadBool(SingleTaskRecord::Fetch);
            visual = isTrue(SingleTaskRecord::Visual);
            if (isTrue(SingleTaskRecord::Acustic) && single.ValueExists(SingleTaskRecord::Soundfile))
                soundfile = single.ReadString(SingleTaskRecord::Soundfile);
        }
    }

    if (const auto refusal = pending.Write(std::string(keys::Single), ResetSingleExec))
        actions.ReportUnsaved(*refusal);
    if (SingleFires(due, now, fetch)) {
        if (soundfile)
            actions.PlayAlarmSound(*soundfile);
        if (visual)
            actions.LaunchReminder(std::string(SingleReminderParameters));
    }
}

void ResetSingleExec()
{
    RegistryStore single;
    single.OpenKey(keys::Single, true);
    single.WriteDateTime(SingleTaskRecord::Exec, 0);
}

}  // namespace horalux
