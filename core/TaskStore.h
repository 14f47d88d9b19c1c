#pragma once

#include "DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace horalux {

class RegistryStore;

// Everything the task wizard stores in a task key but "NextExec", in the order it is written.
struct TaskValues {
    std::string Text;
    bool Fetch = true;
    bool Visual = true;
    bool Acustic = true;
    std::string Soundfile;
    std::int32_t Type = 1;                  // 0 = one-time task, 1 = repeating task
    std::optional<std::int32_t> TypeMulti;  // a RepeatKind; not written when empty
    TDateTime SingleDate = 0;               // whole days
    TDateTime SingleTime = 0;               // the fraction of a day
    bool SingleDelete = true;
    TDateTime MultiTime = 0;                // the fraction of a day
    std::int32_t MultiDay = 0;              // weekday code, 0 = Monday
    std::int32_t MultiDays1 = 0;
    std::int32_t MultiDays2 = 4;
    std::int32_t MultiMonthly = 0;          // 0 ... 30 = the 1st ... the 31st, 31 = the last day
    TDateTime MultiYearly = 0;              // whole days; only day and month count

    bool operator==(const TaskValues&) const = default;
};

// The values of the task key open in `store`, for editing the task. Every value is required but
// "SingleDelete" (missing = false): a missing one, or one of another kind, throws StoreError
// naming it.
TaskValues ReadTaskValues(RegistryStore& store);

enum class SaveOutcome {
    Saved,
    TitleTaken,  // another task already has the title (the store ignores letter case); nothing changed
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::TitleTaken;
    TDateTime nextExec = 0;  // the "NextExec" written, when saved
    std::optional<TDateTime> lastExec;  // the edited task's last run, kept under its new title
};

// Stores a task under `title` as the wizard's "Fertig" does. `replacing` is the title of the task
// being edited, empty when one is being added. A title another task holds is refused, and so is
// a change of letter case alone, which names the same key. Otherwise the key `replacing` goes
// and `title` is written anew with `values` and the old key's "LastExec", "NextExec" computed at
// `now` last. All of it is one transaction, checking the title included: after a crash or a refused
// write the store holds the old task or the new one, whole, and two writers cannot both take one
// title. A refused write throws StoreWriteError with nothing changed; a title that is empty or
// holds a backslash (it would name another key) throws std::invalid_argument.
SaveResult SaveTask(std::string_view title, std::string_view replacing, const TaskValues& values, TDateTime now);

}  // namespace horalux
