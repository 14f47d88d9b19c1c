#pragma once

#include "core/DateTime.h"
#include "core/TaskRecord.h"

#include <optional>
#include <string_view>

namespace horalux {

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

// The reminder's snooze of task `title`: its "NextExec" becomes `at`. A task deleted meanwhile
// stays deleted (recreated with nothing but its next run it could never fire): false then.
bool SnoozeTask(std::string_view title, TDateTime at);

// Deletes task `title` when it is a one-time task that has fired ("NextExec" 0) and asks to go
// ("SingleDelete"), as its reminder closes. The task may have been edited while the reminder was
// open, into a repeating one or one that is due again: checked and deleted in one transaction,
// so nothing can change it in between. True when it was deleted. A value that is there but
// broken throws StoreError.
bool DeleteFinishedTask(std::string_view title);

}  // namespace horalux
