#pragma once

#include "core/DateTime.h"

#include <cstdint>
#include <filesystem>
#include <functional>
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

// How much one key path and one value may hold; more is refused with StoreLimitError before
// anything is written. Names are counted in characters: a well-formed UTF-8 sequence is one,
// and so is every other byte.
namespace StoreLimits {
inline constexpr std::size_t KeyNameLength = 255;        // characters of one name in a key path
inline constexpr std::size_t KeyDepth = 512;             // names in one key path
inline constexpr std::size_t ValueNameLength = 16'383;   // characters of a value name
inline constexpr std::size_t ValueSize = 1024 * 1024;    // bytes of a string or binary value
}  // namespace StoreLimits

// The length in bytes of the well-formed UTF-8 character `text` starts with, or 0 when it starts
// with anything else: a stray or missing continuation byte, an overlong form, a surrogate, a
// code point beyond U+10FFFF, or nothing at all.
std::size_t Utf8CharLength(std::string_view text);
// The characters of a name as StoreLimits counts them.
std::size_t NameLength(std::string_view name);

// Whether the store objects of this process may write (the default), or only read: a store that
// only reads opens the file without asking for write access, so a file the user may only read
// can still be read, and nothing about the file is changed.
enum class StoreAccess { ReadWrite, ReadOnly };

struct SubkeyValue {
    std::string subkey;               // the subkey's name as created
    std::optional<StoreValue> value;  // empty when the subkey has no such value
};

// The hierarchical key/value store both programs keep their data in. A store object has at most
// one open key; key paths are absolute ("\Software\Brenvik\Horalux\Tasks\Arzt"); key and value
// names compare without regard to letter case (FoldCase). Objects are cheap: make one per access.
class RegistryStore {
public:
    // The database file of every store object of this process (default: none; a program sets it
    // once at start, tests point it at a temporary file).
    static void UseDatabase(const std::filesystem::path& file, StoreAccess access = StoreAccess::ReadWrite);
    static const std::filesystem::path& DatabaseFile();
    // How long a write waits for another process's write lock before it fails with
    // StoreWriteError (default 10 s): for this thread's store and every one opened afterwards.
    static void UseBusyTimeout(int milliseconds);

    // Runs `work` inside one write transaction: every write the thread's store objects make in it
    // lands together when `work` returns, and none does when it throws (or the process dies on
    // the way). Writes inside join it, and so does a nested call; reads in it see its writes.
    // What `work` throws passes on unchanged; a transaction the database will not begin or
    // commit throws StoreWriteError. Other processes' writes wait until it ends.
    static void WriteAtomically(const std::function<void()>& work);

    // Makes every value write of this process wait this long first, and every key delete this
    // long between removing the values and the keys (0, the default, not at all), so that a test
    // can kill a process in the middle of a group of writes. Never called by the programs
    // themselves.
    static void SlowWritesForTesting(int milliseconds);

    // Throw StoreError for a malformed key path and StoreLimitError for a path or a value beyond
    // StoreLimits, as opening such a key or writing such a value would.
    static void CheckKeyPath(std::string_view path);
    static void CheckValue(const StoreValue& value);

    RegistryStore() = default;
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    bool OpenKey(std::string_view path, bool canCreate);
    bool OpenKeyReadOnly(std::string_view path);
    void CloseKey();
    bool KeyExists(std::string_view path);
    // Deletes the key with everything below it; false when there was no such key.
    bool DeleteKey(std::string_view path);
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

    // The date-time held by `value` of key `key`; a store error unless it is 8 bytes of binary
    // holding a moment of the years 1 to 9999.
    static TDateTime DateTimeOf(const StoreValue& value, std::string_view key);
    // `value`, the value `name` of key `key` as found (null: not there), as a required read takes
    // it: a store error when it is missing or of another kind than `kind`.
    static const StoreValue& Required(const StoreValue* value, ValueKind kind, std::string_view key,
                                      std::string_view name);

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
