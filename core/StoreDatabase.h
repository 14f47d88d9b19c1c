#pragma once

#include "StoreError.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace horalux {

// One SQLite connection to the store file, kept open for the life of the thread that made it,
// with its statements prepared once. Opening a connection costs far more than a lookup, and
// the earliest-time search reads thousands of keys in one go.
class StoreDatabase {
public:
    enum Statement {
        // Paths and names in lower case unless "spelled".
        FindKey,          // path -> spelled path
        InsertKey,        // path, parent, name as spelled, spelled path
        ListSubkeys,      // parent -> name as spelled
        ListSubkeyValue,  // parent, value name -> subkey name as spelled, type, data (or nulls)
        ReadValue,        // key, name -> type, data
        ListValues,       // key -> spelled name, type, data
        UpsertValue,      // key, name, spelled name, type, data
        DeleteValue,      // key, name
        DeleteKeyValues,  // path, range start, range end
        DeleteKeys,       // path, range start, range end
        StatementCount
    };

    // The connection of the calling thread to `file`, opened on first use.
    static StoreDatabase& ForThread(const std::filesystem::path& file);

    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    // A prepared statement, reset and with its bindings cleared.
    sqlite3_stmt* Prepared(Statement which);
    sqlite3* Handle() const { return db_; }
    const std::string& File() const { return file_; }

    // While at least one store object of this thread uses the connection, its reads share one
    // read transaction: every transaction costs file-lock system calls, and the earliest-time
    // search reads thousands of values in one event. A write, or the last user going away, ends
    // it, so a write is never refused for a stale snapshot and the next event reads afresh.
    void Attach() { ++users_; }
    void Detach();
    void BeginRead();

    // Runs `work` inside one write transaction, so a group of statements lands together and
    // concurrent writers queue behind each other instead of failing. A refused write throws
    // StoreWriteError, with nothing of it landed.
    template <typename Work>
    void Write(Work&& work)
    {
        EndRead();
        try {
            Exec("BEGIN IMMEDIATE");
            try {
                work();
                Exec("COMMIT");
            } catch (...) {
                RollBack();
                throw;
            }
        } catch (const StoreError& e) {
            throw StoreWriteError(e.what(), e.key(), e.value());
        }
    }

    // How long a write waits for another process's write lock before it is refused: for the
    // calling thread's connections and every connection opened afterwards.
    static void SetBusyTimeout(int milliseconds);

    void Exec(const char* sql);

private:
    explicit StoreDatabase(const std::filesystem::path& file);
    void Initialise();
    void SwitchToWal();
    void EndRead();
    void RollBack() noexcept;

    sqlite3* db_ = nullptr;
    std::string file_;
    std::array<sqlite3_stmt*, StatementCount> statements_{};
    int users_ = 0;
    bool reading_ = false;
};

}  // namespace horalux
