#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

// Renames the task `from` (a title in lower case) to `to` behind the store's back, as another
// program writing the file with SQLite may, even to a title the store itself would refuse.
// Returns SQLite's complaint, or an empty string when the rename landed.
inline std::string RenameTaskBySqlite(const std::filesystem::path& storeFile, const std::string& from,
                                      const std::string& to)
{
    const std::string tasks = "\\software\\brenvik\\horalux\\tasks\\";
    const std::string sql = "UPDATE keys SET path = '" + tasks + to + "', name = '" + to +
                            "', spelled = substr(spelled, 1, length(spelled) - " + std::to_string(from.size()) +
                            ") || '" + to + "' WHERE path = '" + tasks + from + "'; UPDATE vals SET key = '" + tasks +
                            to + "' WHERE key = '" + tasks + from + "';";
    sqlite3* db = nullptr;
    std::string complaint;
    if (sqlite3_open(storeFile.c_str(), &db) != SQLITE_OK || sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        complaint = sqlite3_errmsg(db);
    sqlite3_close(db);
    return complaint;
}
