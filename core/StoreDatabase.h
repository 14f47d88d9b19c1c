#pragma once

#include "core/StoreError.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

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

    // The connection of the calling thread to `file`, opened on first use; a read-only one
    // neither needs nor asks for write access to the file or its folder.
    static StoreDatabase& ForThread(const std::filesystem::path& file, bool readOnly = false);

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
    void Detach() noexcept;
    void BeginRead();

    // Runs `work` inside one write transaction: everything it writes lands together when it
    // returns, or nothing does when it throws, and concurrent writers queue behind each other
    // instead of failing. A Transaction or Write inside `work` joins the one under way. What
    // `work` throws passes on unchanged; a transaction the database will not begin or commit
    // throws StoreWriteError.
    template <typename Work>
    void Transaction(Work&& work)
    {
        if (writing_) {
            RequireTransaction();
            work();
            return;
        }
        EndRead();
        Begin();
        writing_ = true;
        try {
            work();
        } catch (...) {
            writing_ = false;
            RollBack();
            throw;
        }
        writing_ = false;
        Commit();
    }

    // A Transaction of the store's own statements, so any store error in it is a refused write:
    // nothing of it landed, and trying again later can succeed.
    template <typename Work>
    void Write(Work&& work)
    {
        try {
            Transaction(std::forward<Work>(work));
        } catch (const StoreWriteError&) {
            throw;
        } catch (const StoreError& e) {
            throw StoreWriteError(e);
        }
    }

    // How long a write waits for another process's write lock before it is refused: for the
    // calling thread's connections and every connection opened afterwards.
    static void SetBusyTimeout(int milliseconds);

    void Exec(const char* sql);

private:
    StoreDatabase(const std::filesystem::path& file, bool readOnly);
    void OpenFile(const std::string& name, int flags);
    struct Contents {
        bool ours;   // set up as a store
        bool empty;  // no tables at all: a store nobody has set up yet
    };
    Contents CheckContents();
    void Initialise();
    void InitialiseReadOnly();
    void SwitchToWal();
    void EndRead() noexcept;
    void Begin();
    void Commit();
    void RequireTransaction() const;
    void RollBack() noexcept;

    sqlite3* db_ = nullptr;
    std::string file_;
    std::array<sqlite3_stmt*, StatementCount> statements_{};
    int users_ = 0;
    bool writing_ = false;  // inside a write transaction
    bool reading_ = false;
    bool readOnly_ = false;
    // A read-only connection to a file that holds no store yet: every lookup finds nothing.
    bool empty_ = false;
};

}  // namespace horalux
