/*
 * Turns SQLite result codes into store faults and builds each error's message, naming the key and
 * value it concerns when they are given.
 */
#include "core/StoreError.h"

#include <sqlite3.h>

namespace horalux {

namespace {

// For reason "refused" with key "K" this gives: refused (key "K"); with value "V" too: refused
// (key "K", value "V"); with the value alone: refused (value "V").
std::string Describe(const std::string& reason, const std::string& key, const std::string& value)
{
    std::string text = reason;
    if (!key.empty())
        text += " (key \"" + key + "\"";
    if (!value.empty())
        text += (key.empty() ? " (" : ", ") + std::string("value \"") + value + "\"";
    if (!key.empty() || !value.empty())
        text += ")";
    return text;
}

}  // namespace

StoreFault FaultOfDatabaseCode(int code)
{
    // The low byte of an extended result code is its primary code, so every extended variant maps
    // like its primary one.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return StoreFault::Busy;
    case SQLITE_FULL: return StoreFault::DiskFull;
    case SQLITE_IOERR: return StoreFault::InputOutput;
    case SQLITE_CORRUPT: return StoreFault::Damaged;
    case SQLITE_NOTADB: return StoreFault::NotAStore;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: return StoreFault::CannotOpen;
    case SQLITE_READONLY: return StoreFault::ReadOnly;
    default: return StoreFault::Other;
    }
}

// The base is built before the members, so Describe still sees key and value before they are moved
// away.
StoreError::StoreError(StoreFault fault, const std::string& reason, std::string key, std::string value)
    : std::runtime_error(Describe(reason, key, value)),
      fault_(fault),
      reason_(reason),
      key_(std::move(key)),
      value_(std::move(value))
{
}

StoreWriteError::StoreWriteError(const StoreError& cause)
    : StoreError(cause.fault(), cause.reason(), cause.key(), cause.value())
{
}

StoreOpenError::StoreOpenError(StoreFault fault, const std::string& file, const std::string& reason)
    : StoreError(fault, "cannot open the store " + file + ": " + reason), file_(file)
{
}

}  // namespace horalux
