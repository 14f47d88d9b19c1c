#pragma once

#include "DateTime.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalux {

class StoreDatabase;

// Value kinds, numbered as the registry numbers its types.
enum class ValueKind : int { String = 1, Binary = 3, Integer = 4 };

struct StoreValue {
    std::string name;
    ValueKind kind = ValueKind::String;
    std::string data;          // the text of a string, the bytes of a binary
    std::int32_t integer = 0;  // the number of an integer
};

struct SubkeyValue {
    std::string subkey;               // the subkey's name as created
    std::optional<StoreValue> value;  // empty when the subkey has no such value
};

// The hierarchical key/value store both programs keep their data in. A store object has at most
// one open key; key paths are absolute ("\Software\Brenvik\Horalux\Tasks\Arzt"); key and value
// names compare without regard to ASCII letter case. Objects are cheap: make one per access.
class RegistryStore {
public:
    // The database file of every store object of this process (default: none; a program sets it
    // once at start, tests point it at a temporary file).
    static void UseDatabase(const std::filesystem::path& file);
    static const std::filesystem::path& DatabaseFile();
    // How long a write waits for another process's write lock before it fails with
    // StoreWriteError (default 10 s): for this thread's store and every one opened afterwards.
    static void UseBusyTimeout(int milliseconds);

    RegistryStore() = default;
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    bool OpenKey(std::string_view path, bool canCreate);
    bool OpenKeyReadOnly(std::string_view path);
    void CloseKey();
    bool KeyExists(std::string_view path);
    void DeleteKey(std::string_view path);
    // The open key's path as stored, with the letter case it was created with.
    const std::string& CurrentPath() const { return current_; }

    bool ValueExists(std::string_view name);
    std::string ReadString(std::string_view name);
    std::int32_t ReadInteger(std::string_view name);
    bool ReadBool(std::string_view name);
    TDateTime ReadDateTime(std::string_view name);
    TDateTime ReadDate(std::string_view name) { return ReadDateTime(name); }
    TDateTime ReadTime(std::string_view name) { return ReadDateTime(name); }

    void WriteString(std::string_view name, std::string_view value);
    void WriteInteger(std::string_view name, std::int32_t value);
    void WriteBool(std::string_view name, bool value) { WriteInteger(name, value ? 1 : 0); }
    void WriteDateTime(std::string_view name, TDateTime value);
    void WriteDate(std::string_view name, TDateTime value) { WriteDateTime(name, value); }
    void WriteTime(std::string_view name, TDateTime value) { WriteDateTime(name, value); }
    void WriteBinary(std::string_view name, std::string_view bytes);
    // Writes a value of any kind as it is, as a backup restores it.
    void WriteValue(const StoreValue& value);
    bool DeleteValue(std::string_view name);

    void GetKeyNames(std::vector<std::string>& names);
    std::vector<StoreValue> GetValues();
    // One value of every subkey of the open key, in one pass: the earliest-time search reads
    // "NextExec" of every task this way instead of opening thousands of keys one by one.
    std::vector<SubkeyValue> GetSubkeyValues(std::string_view name);

    // The date-time held by `value` of key `key`; a store error unless it is 8 bytes of binary.
    static TDateTime DateTimeOf(const StoreValue& value, std::string_view key);

private:
    // The connection, joined on first use so that a store object that is never used does not
    // even create the database file.
    StoreDatabase& Db();
    void RequireOpenKey(std::string_view name) const;
    StoreValue ReadRequired(std::string_view name, ValueKind kind);

    StoreDatabase* db_ = nullptr;
    std::string current_;
    std::string folded_;  // current_ in lower case, as lookups compare it
    bool open_ = false;
    bool readOnly_ = false;
};

}  // namespace horalux
