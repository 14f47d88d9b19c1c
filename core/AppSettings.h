#pragma once

#include "core/RecordValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace horalux {

// The program's settings, the values of the root key.
struct AppSettings {
    // The names of the values, as the store holds them.
    static constexpr std::string_view Handle = "Handle";
    static constexpr std::string_view Language = "Language";
    static constexpr std::string_view CheckUpdate = "CheckUpdate";
    static constexpr std::string_view StartMinimized = "StartMinimized";
    static constexpr std::string_view Notify = "Notify";

    // The root key, read-only and in one query; empty when it is not there (the first start).
    // Nothing throws for a missing or broken value: that is the taker's to decide.
    static std::optional<AppSettings> Read();
    // Writes every value the record holds, creating the key; what it does not hold stays as it is.
    void Write() const;

    // Calls `visit(name, value)` for every value of `record`, in the order they are written;
    // defined beside Read and Write, the only callers.
    template <typename Record, typename Visit>
    static void ForEachValue(Record& record, Visit visit);

    // The values, each under its stored name with a small first letter.
    RecordValue<std::int32_t> handle;  // where the running main program listens
    RecordValue<std::string> language;
    RecordValue<bool> checkUpdate;
    RecordValue<bool> startMinimized;
    RecordValue<bool> notify;
};

}  // namespace horalux
