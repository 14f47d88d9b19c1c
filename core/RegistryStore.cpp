#include "RegistryStore.h"

#include "StoreDatabase.h"
#include "StoreError.h"

#include <sqlite3.h>

#include <cstring>

namespace horalux {

namespace {

std::filesystem::path& DatabaseFileSetting()
{
    static std::filesystem::path file;
    return file;
}

StoreDatabase& Database()
{
    if (DatabaseFileSetting().empty())
        throw StoreError("no store database has been chosen");
    return StoreDatabase::ForThread(DatabaseFileSetting());
}

// A prepared statement in use: binds text without copying and resets on every way out, so no
// read transaction outlives the call that needed it.
class Query {
public:
    explicit Query(StoreDatabase::Statement which) : db_(Database()), stmt_(db_.Prepared(which)) {}
    ~Query() { sqlite3_reset(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(int index, std::string_view text)
    {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        return *this;
    }
    Query& Bind(int index, std::int64_t number)
    {
        sqlite3_bind_int64(stmt_, index, number);
        return *this;
    }
    Query& BindBlob(int index, std::string_view bytes)
    {
        sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
        return *this;
    }

    // True while there is a row; throws on a database error.
    bool Next()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw StoreError(sqlite3_errmsg(db_.Handle()));
    }
    void Run()
    {
        while (Next()) {
        }
    }

    std::string Text(int column) const
    {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return std::string(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    }
    std::int64_t Integer(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    StoreDatabase& db_;
    sqlite3_stmt* stmt_;
};

// "\A\B", "A\B\" and "\A\B" all name the same key; empty names between separators do not.
std::string NormalisePath(std::string_view path)
{
    while (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    if (path.empty() || path.find("\\\\") != std::string_view::npos)
        throw StoreError("invalid key path", std::string(path));
    return "\\" + std::string(path);
}

// The stored spelling of an existing key, or empty when it does not exist.
std::string FindKey(const std::string& path)
{
    Query q(StoreDatabase::FindKey);
    q.Bind(1, path);
    return q.Next() ? q.Text(0) : std::string();
}

// Creates the key and every missing parent; returns the stored spelling. Existing parents keep
// the letter case they were created with.
std::string EnsureKey(const std::string& path)
{
    std::string built;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(start, end - start);
        const std::string parent = built;
        built += "\\" + name;
        const std::string existing = FindKey(built);
        if (existing.empty()) {
            Query q(StoreDatabase::InsertKey);
            q.Bind(1, built).Bind(2, parent).Bind(3, name).Run();
        } else {
            built = existing;
        }
        start = end + 1;
    }
    return built;
}

std::string LittleEndian(double value)
{
    static_assert(sizeof(double) == 8);
    unsigned char bytes[8];
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    return std::string(reinterpret_cast<const char*>(bytes), 8);
}

double FromLittleEndian(const std::string& bytes)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    double value = 0;
    std::memcpy(&value, &bits, 8);
    return value;
}

const char* KindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::String: return "a string";
    case ValueKind::Integer: return "an integer";
    case ValueKind::Binary: return "binary data";
    }
    return "an unknown kind";
}

}  // namespace

void RegistryStore::UseDatabase(const std::filesystem::path& file)
{
    DatabaseFileSetting() = file;
}

const std::filesystem::path& RegistryStore::DatabaseFile()
{
    return DatabaseFileSetting();
}

bool RegistryStore::OpenKey(std::string_view path, bool canCreate)
{
    CloseKey();
    const std::string normalised = NormalisePath(path);
    std::string stored = FindKey(normalised);
    if (stored.empty()) {
        if (!canCreate)
            return false;
        Database().Write([&] { stored = EnsureKey(normalised); });
    }
    current_ = stored;
    open_ = true;
    readOnly_ = false;
    return true;
}

bool RegistryStore::OpenKeyReadOnly(std::string_view path)
{
    if (!OpenKey(path, false))
        return false;
    readOnly_ = true;
    return true;
}

void RegistryStore::CloseKey()
{
    current_.clear();
    open_ = false;
    readOnly_ = false;
}

bool RegistryStore::KeyExists(std::string_view path)
{
    return !FindKey(NormalisePath(path)).empty();
}

void RegistryStore::DeleteKey(std::string_view path)
{
    const std::string normalised = NormalisePath(path);
    const std::string below = normalised + "\\";
    const std::string beyond = normalised + "]";  // the character after the separator
    Database().Write([&] {
        Query(StoreDatabase::DeleteKeyValues).Bind(1, normalised).Bind(2, below).Bind(3, beyond).Run();
        Query(StoreDatabase::DeleteKeys).Bind(1, normalised).Bind(2, below).Bind(3, beyond).Run();
    });
}

void RegistryStore::RequireOpenKey(std::string_view name) const
{
    if (!open_)
        throw StoreError("no key is open", {}, std::string(name));
}

bool RegistryStore::ValueExists(std::string_view name)
{
    if (!open_)
        return false;
    Query q(StoreDatabase::ReadValue);
    q.Bind(1, current_).Bind(2, name);
    return q.Next();
}

StoreValue RegistryStore::ReadRequired(std::string_view name, ValueKind kind)
{
    RequireOpenKey(name);
    Query q(StoreDatabase::ReadValue);
    q.Bind(1, current_).Bind(2, name);
    if (!q.Next())
        throw StoreError("required value is missing", current_, std::string(name));
    StoreValue value{std::string(name), static_cast<ValueKind>(q.Integer(0)), {}, 0};
    if (value.kind != kind)
        throw StoreError(std::string("value holds ") + KindName(value.kind) + " where " + KindName(kind) +
                             " was expected",
                         current_, std::string(name));
    if (kind == ValueKind::Integer)
        value.integer = static_cast<std::int32_t>(q.Integer(1));
    else
        value.data = q.Text(1);
    return value;
}

std::string RegistryStore::ReadString(std::string_view name)
{
    return ReadRequired(name, ValueKind::String).data;
}

std::int32_t RegistryStore::ReadInteger(std::string_view name)
{
    return ReadRequired(name, ValueKind::Integer).integer;
}

bool RegistryStore::ReadBool(std::string_view name)
{
    return ReadInteger(name) != 0;
}

TDateTime RegistryStore::ReadDateTime(std::string_view name)
{
    const StoreValue value = ReadRequired(name, ValueKind::Binary);
    if (value.data.size() != 8)
        throw StoreError("value is " + std::to_string(value.data.size()) +
                             " bytes long where a date-time of 8 bytes was expected",
                         current_, std::string(name));
    return FromLittleEndian(value.data);
}

void RegistryStore::WriteValue(const StoreValue& value)
{
    RequireOpenKey(value.name);
    if (readOnly_)
        throw StoreError("key is open for reading only", current_, value.name);
    // The key is made again should another process have deleted it since it was opened: a
    // value written is never silently dropped.
    Database().Write([&] {
        EnsureKey(current_);
        Query q(StoreDatabase::UpsertValue);
        q.Bind(1, current_).Bind(2, value.name).Bind(3, static_cast<std::int64_t>(value.kind));
        switch (value.kind) {
        case ValueKind::String: q.Bind(4, std::string_view(value.data)); break;
        case ValueKind::Integer: q.Bind(4, static_cast<std::int64_t>(value.integer)); break;
        case ValueKind::Binary: q.BindBlob(4, value.data); break;
        }
        q.Run();
    });
}

void RegistryStore::WriteString(std::string_view name, std::string_view value)
{
    WriteValue({std::string(name), ValueKind::String, std::string(value), 0});
}

void RegistryStore::WriteInteger(std::string_view name, std::int32_t value)
{
    WriteValue({std::string(name), ValueKind::Integer, {}, value});
}

void RegistryStore::WriteDateTime(std::string_view name, TDateTime value)
{
    WriteBinary(name, LittleEndian(value));
}

void RegistryStore::WriteBinary(std::string_view name, std::string_view bytes)
{
    WriteValue({std::string(name), ValueKind::Binary, std::string(bytes), 0});
}

bool RegistryStore::DeleteValue(std::string_view name)
{
    RequireOpenKey(name);
    if (readOnly_)
        throw StoreError("key is open for reading only", current_, std::string(name));
    bool existed = false;
    Database().Write([&] {
        existed = ValueExists(name);
        Query(StoreDatabase::DeleteValue).Bind(1, current_).Bind(2, name).Run();
    });
    return existed;
}

void RegistryStore::GetKeyNames(std::vector<std::string>& names)
{
    names.clear();
    if (!open_)
        return;
    Query q(StoreDatabase::ListSubkeys);
    q.Bind(1, current_);
    while (q.Next())
        names.push_back(q.Text(0));
}

std::vector<StoreValue> RegistryStore::GetValues()
{
    std::vector<StoreValue> values;
    if (!open_)
        return values;
    Query q(StoreDatabase::ListValues);
    q.Bind(1, current_);
    while (q.Next()) {
        StoreValue value{q.Text(0), static_cast<ValueKind>(q.Integer(1)), {}, 0};
        if (value.kind == ValueKind::Integer)
            value.integer = static_cast<std::int32_t>(q.Integer(2));
        else
            value.data = q.Text(2);
        values.push_back(std::move(value));
    }
    return values;
}

}  // namespace horalux
