#pragma once

#include "core/RegistryStore.h"
#include "core/StoreDatabase.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The store of a fuzz run: one database in a fresh folder below TMPDIR (scripts/fuzz points it
// at memory), emptied for each input, so every input starts from a store nobody has written.
class ScratchStore {
public:
    ScratchStore()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "horalux-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder_ = pattern;
        horalux::RegistryStore::UseDatabase(folder_ / "registry.db");
        db_ = &horalux::StoreDatabase::ForThread(folder_ / "registry.db");
        // Nothing of a fuzz run has to survive a power cut: no flush after every input.
        db_->Exec("PRAGMA synchronous = OFF");
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;
    ~ScratchStore()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // The connection the store objects of this thread use.
    sqlite3* Handle() const { return db_->Handle(); }

    void Empty() { db_->Exec("DELETE FROM vals; DELETE FROM keys;"); }

    long long Count(const char* table) const
    {
        const std::string sql = std::string("SELECT count(*) FROM ") + table;
        sqlite3_stmt* stmt = nullptr;
        long long count = -1;
        if (sqlite3_prepare_v2(Handle(), sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return count;
    }

private:
    std::filesystem::path folder_;
    horalux::StoreDatabase* db_ = nullptr;
};
