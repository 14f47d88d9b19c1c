/*
 * Implements a registry-like store of keys and named values on an SQLite database, where keys are
 * backslash paths and both key and value names are compared after case folding. UseDatabase sets a
 * process-wide file and access mode. Each RegistryStore object attaches lazily to the per-thread
 * database through Db(). OpenKey normalises the path, finds or creates the key, and keeps its
 * stored spelling (current_) and folded form (folded_); the value reads and writes below need that
 * open key. Every statement runs through Query, which begins a read, binds, steps and resets,
 * while changes run inside Db().Write. Date-times are kept as eight little-endian bytes of a
 * double.
 */
#include "core/RegistryStore.h"

#include "core/CaseFold.h"
#include "core/StoreDatabase.h"
#include "core/StoreError.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

namespace horalux {

namespace {

// Shared by every store object in the process and empty until UseDatabase sets it; Database()
// refuses to run while it is empty.
std::filesystem::path& DatabaseFileSetting()
{
    static std::filesystem::path file;
    return file;
}

// Milliseconds every value write waits first; only tests set it.
std::atomic<int> SlowWritesMs{0};

// Defaults to read-write; ReadOnly makes Database() ask StoreDatabase::ForThread for a read-only
// connection.
StoreAccess& AccessSetting()
{
    static StoreAccess access = StoreAccess::ReadWrite;
    return access;
}

// The current thread's database for the chosen file, used by every Query and by Db(); throws
// StoreError with fault Other until UseDatabase has named a file.
StoreDatabase& Database()
{
    if (DatabaseFileSetting().empty())
        throw StoreError(StoreFault::Other, "no store database has been chosen");
    return StoreDatabase::ForThread(DatabaseFileSetting(), AccessSetting() == StoreAccess::ReadOnly);
}

// The kind of a row whose type or data is none of the store's.
constexpr ValueKind UnknownKind{0};

// A prepared statement in use: binds copies of its arguments and resets on every way out, so no
// read transaction outlives the call that needed it.
class Query {
public:
    // db_ is declared before stmt_, so it is initialised first, as Prepared needs.
    explicit Query(StoreDatabase::Statement which) : db_(Database()), stmt_(db_.Prepared(which))
    {
        db_.BeginRead();
    }
    ~Query() { sqlite3_reset(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as Folded(path) may be
    // destroyed right after the call.
    Query& Bind(int index, std::string_view text)
    {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Query& Bind(int index, std::int64_t number)
    {
        sqlite3_bind_int64(stmt_, index, number);
        return *this;
    }
    // A blob keeps binary data from any text conversion; Text() reads it back as raw bytes either
    // way.
    Query& BindBlob(int index, std::string_view bytes)
    {
        sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }

    // True while there is a row; throws on a database error.
    bool Next()
    {
        // Any code other than ROW or DONE becomes a StoreError whose fault comes from
        // FaultOfDatabaseCode and whose message is SQLite's.
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw StoreError(FaultOfDatabaseCode(rc), sqlite3_errmsg(db_.Handle()));
    }
    // Steps until DONE, discarding any rows, for statements run only for their changes.
    void Run()
    {
        while (Next()) {
        }
    }
    // The rows the last statement run changed.
    int Changes() const { return sqlite3_changes(db_.Handle()); }

    std::string Text(int column) const
    {
        // Reading the column as a blob returns the bytes unchanged, embedded zero bytes included;
        // a NULL column gives a null pointer and 0 bytes, hence an empty string.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return std::string(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    }
    std::int64_t Integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    // A value from a type column and the data column after it. A damaged row (a type that is no
    // whole number within int, an integer value that is no whole number within 32 bits) holds no
    // kind the store knows: SQLite's conversions would otherwise turn it into one.
    StoreValue Value(std::string name, int typeColumn) const
    {
        // Damaged rows return this as it stands, so Required reports WrongKind ("an unknown kind")
        // instead of a converted value.
        StoreValue value{std::move(name), UnknownKind, {}, 0};
        // The storage class before reading it converts anything.
        if (sqlite3_column_type(stmt_, typeColumn) != SQLITE_INTEGER)
            return value;
        const std::int64_t type = Integer(typeColumn);
        // A type stored as, say, 2^40 would be truncated by the cast to int and could land on a
        // real kind, so it stays unknown.
        if (type < std::numeric_limits<int>::min() || type > std::numeric_limits<int>::max())
            return value;
        // A type within int that is none of the three kinds is kept, and like any non-Integer kind
        // its data column is read as bytes.
        value.kind = static_cast<ValueKind>(type);
        if (value.kind == ValueKind::Integer) {
            const bool whole = sqlite3_column_type(stmt_, typeColumn + 1) == SQLITE_INTEGER;
            const std::int64_t number = Integer(typeColumn + 1);
            // For example 3000000000 does not fit 32 bits, and a REAL such as 1.5 is not whole:
            // both leave the kind unknown.
            if (!whole || number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
                value.kind = UnknownKind;
            else
                value.integer = static_cast<std::int32_t>(number);
        } else {
            value.data = Text(typeColumn + 1);
        }
        return value;
    }

private:
    StoreDatabase& db_;
    sqlite3_stmt* stmt_;
};

// The start of a name or path too long to be shown whole in a message.
std::string Shortened(std::string_view text)
{
    // A 100-byte ASCII name becomes its first 60 bytes plus "..."; shorter text is returned whole.
    constexpr std::size_t Shown = 60;
    if (text.size() <= Shown)
        return std::string(text);
    std::size_t end = Shown;
    // A byte of the form 10xxxxxx continues a character, so the cut moves back to that character's
    // lead byte.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;  // not into the middle of a character
    return std::string(text.substr(0, end)) + "...";
}

// "\A\B", "A\B\" and "\A\B" all name the same key; empty names between separators do not,
// and nor do paths beyond StoreLimits.
std::string NormalisePath(std::string_view path)
{
    // "\\A\\B\\" becomes "A\\B" here and is returned as "\\A\\B".
    while (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    // A doubled separator means an empty name, e.g. "A\\\\B"; a path made only of separators is
    // empty after trimming. Both throw BadKeyPath.
    if (path.empty() || path.find("\\\\") != std::string_view::npos)
        throw StoreError(StoreFault::BadKeyPath, "invalid key path", Shortened(path));
    // Walks the names one at a time; depth is checked before the name's length, so a path too deep
    // and too long reports its depth.
    std::size_t depth = 0;
    for (std::string_view rest = path; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\\'), rest.size());
        if (++depth > StoreLimits::KeyDepth)
            throw StoreLimitError(StoreFault::KeyTooLong, "key path of more than " + std::to_string(StoreLimits::KeyDepth) + " names",
                                  "\\" + Shortened(path));
        // A name has no more characters than bytes: only a long one needs counting.
        if (end > StoreLimits::KeyNameLength && NameLength(rest.substr(0, end)) > StoreLimits::KeyNameLength)
            throw StoreLimitError(StoreFault::KeyTooLong, "key name of more than " + std::to_string(StoreLimits::KeyNameLength) +
                                      " characters",
                                  "\\" + Shortened(path));
        // For the last name, end equals rest.size(), and the min stops end + 1 from stepping past
        // the view.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    // The canonical form keeps the caller's letter case; folding happens only when comparing.
    return "\\" + std::string(path);
}

// Names compare without regard to letter case: lookups use the folded form.
std::string Folded(std::string_view name)
{
    // Every lookup and insert goes through this one folding, so keys and names written and
    // searched match.
    return FoldCase(name);
}

// The stored spelling of an existing key, or empty when it does not exist.
std::string FindKey(const std::string& path)
{
    // An empty result can mean "not found" because every stored spelling built by EnsureKey starts
    // with a separator.
    Query q(StoreDatabase::FindKey);
    q.Bind(1, Folded(path));
    return q.Next() ? q.Text(0) : std::string();
}

// Creates the key and every missing parent; returns the stored spelling. Existing parents keep
// the letter case they were created with.
std::string EnsureKey(const std::string& path)
{
    // Most writes go to a key that is there.
    if (std::string existing = FindKey(path); !existing.empty())
        return existing;
    // built collects the path in stored spelling, and start = 1 skips the leading separator.
    // Traced: with "\\a" stored, "\\A\\B" finds "\\a", then inserts folded "\\a\\b" under parent
    // "\\a" with spelling "\\a\\B", which is returned.
    std::string built;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(start, end - start);
        // Taken before built grows, so a top-level key gets the empty string as its parent.
        const std::string parent = built;
        built += "\\" + name;
        const std::string existing = FindKey(built);
        if (existing.empty()) {
            Query q(StoreDatabase::InsertKey);
            // Binds, in order: the folded path, the folded parent, the bare name as given, and the
            // full stored spelling.
            q.Bind(1, Folded(built)).Bind(2, Folded(parent)).Bind(3, name).Bind(4, built).Run();
        } else {
            built = existing;
        }
        // After the last name, end is path.size() and start passes it, ending the loop.
        start = end + 1;
    }
    return built;
}

// Writes the double's bit pattern least significant byte first, whatever the host byte order;
// memcpy copies the bits without aliasing through a pointer cast.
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

// Reads exactly eight bytes, so the caller must check the length first, as DateTimeOf does.
double FromLittleEndian(const std::string& bytes)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    double value = 0;
    std::memcpy(&value, &bits, 8);
    return value;
}

// Message wording; UnknownKind and any other out-of-range kind read "an unknown kind".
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

// The byte length of a well-formed UTF-8 character at the start of text, or 0 when it is empty,
// ill-formed or cut short. For example, C3 A9 gives 2; leads C0, C1 and F5 to FF give 0; E0 80 80
// gives 0 because its second byte is below A0.
std::size_t Utf8CharLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    // The range of the second byte narrows where a lead byte alone would allow an overlong form
    // (E0, F0), a surrogate (ED) or a code point beyond U+10FFFF (F4).
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    // The size is checked before any further byte is read, so a truncated sequence reads nothing
    // past the view.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf)
            return 0;
    return length;
}

// An ill-formed byte counts as one character of one byte, which also keeps the loop moving;
// "a\xffb" counts 3.
std::size_t NameLength(std::string_view name)
{
    std::size_t characters = 0;
    while (!name.empty()) {
        name.remove_prefix(std::max<std::size_t>(Utf8CharLength(name), 1));
        ++characters;
    }
    return characters;
}

// Process-wide; until it runs, every Query and Db() call throws.
void RegistryStore::UseDatabase(const std::filesystem::path& file, StoreAccess access)
{
    DatabaseFileSetting() = file;
    AccessSetting() = access;
}

const std::filesystem::path& RegistryStore::DatabaseFile()
{
    return DatabaseFileSetting();
}

void RegistryStore::UseBusyTimeout(int milliseconds)
{
    StoreDatabase::SetBusyTimeout(milliseconds);
}

void RegistryStore::WriteAtomically(const std::function<void()>& work)
{
    Database().Transaction(work);
}

// Sets the delay that WriteValue and DeleteKey wait; it is atomic, so another thread may change
// it.
void RegistryStore::SlowWritesForTesting(int milliseconds)
{
    SlowWritesMs = milliseconds;
}

// Runs normalisation only for its throws (BadKeyPath or KeyTooLong) and discards the result.
void RegistryStore::CheckKeyPath(std::string_view path)
{
    NormalisePath(path);
}

// The name is limited in characters; the data of String and Binary values is limited in bytes, and
// Integer values carry no data.
void RegistryStore::CheckValue(const StoreValue& value)
{
    if (NameLength(value.name) > StoreLimits::ValueNameLength)
        throw StoreLimitError(StoreFault::ValueTooLarge, "value name of more than " + std::to_string(StoreLimits::ValueNameLength) +
                                  " characters",
                              {}, Shortened(value.name));
    if (value.kind != ValueKind::Integer && value.data.size() > StoreLimits::ValueSize)
        throw StoreLimitError(StoreFault::ValueTooLarge, "value of more than " + std::to_string(StoreLimits::ValueSize) + " bytes", {},
                              Shortened(value.name));
}

// Only a store whose Db() has run is attached, so only it detaches.
RegistryStore::~RegistryStore()
{
    if (db_)
        db_->Detach();
}

// Attaches on first use and keeps the pointer for the object's life, pairing with Detach in the
// destructor.
StoreDatabase& RegistryStore::Db()
{
    if (!db_) {
        db_ = &Database();
        db_->Attach();
    }
    return *db_;
}

// Closing first means a failed open leaves no key open. An existing key opens even when canCreate
// is false. EnsureKey looks again inside the write, so a key that appeared in the meantime is
// reused, not inserted twice.
bool RegistryStore::OpenKey(std::string_view path, bool canCreate)
{
    CloseKey();
    Db();
    const std::string normalised = NormalisePath(path);
    // current_ keeps the stored spelling for messages and for EnsureKey; folded_ keys every value
    // query.
    std::string stored = FindKey(normalised);
    if (stored.empty()) {
        if (!canCreate)
            return false;
        Db().Write([&] { stored = EnsureKey(normalised); });
    }
    current_ = stored;
    folded_ = Folded(stored);
    open_ = true;
    readOnly_ = false;
    return true;
}

// Read-only is a flag of this object alone, enforced by WriteValue and DeleteValue; this never
// creates the key.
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
    folded_.clear();
    open_ = false;
    readOnly_ = false;
}

// Needs no open key and leaves the open one as it is.
bool RegistryStore::KeyExists(std::string_view path)
{
    Db();
    return !FindKey(NormalisePath(path)).empty();
}

// Deletes the key's values and keys, then its descendants'. Every path starting with below sorts
// between below and beyond, since ']' is the byte after '\\'. For "\\a", "\\a\\b" falls in that
// range but "\\ab" does not.
bool RegistryStore::DeleteKey(std::string_view path)
{
    const std::string normalised = Folded(NormalisePath(path));
    const std::string below = normalised + "\\";
    const std::string beyond = normalised + "]";  // the character after the separator
    bool existed = false;
    Db().Write([&] {
        Query(StoreDatabase::DeleteKeyValues).Bind(1, normalised).Bind(2, below).Bind(3, beyond).Run();
        // Between the values and the keys: a kill test stops the process with the values gone.
        if (const int slow = SlowWritesMs.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(slow));
        Query keys(StoreDatabase::DeleteKeys);
        keys.Bind(1, normalised).Bind(2, below).Bind(3, beyond).Run();
        // Counts only the key rows removed: true when at least one key went, whatever happened to
        // values.
        existed = keys.Changes() > 0;
    });
    return existed;
}

void RegistryStore::RequireOpenKey(std::string_view name) const
{
    if (!open_)
        throw StoreError(StoreFault::Other, "no key is open", {}, std::string(name));
}

// Unlike the reads, a missing open key gives false instead of a throw.
bool RegistryStore::ValueExists(std::string_view name)
{
    if (!open_)
        return false;
    Db();
    Query q(StoreDatabase::ReadValue);
    q.Bind(1, folded_).Bind(2, Folded(name));
    return q.Next();
}

// The type sits in column 0 here. A missing row throws ValueMissing; another kind, or a damaged
// row, throws WrongKind.
StoreValue RegistryStore::ReadRequired(std::string_view name, ValueKind kind)
{
    RequireOpenKey(name);
    Db();
    Query q(StoreDatabase::ReadValue);
    q.Bind(1, folded_).Bind(2, Folded(name));
    std::optional<StoreValue> value;
    if (q.Next())
        value = q.Value(std::string(name), 0);
    return Required(value ? &*value : nullptr, kind, current_, name);
}

// Static, so record reads can apply it to a value found in a GetValues list as well as to a single
// read.
const StoreValue& RegistryStore::Required(const StoreValue* value, ValueKind kind, std::string_view key,
                                          std::string_view name)
{
    if (!value)
        throw StoreError(StoreFault::ValueMissing, "required value is missing", std::string(key), std::string(name));
    if (value->kind != kind)
        throw StoreError(StoreFault::WrongKind, std::string("value holds ") + KindName(value->kind) + " where " + KindName(kind) +
                             " was expected",
                         std::string(key), std::string(name));
    return *value;
}

std::string RegistryStore::ReadString(std::string_view name)
{
    return ReadRequired(name, ValueKind::String).data;
}

std::int32_t RegistryStore::ReadInteger(std::string_view name)
{
    return ReadRequired(name, ValueKind::Integer).integer;
}

// Any non-zero integer reads as true.
bool RegistryStore::ReadBool(std::string_view name)
{
    return ReadInteger(name) != 0;
}

TDateTime RegistryStore::ReadDateTime(std::string_view name)
{
    return DateTimeOf(ReadRequired(name, ValueKind::Binary), current_);
}

// Requires Binary data of exactly 8 bytes, and the message tells a wrong kind from a wrong length;
// errors name value.name.
TDateTime RegistryStore::DateTimeOf(const StoreValue& value, std::string_view key)
{
    if (value.kind != ValueKind::Binary || value.data.size() != 8)
        throw StoreError(StoreFault::WrongKind, value.kind != ValueKind::Binary
                             ? std::string("value holds ") + KindName(value.kind) + " where a date-time was expected"
                             : "value is " + std::to_string(value.data.size()) +
                                   " bytes long where a date-time of 8 bytes was expected",
                         std::string(key), value.name);
    const TDateTime moment = FromLittleEndian(value.data);
    // NaN or a number far beyond the calendar is a damaged value: no reader could decode it.
    if (!IsInDateRange(moment))
        throw StoreError(StoreFault::WrongKind, "value holds no date-time of the years 1 to 9999", std::string(key), value.name);
    return moment;
}

// Every check runs before the test delay, so a write bound to fail fails at once.
void RegistryStore::WriteValue(const StoreValue& value)
{
    RequireOpenKey(value.name);
    if (readOnly_)
        throw StoreError(StoreFault::ReadOnly, "key is open for reading only", current_, value.name);
    CheckValue(value);
    if (const int slow = SlowWritesMs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(slow));
    // The key is made again should another process have deleted it since it was opened: a
    // value written is never silently dropped.
    Db().Write([&] {
        // Uses current_, the stored spelling, so a recreated chain keeps it and folded_ still
        // names the key.
        EnsureKey(current_);
        Query q(StoreDatabase::UpsertValue);
        const std::string folded = Folded(value.name);
        // Binds the folded key, the folded name, the name as given and the kind; the data in
        // parameter 5 is then bound by kind as text, a 64-bit integer or a blob.
        q.Bind(1, folded_).Bind(2, folded).Bind(3, value.name).Bind(4, static_cast<std::int64_t>(value.kind));
        switch (value.kind) {
        case ValueKind::String: q.Bind(5, std::string_view(value.data)); break;
        case ValueKind::Integer: q.Bind(5, static_cast<std::int64_t>(value.integer)); break;
        case ValueKind::Binary: q.BindBlob(5, value.data); break;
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

// Goes through the binary path as eight bytes, the form DateTimeOf reads back.
void RegistryStore::WriteDateTime(std::string_view name, TDateTime value)
{
    WriteBinary(name, LittleEndian(value));
}

void RegistryStore::WriteBinary(std::string_view name, std::string_view bytes)
{
    WriteValue({std::string(name), ValueKind::Binary, std::string(bytes), 0});
}

// Returns whether the value was there before; deleting a missing value is no error.
bool RegistryStore::DeleteValue(std::string_view name)
{
    RequireOpenKey(name);
    if (readOnly_)
        throw StoreError(StoreFault::ReadOnly, "key is open for reading only", current_, std::string(name));
    bool existed = false;
    // The existence check and the delete run in the same Write call.
    Db().Write([&] {
        existed = ValueExists(name);
        Query(StoreDatabase::DeleteValue).Bind(1, folded_).Bind(2, Folded(name)).Run();
    });
    return existed;
}

// Cleared first, so a store with no open key returns an empty list; each row adds its column 0
// text.
void RegistryStore::GetKeyNames(std::vector<std::string>& names)
{
    names.clear();
    if (!open_)
        return;
    Db();
    Query q(StoreDatabase::ListSubkeys);
    q.Bind(1, folded_);
    while (q.Next())
        names.push_back(q.Text(0));
}

// A row with a NULL type column becomes an entry without a value; otherwise its value is read from
// columns 1 and 2 and named `name`.
std::vector<SubkeyValue> RegistryStore::GetSubkeyValues(std::string_view name)
{
    std::vector<SubkeyValue> result;
    if (!open_)
        return result;
    Db();
    Query q(StoreDatabase::ListSubkeyValue);
    q.Bind(1, folded_).Bind(2, Folded(name));
    while (q.Next()) {
        SubkeyValue entry{q.Text(0), std::nullopt};
        if (!q.IsNull(1))
            entry.value = q.Value(std::string(name), 1);
        result.push_back(std::move(entry));
    }
    return result;
}

// All values of the open key in one query, each named by its stored spelling in column 0, with
// type and data in columns 1 and 2.
std::vector<StoreValue> RegistryStore::GetValues()
{
    std::vector<StoreValue> values;
    if (!open_)
        return values;
    Db();
    Query q(StoreDatabase::ListValues);
    q.Bind(1, folded_);
    while (q.Next())
        values.push_back(q.Value(q.Text(0), 1));
    return values;
}

}  // namespace horalux
