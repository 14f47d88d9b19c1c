/*
 * Computes when the single countdown is due, fires it through the dispatch actions, and writes its
 * state under key Single. Firing resets "Exec" through the pending writes before any alarm sounds.
 * A snooze rewrites the countdown's timing in one transaction.
 */
#include "core/Countdown.h"

#include "core/Dispatch.h"
#include "core/RegistryStore.h"
#include "core/ReminderParameters.h"
#include "core/StoreKeys.h"

namespace horalux {

namespace {

// The alerts as key Single holds them; the defaults when there is no such key.
SingleAlerts ReadSingleAlerts()
{
    const std::optional<SingleTaskRecord> single = SingleTaskRecord::Read();
    return single ? single->Alerts() : SingleAlerts{};
}

}  // namespace

Moment SingleDueMoment(SingleType type, int minutes, const TimeOfDay& time, const Moment& now)
{
    if (type == SingleType::Minutes)
        return MomentAt(now.real + std::int64_t{minutes} * 60'000);
    CivilDate day = DecodeDate(now.local);
    const TimeOfDay at{time.hour, time.minute, 0, 0};
    // The <= means a time equal to now also moves to tomorrow: a countdown started at exactly
    // 14:30:00.000 for 14:30 is due the next day.
    if (EncodeDateTime({day, at}) <= now.local)
        day = CivilFromDays(DaysFromCivil(day) + 1);  // that minute has come today already
    const TDateTime local = EncodeDateTime({day, at});
    return {RealAtOrAfter(local, now.real), local};
}

bool SingleFires(RealMs due, const Moment& now, bool fetch)
{
    // A negative difference (the countdown was found before `due`) also counts as on time. At 1500
    // ms late it fires only when fetch is set.
    return now.real - due < 1000 || fetch;
}

void FireSingleTask(RealMs due, const Moment& now, const SingleAlerts& started, DispatchActions& actions,
                    PendingWrites& pending)
{
    const std::string tag(keys::Single);
    const bool waiting = pending.Holds(tag);
    // While a write of key Single waits, the store still holds the older values, so the alerts the
    // countdown started with are used instead.
    const SingleAlerts alerts = waiting ? started : ReadSingleAlerts();

    if (const auto refusal = pending.Write(tag, ResetSingleExec))
        actions.ReportUnsaved(*refusal);
    if (!SingleFires(due, now, alerts.fetch))
        return;
    if (alerts.soundfile)
        actions.PlayAlarmSound(*alerts.soundfile);
    if (alerts.visual) {
        if (waiting)
            actions.LaunchReminderOnceWritten(std::string(SingleReminderParameters));
        else
            actions.LaunchReminder(std::string(SingleReminderParameters));
    }
}

void ResetSingleExec()
{
    SingleTaskRecord reset;
    reset.exec = 0;
    reset.Write();
}

void SnoozeSingleTask(TDateTime at, int minutes)
{
    SingleTaskRecord snoozed;
    snoozed.exec = at;
    snoozed.minutes = minutes;
    snoozed.type = static_cast<std::int32_t>(SingleType::Minutes);
    RegistryStore::WriteAtomically([&] { snoozed.Write(); });
}

}  // namespace horalux
