#pragma once

#include "core/DateTime.h"
#include "core/RegistryStore.h"
#include "core/StoreError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace horalux {

// What a record's read or write does when its key is not there: nothing, or create it.
enum class IfKeyMissing { Nothing, Create };

// One value of a record (a task, the countdown, the settings). Read from the store, it holds the
// value, or why there is none: missing, or of another kind. Nothing throws at the read: each reader
// takes a value by its own rule, and only then does a broken one fail, naming the key and the value
// as a required read of the store does. A record built in code holds the values it is to write.
template <typename T>
class RecordValue {
public:
    RecordValue() = default;
    RecordValue(T value) : value_(std::move(value)) {}
    // A value that could not be read: its fault is ValueMissing when it is not there.
    explicit RecordValue(StoreError fault) : fault_(std::move(fault)) {}

    // There, readable or not.
    bool Exists() const { return value_ || (fault_ && fault_->fault() != StoreFault::ValueMissing); }

    // The value, as a required read takes it: a missing or broken one throws StoreError.
    const T& Required() const
    {
        if (value_)
            return *value_;
        if (fault_)
            throw *fault_;
        throw StoreError(StoreFault::ValueMissing, "required value is missing");
    }
    // A missing value counts as `fallback`; one of another kind still throws.
    T Or(T fallback) const { return Exists() ? Required() : std::move(fallback); }
    // Nothing when missing; one of another kind still throws.
    std::optional<T> Optional() const { return Exists() ? std::optional<T>(Required()) : std::nullopt; }
    // Nothing when missing or broken: for a value whose loss costs no more than what it shows.
    const std::optional<T>& IfReadable() const { return value_; }

private:
    std::optional<T> value_;
    std::optional<StoreError> fault_;
};

// The value `name` of key `key` as a record holds it, from what the store holds (null: nothing).
template <typename T>
RecordValue<T> RecordValueOf(const StoreValue* value, std::string_view key, std::string_view name)
{
    try {
        if constexpr (std::is_same_v<T, std::string>) {
            return RegistryStore::Required(value, ValueKind::String, key, name).data;
        } else if constexpr (std::is_same_v<T, bool>) {
            return RegistryStore::Required(value, ValueKind::Integer, key, name).integer != 0;
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            return RegistryStore::Required(value, ValueKind::Integer, key, name).integer;
        } else {
            static_assert(std::is_same_v<T, TDateTime>);
            // Named as the reader asks for it, whatever letter case the store keeps.
            StoreValue named = RegistryStore::Required(value, ValueKind::Binary, key, name);
            named.name = name;
            return RegistryStore::DateTimeOf(named, key);
        }
    } catch (const StoreError& fault) {
        return RecordValue<T>(fault);
    }
}

// The values of the key open in a store, read in one query, for a record to take its own from.
class RecordSource {
public:
    explicit RecordSource(RegistryStore& store);

    template <typename T>
    void Take(std::string_view name, RecordValue<T>& value) const
    {
        value = RecordValueOf<T>(Find(name), key_, name);
    }

private:
    const StoreValue* Find(std::string_view name) const;

    std::string key_;
    std::vector<StoreValue> values_;
};

// Writes `value` as `name` into the key open in `store` when the record holds it; a value the record
// does not hold is left as the store has it.
template <typename T>
void WriteRecordValue(RegistryStore& store, std::string_view name, const RecordValue<T>& value)
{
    const std::optional<T>& held = value.IfReadable();
    if (!held)
        return;
    if constexpr (std::is_same_v<T, std::string>)
        store.WriteString(name, *held);
    else if constexpr (std::is_same_v<T, bool>)
        store.WriteBool(name, *held);
    else if constexpr (std::is_same_v<T, std::int32_t>)
        store.WriteInteger(name, *held);
    else
        store.WriteDateTime(name, *held);
}

// A whole record from the key open in `store`, and into it: `Record::ForEachValue` names its
// values, so that a value added there is read and written without a further line.
template <typename Record>
Record ReadRecord(RegistryStore& store)
{
    const RecordSource source(store);
    Record record;
    Record::ForEachValue(record, [&](std::string_view name, auto& value) { source.Take(name, value); });
    return record;
}

template <typename Record>
void WriteRecord(RegistryStore& store, const Record& record)
{
    Record::ForEachValue(record, [&](std::string_view name, const auto& value) { WriteRecordValue(store, name, value); });
}

// The same by the key's path, through a store object of its own. Empty, or false, when the key is
// not there and not created. A read that creates the key opens it for writing.
template <typename Record>
std::optional<Record> ReadRecordAt(std::string_view key, IfKeyMissing ifMissing = IfKeyMissing::Nothing)
{
    RegistryStore store;
    const bool open = ifMissing == IfKeyMissing::Create ? store.OpenKey(key, true) : store.OpenKeyReadOnly(key);
    if (!open)
        return std::nullopt;
    return ReadRecord<Record>(store);
}

template <typename Record>
bool WriteRecordAt(std::string_view key, const Record& record, IfKeyMissing ifMissing = IfKeyMissing::Create)
{
    RegistryStore store;
    if (!store.OpenKey(key, ifMissing == IfKeyMissing::Create))
        return false;
    WriteRecord(store, record);
    store.CloseKey();
    return true;
}

}  // namespace horalux
