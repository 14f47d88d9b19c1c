#pragma once

#include "core/DateTime.h"
#include "core/RecordValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace horalux {

// What the countdown does when it is due.
struct SingleAlerts {
    bool fetch = true;  // caught up when late; a missing "Fetch" counts as true
    bool visual = false;
    std::optional<std::string> soundfile;  // the "Soundfile" to play; empty when "Acustic" is off
};

// The countdown's key Single, every value of it. The main program writes it whole when the
// countdown starts; the reminder's snooze writes the moment and the minutes it chose.
struct SingleTaskRecord {
    // The names of the values, as the store holds them.
    static constexpr std::string_view Exec = "Exec";
    static constexpr std::string_view Minutes = "Minutes";
    static constexpr std::string_view Time = "Time";
    static constexpr std::string_view Type = "Type";
    static constexpr std::string_view Fetch = "Fetch";
    static constexpr std::string_view Text = "Text";
    static constexpr std::string_view Visual = "Visual";
    static constexpr std::string_view Acustic = "Acustic";
    static constexpr std::string_view Soundfile = "Soundfile";

    using IfMissing = IfKeyMissing;

    // The key, in one query; empty when it is not there, unless `ifMissing` creates it empty, as
    // the main program's start has always left it for a reminder of the countdown to find.
    // Nothing throws for a missing or broken value: that is the taker's to decide.
    static std::optional<SingleTaskRecord> Read(IfMissing ifMissing = IfMissing::Nothing);
    // Writes every value the record holds, creating the key; what it does not hold stays as it is.
    void Write() const;

    // The alerts as stored: "Fetch" missing = true, "Visual" and "Acustic" missing = false, and a
    // sound only when "Acustic" is on and a "Soundfile" is there.
    SingleAlerts Alerts() const;

    // Calls `visit(name, value)` for every value of `record`, in the order they are written;
    // defined beside Read and Write, the only callers.
    template <typename Record, typename Visit>
    static void ForEachValue(Record& record, Visit visit);

    // The values, each under its stored name with a small first letter.
    RecordValue<TDateTime> exec;
    RecordValue<std::int32_t> minutes;
    RecordValue<TDateTime> time;
    RecordValue<std::int32_t> type;
    RecordValue<bool> fetch;
    RecordValue<std::string> text;
    RecordValue<bool> visual;
    RecordValue<bool> acustic;
    RecordValue<std::string> soundfile;
};

}  // namespace horalux
