#pragma once

#include <stdexcept>
#include <string>

namespace horalux {

// What went wrong in a store access, so a program can tell the user in the user's language; the
// English reason (what()) is for developers.
enum class StoreFault {
    ValueMissing,    // a required value is not there
    WrongKind,       // a value of another kind, or one whose data cannot be read as its kind
    BadKeyPath,      // a key path that names no key
    KeyTooLong,      // a key path deeper, or a key name longer, than the store holds
    ValueTooLarge,   // a value name longer, or a value larger, than the store holds
    ReadOnly,        // a write to a key or a store opened for reading only
    TitleNotCarried, // a task title that the reminder's command line cannot carry
    CannotOpen,      // the file cannot be opened or created: rights, a missing folder
    NotAStore,       // the file is not a database, or one of another program
    Damaged,         // the database file is corrupt
    Busy,            // another process holds the store's lock past the busy timeout
    DiskFull,
    InputOutput,     // the file system failed under the store
    Other,           // anything else the database reports
};

// The fault of an SQLite result code, primary or extended.
StoreFault FaultOfDatabaseCode(int code);

// A store access that failed: a required value that is missing or of another kind, a write that
// the database refused. Names the key and the value so the message says what is broken.
class StoreError : public std::runtime_error {
public:
    StoreError(StoreFault fault, const std::string& reason, std::string key = {}, std::string value = {});

    StoreFault fault() const { return fault_; }
    const std::string& reason() const { return reason_; }
    const std::string& key() const { return key_; }
    const std::string& value() const { return value_; }

private:
    StoreFault fault_;
    std::string reason_;
    std::string key_;
    std::string value_;
};

// The store refused a write: another process holds its write lock past the busy timeout, the
// disk is full, the file may not be written. Nothing of the write landed; trying again later can
// succeed, unlike a value that cannot be read.
class StoreWriteError : public StoreError {
public:
    using StoreError::StoreError;
    // The same fault, reason, key and value, as a refused write.
    explicit StoreWriteError(const StoreError& cause);
};

// A key path or value beyond what the store holds (see StoreLimits): refused before anything of
// it is written, and refused again however often it is tried.
class StoreLimitError : public StoreError {
public:
    using StoreError::StoreError;
};

// The database file itself cannot be used: missing rights, not a database, not ours.
class StoreOpenError : public StoreError {
public:
    StoreOpenError(StoreFault fault, const std::string& file, const std::string& reason);

    const std::string& file() const { return file_; }

private:
    std::string file_;
};

}  // namespace horalux
