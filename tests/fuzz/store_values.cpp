// Values of any kind and any bytes, written into the store's database directly as a damaged or
// foreign-written store may hold them, read through every reader the programs use: each read
// gives a value or throws the store's own error, and a value of the right kind reads as written.
#include "core/DateTime.h"
#include "core/StoreError.h"
#include "core/TaskTimes.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchStore.h"
#include "tools/ValueText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using namespace horalux;

namespace {

// The key above Key, opened after each value to read the value of the same name across its
// subkeys.
constexpr const char* Parent = "\\software\\brenvik\\horalux\\tasks";
// Every value is written under this path, in the lower case that the key rows below use in their
// first column.
constexpr const char* Key = "\\software\\brenvik\\horalux\\tasks\\fuzz";

// A function-local static, so one scratch database serves the whole run and is emptied again for
// each input.
ScratchStore& Store()
{
    static ScratchStore store;
    return store;
}

// Setup failures abort, so the fuzzer keeps the input as it does for a broken FUZZ_CHECK.
void Exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
}

// The type and data columns of one value, as any storage class SQLite has.
void Insert(sqlite3* db, const std::string& name, FuzzedDataProvider& input)
{
    sqlite3_stmt* stmt = nullptr;
    // Parameter 2 fills both name and spelled, so each value is spelled as its lower-case name.
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO vals(key, name, spelled, type, data) VALUES (?1, ?2, ?2, ?3, ?4)",
                           -1, &stmt, nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_bind_text(stmt, 1, Key, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    // Types 1, 3 and 4 are the ones the checks below treat as string, date-time binary and
    // integer. The other cases give any integer, a double or up to 8 characters of text.
    switch (input.ConsumeIntegralInRange(0, 5)) {
    case 0: sqlite3_bind_int(stmt, 3, 1); break;
    case 1: sqlite3_bind_int(stmt, 3, 3); break;
    case 2: sqlite3_bind_int(stmt, 3, 4); break;
    case 3: sqlite3_bind_int64(stmt, 3, input.ConsumeIntegral<std::int64_t>()); break;
    case 4: sqlite3_bind_double(stmt, 3, input.ConsumeFloatingPoint<double>()); break;
    default: {
        const std::string type = input.ConsumeRandomLengthString(8);
        sqlite3_bind_text(stmt, 3, type.data(), static_cast<int>(type.size()), SQLITE_TRANSIENT);
    }
    }
    // The bytes are drawn before the data class is chosen, so they use up input even when a number
    // is bound instead.
    const std::string bytes = input.ConsumeRandomLengthString(64);
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: sqlite3_bind_blob(stmt, 4, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT); break;
    case 1: sqlite3_bind_text(stmt, 4, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT); break;
    case 2: sqlite3_bind_int64(stmt, 4, input.ConsumeIntegral<std::int64_t>()); break;
    default: sqlite3_bind_double(stmt, 4, input.ConsumeFloatingPoint<double>());
    }
    if (sqlite3_step(stmt) != SQLITE_DONE)
        std::abort();
    sqlite3_finalize(stmt);
}

// The value's type and data as SQLite hands them out.
struct Raw {
    // Storage class of the type column. The type field holds that column as an integer whatever
    // its class, and the checks only trust it together with an integer class.
    int typeClass;
    std::int64_t type;
    // Storage class of the data column. The data field is filled only for a blob, and number only
    // for an integer.
    int dataClass;
    std::string data;
    std::int64_t number;
};

// Reads the row back, so the checks compare against the classes SQLite reports for what it stored,
// not against what was bound.
Raw RawValue(sqlite3* db, const std::string& name)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, data FROM vals WHERE key = ?1 AND name = ?2", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, Key, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) != SQLITE_ROW)
        std::abort();
    Raw raw{sqlite3_column_type(stmt, 0), 0, sqlite3_column_type(stmt, 1), {}, 0};
    raw.type = sqlite3_column_int64(stmt, 0);
    if (raw.dataClass == SQLITE_INTEGER)
        raw.number = sqlite3_column_int64(stmt, 1);
    if (raw.dataClass == SQLITE_BLOB)
        raw.data.assign(static_cast<const char*>(sqlite3_column_blob(stmt, 1)),
                        static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
    sqlite3_finalize(stmt);
    return raw;
}

// Only StoreError counts as a refused read; any other exception leaves Reads and ends the run as a
// crash.
template <typename Read>
bool Reads(Read read)
{
    try {
        read();
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    ScratchStore& scratch = Store();
    sqlite3* db = scratch.Handle();
    scratch.Empty();
    // The chain of keys from \software down to the fuzz key, each row with its parent and spelled
    // forms, so the store can open both Key and Parent.
    Exec(db, "INSERT INTO keys VALUES ('\\software', '', 'Software', '\\Software'),"
             "('\\software\\brenvik', '\\software', 'Brenvik', '\\Software\\Brenvik'),"
             "('\\software\\brenvik\\horalux', '\\software\\brenvik', 'Horalux', '\\Software\\Brenvik\\Horalux'),"
             "('\\software\\brenvik\\horalux\\tasks', '\\software\\brenvik\\horalux', 'Tasks',"
             " '\\Software\\Brenvik\\Horalux\\Tasks'),"
             "('\\software\\brenvik\\horalux\\tasks\\fuzz', '\\software\\brenvik\\horalux\\tasks', 'Fuzz',"
             " '\\Software\\Brenvik\\Horalux\\Tasks\\Fuzz')");
    const std::string names[] = {"nextexec", "lastexec", "text"};
    for (const std::string& name : names)
        Insert(db, name, input);

    for (const std::string& name : names) {
        const Raw raw = RawValue(db, name);
        const bool integerType = raw.typeClass == SQLITE_INTEGER;
        RegistryStore store;
        FUZZ_CHECK(store.OpenKeyReadOnly(Key), "the key is there");
        FUZZ_CHECK(store.ValueExists(name), "the value is there");

        std::string text;
        const bool isString = Reads([&] { text = store.ReadString(name); });
        FUZZ_CHECK(isString == (integerType && raw.type == 1), "a value reads as a string when it is one");

        std::int32_t number = 0;
        const bool isInteger = Reads([&] { number = store.ReadInteger(name); });
        // A data integer of 2147483648, for example, turns into -2147483648 through the cast, so
        // it is not whole and must not read as an integer.
        const bool whole = raw.dataClass == SQLITE_INTEGER && raw.number == static_cast<std::int32_t>(raw.number);
        FUZZ_CHECK(isInteger == (integerType && raw.type == 4 && whole),
                   "a value reads as an integer when it is one, a whole number within 32 bits");
        FUZZ_CHECK(!isInteger || number == raw.number, "an integer reads as it was written");
        FUZZ_CHECK(Reads([&] { store.ReadBool(name); }) == isInteger, "a truth value is an integer");

        TDateTime moment = 0;
        const bool isDateTime = Reads([&] { moment = store.ReadDateTime(name); });
        // An eight-byte blob is copied bit for bit into a double, the form a date-time is checked
        // against.
        const bool eightBytes = raw.dataClass == SQLITE_BLOB && raw.data.size() == 8;
        double bits = 0;
        if (eightBytes)
            std::memcpy(&bits, raw.data.data(), 8);
        if (integerType && raw.type == 3 && raw.dataClass == SQLITE_BLOB)
            FUZZ_CHECK(isDateTime == (eightBytes && IsInDateRange(bits)),
                       "a date-time is 8 bytes of binary data holding a moment of the years 1 to 9999");
        // Comparing bytes instead of doubles keeps 0.0 and -0.0 apart, which compare equal as
        // numbers.
        if (isDateTime && eightBytes)
            FUZZ_CHECK(std::memcmp(&moment, raw.data.data(), 8) == 0, "a date-time holds the bits it was written with");
        FUZZ_CHECK(!isDateTime || (integerType && raw.type == 3), "only binary data reads as a date-time");
        // What the task list, the next-run rules and the countdown do with every date-time read.
        if (isDateTime) {
            // Decoding and formatting run on every date-time read; beyond the time-of-day check
            // their results are unused.
            const CivilDateTime civil = DecodeDateTime(moment);
            FUZZ_CHECK(IsValidTime(civil.time), "a date-time decodes to a time of day");
            FormatDateTime(moment);
        }

        // The tool's view of the same value: shown, or refused as a kind the store does not know.
        for (const StoreValue& value : store.GetValues())
            Reads([&] { tool::DisplayValue(value); });
        // GetSubkeyValues reads the value of this name from the subkeys of Parent. Entries without
        // a value are skipped, and refusals by DateTimeOf are allowed.
        store.CloseKey();
        FUZZ_CHECK(store.OpenKeyReadOnly(Parent), "the parent is there");
        for (const SubkeyValue& entry : store.GetSubkeyValues(name))
            if (entry.value)
                Reads([&] { RegistryStore::DateTimeOf(*entry.value, Key); });
    }
    // The task list's reads of the same values never fail: a broken time is shown as none.
    ReadAllTaskTimes();
    ReadTaskTimes("Fuzz");
    return 0;
}
