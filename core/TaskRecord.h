#pragma once

#include "core/DateTime.h"
#include "core/NextExec.h"
#include "core/RecordValue.h"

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

// One task key, every value of it: the one place that knows which values a task has and how each
// is stored. Each reader takes what it needs by its own rule (RecordValue), so a task is refused
// only for a value that reader needs.
struct TaskRecord {
    // The names of the values, as the store holds them.
    static constexpr std::string_view Text = "Text";
    static constexpr std::string_view Fetch = "Fetch";
    static constexpr std::string_view Visual = "Visual";
    static constexpr std::string_view Acustic = "Acustic";
    static constexpr std::string_view Soundfile = "Soundfile";
    static constexpr std::string_view Type = "Type";
    static constexpr std::string_view TypeMulti = "TypeMulti";
    static constexpr std::string_view SingleDate = "SingleDate";
    static constexpr std::string_view SingleTime = "SingleTime";
    static constexpr std::string_view SingleDelete = "SingleDelete";
    static constexpr std::string_view MultiTime = "MultiTime";
    static constexpr std::string_view MultiDay = "MultiDay";
    static constexpr std::string_view MultiDays1 = "MultiDays1";
    static constexpr std::string_view MultiDays2 = "MultiDays2";
    static constexpr std::string_view MultiMonthly = "MultiMonthly";
    static constexpr std::string_view MultiYearly = "MultiYearly";
    static constexpr std::string_view NextExec = "NextExec";
    static constexpr std::string_view LastExec = "LastExec";

    using IfMissing = IfKeyMissing;

    TaskRecord() = default;
    // The wizard's values, to be written; "NextExec" and "LastExec" are not held.
    explicit TaskRecord(const TaskValues& values);

    // The task key open in `store`, in one query. Nothing throws for a missing or broken value:
    // that is the taker's to decide.
    static TaskRecord Read(RegistryStore& store);
    // The task `title`, read through a store object of its own that opens the key read-only, so a
    // caller still holding the key open for writing reads what it has just written. Empty when
    // the key is gone.
    static std::optional<TaskRecord> Read(std::string_view title);

    // Writes every value the record holds into the task key open in `store`, in the order above;
    // what it does not hold stays as it is.
    void Write(RegistryStore& store) const;
    // The same into the key of task `title`; false when the key is not there and not created.
    bool Write(std::string_view title, IfMissing ifMissing = IfMissing::Create) const;

    // Deletes the key of task `title` with everything below it; false when there was none.
    static bool Delete(std::string_view title);

    // For editing: every value is required but "SingleDelete" (missing = false, as tasks from
    // before the delete box were never deleted after firing).
    TaskValues Values() const;
    // The rule of the task: "Type", then only the values that its kind names are required.
    TaskSchedule Schedule() const;

    // Calls `visit(name, value)` for every value of `record`, in the order they are written;
    // defined beside Read and Write, the only callers.
    template <typename Record, typename Visit>
    static void ForEachValue(Record& record, Visit visit);

    // The values, each under its stored name with a small first letter.
    RecordValue<std::string> text;
    RecordValue<bool> fetch;
    RecordValue<bool> visual;
    RecordValue<bool> acustic;
    RecordValue<std::string> soundfile;
    RecordValue<std::int32_t> type;
    RecordValue<std::int32_t> typeMulti;
    RecordValue<TDateTime> singleDate;
    RecordValue<TDateTime> singleTime;
    RecordValue<bool> singleDelete;
    RecordValue<TDateTime> multiTime;
    RecordValue<std::int32_t> multiDay;
    RecordValue<std::int32_t> multiDays1;
    RecordValue<std::int32_t> multiDays2;
    RecordValue<std::int32_t> multiMonthly;
    RecordValue<TDateTime> multiYearly;
    RecordValue<TDateTime> nextExec;
    RecordValue<TDateTime> lastExec;
};

}  // namespace horalux
