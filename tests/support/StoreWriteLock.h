#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

// Another process's hold on the store's write lock, as `sqlite3 registry.db` with BEGIN EXCLUSIVE
// gives it: reads go on, every write is refused once the busy timeout has passed.
class StoreWriteLock {
public:
    explicit StoreWriteLock(const std::filesystem::path& file)
    {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK ||
            sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            throw std::runtime_error("cannot take the store's write lock");
        }
    }
    ~StoreWriteLock()
    {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    StoreWriteLock(const StoreWriteLock&) = delete;
    StoreWriteLock& operator=(const StoreWriteLock&) = delete;

private:
    sqlite3* db_ = nullptr;
};
