#pragma once

#include <stdexcept>
#include <string>

namespace horalux {

// A store access that failed: a required value that is missing or of another kind, a write that
// the database refused. Names the key and the value so the message says what is broken.
class StoreError : public std::runtime_error {
public:
    StoreError(const std::string& reason, std::string key = {}, std::string value = {});

    const std::string& key() const { return key_; }
    const std::string& value() const { return value_; }

private:
    std::string key_;
    std::string value_;
};

// The store refused a write: another process holds its write lock past the busy timeout, the
// disk is full, the file may not be written. Nothing of the write landed; trying again later can
// succeed, unlike a value that cannot be read.
class StoreWriteError : public StoreError {
public:
    using StoreError::StoreError;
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
    StoreOpenError(const std::string& file, const std::string& reason);

    const std::string& file() const { return file_; }
    const std::string& reason() const { return reason_; }

private:
    std::string file_;
    std::string reason_;
};

}  // namespace horalux
