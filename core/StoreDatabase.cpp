#include "StoreDatabase.h"

#include "StoreError.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace horalux {

namespace {

// Marks a database as a store of ours, so that a foreign SQLite file is refused untouched.
constexpr int ApplicationId = 0x486f7261;  // "Hora"
constexpr int SchemaVersion = 1;
constexpr int DefaultBusyTimeoutMs = 10'000;
std::atomic<int> BusyTimeoutMs{DefaultBusyTimeoutMs};

// Keys are held by their full path, values by key path and name. Lookups compare lower-case
// copies with plain byte order (key and value names are case-insensitive, and a byte compare is
// several times faster than a case-folding one on long paths); the spelled columns keep the
// letter case each name was created with. The parent column makes listing subkeys one index
// lookup.
constexpr const char* Schema = R"sql(
CREATE TABLE keys (
    path    TEXT PRIMARY KEY,
    parent  TEXT NOT NULL,
    name    TEXT NOT NULL,
    spelled TEXT NOT NULL
) WITHOUT ROWID;
CREATE INDEX keys_by_parent ON keys(parent);
CREATE TABLE vals (
    key     TEXT NOT NULL,
    name    TEXT NOT NULL,
    spelled TEXT NOT NULL,
    type    INTEGER NOT NULL,
    data    BLOB NOT NULL,
    PRIMARY KEY (key, name)
) WITHOUT ROWID;
)sql";

constexpr std::array<const char*, StoreDatabase::StatementCount> StatementSql = {
    "SELECT spelled FROM keys WHERE path = ?1",
    "INSERT OR IGNORE INTO keys(path, parent, name, spelled) VALUES (?1, ?2, ?3, ?4)",
    "SELECT name FROM keys WHERE parent = ?1",
    "SELECT k.name, v.type, v.data FROM keys k LEFT JOIN vals v ON v.key = k.path AND v.name = ?2 "
    "WHERE k.parent = ?1",
    "SELECT type, data FROM vals WHERE key = ?1 AND name = ?2",
    "SELECT spelled, type, data FROM vals WHERE key = ?1",
    "INSERT INTO vals(key, name, spelled, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data",
    "DELETE FROM vals WHERE key = ?1 AND name = ?2",
    "DELETE FROM vals WHERE key = ?1 OR (key >= ?2 AND key < ?3)",
    "DELETE FROM keys WHERE path = ?1 OR (path >= ?2 AND path < ?3)",
};

// The first row of a query: two integers, or the text of the first column.
template <typename Read>
void QueryFirstRow(sqlite3* db, const char* sql, Read read)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            read(stmt);
    }
    const int finalRc = sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw StoreError(sqlite3_errstr(finalRc != SQLITE_OK ? finalRc : rc));
}

std::pair<int, int> QueryInts(sqlite3* db, const char* sql)
{
    std::pair<int, int> result{-1, -1};
    QueryFirstRow(db, sql, [&](sqlite3_stmt* stmt) {
        result = {sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1)};
    });
    return result;
}

std::string QueryText(sqlite3* db, const char* sql)
{
    std::string result;
    QueryFirstRow(db, sql, [&](sqlite3_stmt* stmt) {
        if (const auto* text = sqlite3_column_text(stmt, 0))
            result = reinterpret_cast<const char*>(text);
    });
    return result;
}

}  // namespace

namespace {

std::map<std::string, std::unique_ptr<StoreDatabase>>& ThreadConnections()
{
    thread_local std::map<std::string, std::unique_ptr<StoreDatabase>> connections;
    return connections;
}

}  // namespace

StoreDatabase& StoreDatabase::ForThread(const std::filesystem::path& file)
{
    auto& slot = ThreadConnections()[file.string()];
    if (!slot)
        slot.reset(new StoreDatabase(file));
    return *slot;
}

StoreDatabase::StoreDatabase(const std::filesystem::path& file) : file_(file.string())
{
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    if (ec)
        throw StoreOpenError(file_, "cannot create its folder: " + ec.message());
    const int rc = sqlite3_open_v2(file_.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        throw StoreOpenError(file_, reason);
    }
    try {
        Initialise();
    } catch (const StoreOpenError&) {
        sqlite3_close(db_);
        throw;
    } catch (const StoreError& e) {
        sqlite3_close(db_);
        throw StoreOpenError(file_, e.what());
    }
}

StoreDatabase::~StoreDatabase()
{
    for (sqlite3_stmt* stmt : statements_)
        sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

void StoreDatabase::Initialise()
{
    sqlite3_busy_timeout(db_, BusyTimeoutMs.load());
    // Only reads until we know the file is ours (or empty): anything else is left as it is. One
    // statement, one snapshot: another process may be setting the file up at this moment.
    const auto [applicationId, tableCount] = QueryInts(
        db_, "SELECT a.application_id, (SELECT count(*) FROM sqlite_master) FROM pragma_application_id AS a");
    if (applicationId != ApplicationId && tableCount != 0)
        throw StoreOpenError(file_, "the file is an SQLite database of another program");

    // FULL makes every committed value survive a power cut.
    Exec("PRAGMA synchronous = FULL");
    if (applicationId != ApplicationId) {
        Write([this] {
            // Another process may have set the file up while we waited for the write lock.
            if (QueryInts(db_, "SELECT count(*), 0 FROM sqlite_master").first != 0)
                return;
            Exec(Schema);
            Exec(("PRAGMA application_id = " + std::to_string(ApplicationId)).c_str());
            Exec(("PRAGMA user_version = " + std::to_string(SchemaVersion)).c_str());
        });
    }
    SwitchToWal();
}

void StoreDatabase::SwitchToWal()
{
    // WAL lets the reminder processes write while the main program reads. Switching needs the
    // file to itself for a moment and SQLite reports a busy file at once instead of waiting, so
    // try for a while; the mode then stays in the file. A store left in the default journal
    // mode is still correct, only writers wait for readers.
    for (int attempt = 0; attempt < DefaultBusyTimeoutMs / 10; ++attempt) {
        if (QueryText(db_, "PRAGMA journal_mode") == "wal")
            return;
        const int rc = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            throw StoreError(sqlite3_errmsg(db_));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void StoreDatabase::Exec(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw StoreError(reason);
    }
}

void StoreDatabase::SetBusyTimeout(int milliseconds)
{
    BusyTimeoutMs = milliseconds;
    for (auto& [file, connection] : ThreadConnections())
        if (connection)
            sqlite3_busy_timeout(connection->db_, milliseconds);
}

void StoreDatabase::RollBack() noexcept
{
    // A failed COMMIT may already have ended the transaction.
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void StoreDatabase::Detach()
{
    if (--users_ == 0)
        EndRead();
}

void StoreDatabase::BeginRead()
{
    if (reading_ || users_ == 0 || !sqlite3_get_autocommit(db_))
        return;
    Exec("BEGIN");
    reading_ = true;
}

void StoreDatabase::EndRead()
{
    if (!reading_)
        return;
    reading_ = false;
    Exec("COMMIT");
}

sqlite3_stmt* StoreDatabase::Prepared(Statement which)
{
    sqlite3_stmt*& stmt = statements_[which];
    if (!stmt) {
        if (sqlite3_prepare_v3(db_, StatementSql[which], -1, SQLITE_PREPARE_PERSISTENT, &stmt,
                               nullptr) != SQLITE_OK)
            throw StoreError(sqlite3_errmsg(db_));
    } else {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    return stmt;
}

}  // namespace horalux
