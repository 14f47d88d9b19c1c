#include "core/StoreDatabase.h"

#include "core/CaseFold.h"
#include "core/StoreError.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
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
// Version 1 folded names by ASCII letters only; version 2 folds them by FoldCase.
constexpr int SchemaVersion = 2;
constexpr int DefaultBusyTimeoutMs = 10'000;
std::atomic<int> BusyTimeoutMs{DefaultBusyTimeoutMs};

// Keys are held by their full path, values by key path and name. Lookups compare case-folded
// copies (FoldCase) with plain byte order (key and value names are case-insensitive, and a byte
// compare is several times faster than a case-folding one on long paths); the spelled columns
// keep the letter case each name was created with. The parent column makes listing subkeys one index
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
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const int code = finalRc != SQLITE_OK ? finalRc : rc;
        throw StoreError(FaultOfDatabaseCode(code), sqlite3_errstr(code));
    }
}

std::pair<int, int> QueryInts(sqlite3* db, const char* sql)
{
    std::pair<int, int> result{-1, -1};
    QueryFirstRow(db, sql, [&](sqlite3_stmt* stmt) {
        result = {sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1)};
    });
    return result;
}

// fold(text): FoldCase in SQL, for bringing the folded columns of an older store up to date.
void FoldFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const std::string folded = FoldCase(text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(arguments[0])))
                                             : std::string_view());
    sqlite3_result_text(context, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

// A store of version 1 folded only A to Z: names with other capitals (Ärger) are folded anew, so
// that they are found again. A key's parent path is its spelled path without its own name. Of two
// keys that only the new folding makes one, the second keeps its old row and its values, so
// nothing is lost and the store tool still lists it; a key's values move only with their key.
constexpr const char* RefoldVersion1 = R"sql(
CREATE TEMP TABLE refold(old TEXT PRIMARY KEY, new TEXT NOT NULL) WITHOUT ROWID;
INSERT INTO refold SELECT path, fold(spelled) FROM keys WHERE path <> fold(spelled);
UPDATE OR IGNORE keys SET
    path = fold(spelled),
    parent = fold(substr(spelled, 1, length(spelled) - length(name) - 1))
WHERE path <> fold(spelled) OR parent <> fold(substr(spelled, 1, length(spelled) - length(name) - 1));
UPDATE OR IGNORE vals SET key = (SELECT new FROM refold WHERE old = vals.key)
WHERE key IN (SELECT old FROM refold) AND key NOT IN (SELECT path FROM keys);
UPDATE OR IGNORE vals SET name = fold(spelled) WHERE name <> fold(spelled);
DROP TABLE refold;
)sql";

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

std::map<std::pair<std::string, bool>, std::unique_ptr<StoreDatabase>>& ThreadConnections()
{
    thread_local std::map<std::pair<std::string, bool>, std::unique_ptr<StoreDatabase>> connections;
    return connections;
}

// The file as an SQLite URI, so that parameters can be added: every byte but the plain ones is
// percent-encoded, as '?', '#' and '%' would otherwise be read as URI syntax.
std::string FileUri(const std::filesystem::path& file)
{
    std::string uri = "file://";
    for (const char c : std::filesystem::absolute(file).string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += c;
        } else {
            static constexpr char digits[] = "0123456789ABCDEF";
            uri += '%';
            uri += digits[byte >> 4];
            uri += digits[byte & 0x0f];
        }
    }
    return uri;
}

bool MayWriteFolderOf(const std::filesystem::path& file)
{
    const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

StoreDatabase& StoreDatabase::ForThread(const std::filesystem::path& file, bool readOnly)
{
    auto& slot = ThreadConnections()[{file.string(), readOnly}];
    if (!slot)
        slot.reset(new StoreDatabase(file, readOnly));
    return *slot;
}

StoreDatabase::StoreDatabase(const std::filesystem::path& file, bool readOnly)
    : file_(file.string()), readOnly_(readOnly)
{
    if (readOnly) {
        // A reader of a WAL database shares the -shm index with the writers, and SQLite creates
        // it and the -wal file when they are missing: in a folder we may not write, that fails.
        // Without a -wal file (or the journal of a writer that died) the database file holds
        // every committed write, so it is then read as it is, without the index. While another
        // connection has the store open, its -wal and -shm exist, and SQLite reads them without
        // writing to them.
        std::error_code ec;
        const bool asItIs = !std::filesystem::exists(file_ + "-wal", ec) &&
                            !std::filesystem::exists(file_ + "-journal", ec) && !MayWriteFolderOf(file);
        OpenFile(asItIs ? FileUri(file) + "?immutable=1" : file_,
                 SQLITE_OPEN_READONLY | (asItIs ? SQLITE_OPEN_URI : 0));
    } else {
        std::error_code ec;
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path(), ec);
        if (ec)
            throw StoreOpenError(StoreFault::CannotOpen, file_, "cannot create its folder: " + ec.message());
        OpenFile(file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    }
    try {
        if (readOnly)
            InitialiseReadOnly();
        else
            Initialise();
    } catch (const StoreOpenError&) {
        sqlite3_close(db_);
        throw;
    } catch (const StoreError& e) {
        sqlite3_close(db_);
        throw StoreOpenError(e.fault(), file_, e.what());
    }
}

void StoreDatabase::OpenFile(const std::string& name, int flags)
{
    const int rc = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        throw StoreOpenError(FaultOfDatabaseCode(rc), file_, reason);
    }
    // Pages come from the system's file cache, which every program shares. SQLite's own cache, 2 MB
    // by default, would keep a private copy of a store of a thousand tasks in each connection for
    // as long as the program runs; a few hundred kilobytes hold what one access reads again.
    sqlite3_exec(db_, "PRAGMA cache_size = -256", nullptr, nullptr, nullptr);
}

StoreDatabase::~StoreDatabase()
{
    for (sqlite3_stmt* stmt : statements_)
        sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

// Whether the file is a store of ours (or has no tables at all): anything else is left as it
// is, read and never written. One statement, one snapshot: another process may be setting the
// file up at this moment.
StoreDatabase::Contents StoreDatabase::CheckContents()
{
    const auto [applicationId, tableCount] = QueryInts(
        db_, "SELECT a.application_id, (SELECT count(*) FROM sqlite_master) FROM pragma_application_id AS a");
    if (applicationId != ApplicationId && tableCount != 0)
        throw StoreOpenError(StoreFault::NotAStore, file_, "the file is an SQLite database of another program");
    return {applicationId == ApplicationId, tableCount == 0};
}

void StoreDatabase::Initialise()
{
    sqlite3_busy_timeout(db_, BusyTimeoutMs.load());
    const bool ours = CheckContents().ours;

    // FULL makes every committed value survive a power cut.
    Exec("PRAGMA synchronous = FULL");
    if (!ours) {
        Write([this] {
            // Another process may have set the file up while we waited for the write lock.
            if (QueryInts(db_, "SELECT count(*), 0 FROM sqlite_master").first != 0)
                return;
            Exec(Schema);
            Exec(("PRAGMA application_id = " + std::to_string(ApplicationId)).c_str());
            Exec(("PRAGMA user_version = " + std::to_string(SchemaVersion)).c_str());
        });
    } else if (QueryInts(db_, "PRAGMA user_version").first < SchemaVersion) {
        Write([this] {
            // Another process may have brought it up to date while we waited for the write lock.
            if (QueryInts(db_, "PRAGMA user_version").first >= SchemaVersion)
                return;
            if (sqlite3_create_function_v2(db_, "fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FoldFunction,
                                           nullptr, nullptr, nullptr) != SQLITE_OK)
                throw StoreError(FaultOfDatabaseCode(sqlite3_errcode(db_)), sqlite3_errmsg(db_));
            Exec(RefoldVersion1);
            Exec(("PRAGMA user_version = " + std::to_string(SchemaVersion)).c_str());
        });
    }
    SwitchToWal();
}

void StoreDatabase::InitialiseReadOnly()
{
    sqlite3_busy_timeout(db_, BusyTimeoutMs.load());
    // A file nobody has set up yet holds no keys; a reader leaves setting it up to a writer.
    empty_ = CheckContents().empty;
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
            throw StoreError(FaultOfDatabaseCode(rc), sqlite3_errmsg(db_));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void StoreDatabase::Exec(const char* sql)
{
    char* message = nullptr;
    if (const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message); rc != SQLITE_OK) {
        const std::string reason = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw StoreError(FaultOfDatabaseCode(rc), reason);
    }
}

void StoreDatabase::SetBusyTimeout(int milliseconds)
{
    BusyTimeoutMs = milliseconds;
    for (auto& [file, connection] : ThreadConnections())
        if (connection)
            sqlite3_busy_timeout(connection->db_, milliseconds);
}

void StoreDatabase::Begin()
{
    if (readOnly_)
        throw StoreWriteError(StoreFault::ReadOnly, "the store is open for reading only");
    try {
        Exec("BEGIN IMMEDIATE");
    } catch (const StoreError& e) {
        throw StoreWriteError(e);
    }
}

void StoreDatabase::Commit()
{
    try {
        // SQLite rolls a whole transaction back by itself after some errors (a full disk, an
        // I/O error); what was written after that went through on its own and must not pass
        // for the transaction.
        RequireTransaction();
        Exec("COMMIT");
    } catch (const StoreError& e) {
        RollBack();
        throw StoreWriteError(e);
    }
}

void StoreDatabase::RequireTransaction() const
{
    if (sqlite3_get_autocommit(db_))
        throw StoreWriteError(StoreFault::Other, "the database rolled the write transaction back");
}

void StoreDatabase::RollBack() noexcept
{
    // A failed COMMIT may already have ended the transaction.
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void StoreDatabase::Detach() noexcept
{
    if (--users_ == 0)
        EndRead();
}

void StoreDatabase::BeginRead()
{
    // Inside a write transaction reads belong to it, even after SQLite has ended it early.
    if (reading_ || users_ == 0 || writing_ || !sqlite3_get_autocommit(db_))
        return;
    Exec("BEGIN");
    reading_ = true;
}

void StoreDatabase::EndRead() noexcept
{
    if (!reading_)
        return;
    reading_ = false;
    // A read holds nothing to keep, and it ends in a store object's destructor. After an I/O
    // error or a full disk SQLite may have ended it already, and a COMMIT would fail: the read is
    // let go whichever way, and the next one starts afresh.
    if (!sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        RollBack();
}

sqlite3_stmt* StoreDatabase::Prepared(Statement which)
{
    sqlite3_stmt*& stmt = statements_[which];
    if (!stmt) {
        // Without the store's tables there is nothing to find: a statement without rows stands
        // in for each lookup. Its parameters are bound in vain, and its columns never read.
        const char* sql = empty_ ? "SELECT NULL WHERE 0" : StatementSql[which];
        if (const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr); rc != SQLITE_OK)
            throw StoreError(FaultOfDatabaseCode(rc), sqlite3_errmsg(db_));
    } else {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    return stmt;
}

}  // namespace horalux
