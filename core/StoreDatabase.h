#pragma once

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
        FindKey,          // path -> stored path
        InsertKey,        // path, parent, name
        ListSubkeys,      // parent -> name
        ReadValue,        // key, name -> type, data
        ListValues,       // key -> name, type, data
        UpsertValue,      // key, name, type, data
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

    // Runs `work` inside one write transaction, so a group of statements lands together and
    // concurrent writers queue behind each other instead of failing.
    template <typename Work>
    void Write(Work&& work)
    {
        Exec("BEGIN IMMEDIATE");
        try {
            work();
        } catch (...) {
            Exec("ROLLBACK");
            throw;
        }
        Exec("COMMIT");
    }

    void Exec(const char* sql);

private:
    explicit StoreDatabase(const std::filesystem::path& file);
    void Initialise();

    sqlite3* db_ = nullptr;
    std::string file_;
    std::array<sqlite3_stmt*, StatementCount> statements_{};
};

}  // namespace horalux
