#include "core/RegistryStore.h"
#include "core/StoreDatabase.h"
#include "core/StoreKeys.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace horalux;

namespace {

// After an I/O error or a full disk SQLite rolls a transaction back by itself. A store object
// whose shared read ended that way still goes quietly: its destructor ends the read, and a
// destructor that threw would end the program.
TEST(StoreDatabaseTest, AReadThatSQLiteEndedByItselfIsLetGoQuietly)
{
    TempFolder folder;
    RegistryStore::UseDatabase(folder / "registry.db");
    {
        RegistryStore store;
        store.OpenKey(keys::Root, true);
        store.WriteInteger(AppSettings::Handle, 7);
    }
    {
        RegistryStore store;
        ASSERT_TRUE(store.OpenKeyReadOnly(keys::Root));
        EXPECT_EQ(store.ReadInteger(AppSettings::Handle), 7);
        sqlite3* db = StoreDatabase::ForThread(RegistryStore::DatabaseFile()).Handle();
        ASSERT_EQ(sqlite3_get_autocommit(db), 0) << "the read was to be under way";
        ASSERT_EQ(sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    RegistryStore again;
    ASSERT_TRUE(again.OpenKeyReadOnly(keys::Root));
    EXPECT_EQ(again.ReadInteger(AppSettings::Handle), 7);
    again.CloseKey();
    again.OpenKey(keys::Root, false);
    again.WriteInteger(AppSettings::Handle, 8);
    EXPECT_EQ(again.ReadInteger(AppSettings::Handle), 8);
}

}  // namespace
