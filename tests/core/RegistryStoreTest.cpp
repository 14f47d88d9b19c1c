#include "RegistryStore.h"
#include "StoreError.h"
#include "StoreKeys.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

using namespace horalux;

namespace {

class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override { RegistryStore::UseDatabase(folder / "registry.db"); }

    static std::string FileContent(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TempFolder folder;
};

}  // namespace

TEST_F(RegistryStoreTest, TitlesThatDifferOnlyInCaseNameOneKey)
{
    RegistryStore store;
    ASSERT_TRUE(store.OpenKey(keys::TaskKey("Arzt"), true));
    store.WriteString(TaskRecord::Text, "Rezept abholen");

    ASSERT_TRUE(store.OpenKey(keys::TaskKey("arzt"), false));
    EXPECT_EQ(store.ReadString("TEXT"), "Rezept abholen");
    store.WriteInteger(TaskRecord::Type, 1);

    ASSERT_TRUE(store.OpenKey(keys::Tasks, false));
    std::vector<std::string> names;
    store.GetKeyNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"Arzt"});  // the spelling it was created with
}

TEST_F(RegistryStoreTest, ValueKindsRoundTripAndBooleansAreAnyNonZero)
{
    RegistryStore store;
    ASSERT_TRUE(store.OpenKey(keys::Single, true));
    store.WriteString(SingleTaskRecord::Text, "Tee ist fertig – ß");
    store.WriteInteger(SingleTaskRecord::Minutes, -1440);
    store.WriteDateTime(SingleTaskRecord::Exec, 46369.75);
    store.WriteBool(SingleTaskRecord::Fetch, false);
    store.WriteInteger(SingleTaskRecord::Visual, 2);

    EXPECT_EQ(store.ReadString(SingleTaskRecord::Text), "Tee ist fertig – ß");
    EXPECT_EQ(store.ReadInteger(SingleTaskRecord::Minutes), -1440);
    EXPECT_EQ(store.ReadDateTime(SingleTaskRecord::Exec), 46369.75);
    EXPECT_FALSE(store.ReadBool(SingleTaskRecord::Fetch));
    EXPECT_TRUE(store.ReadBool(SingleTaskRecord::Visual));
}

TEST_F(RegistryStoreTest, RequiredReadsFailNamingKeyAndValue)
{
    RegistryStore store;
    ASSERT_TRUE(store.OpenKey(keys::TaskKey("Zahnarzt"), true));
    store.WriteInteger(TaskRecord::NextExec, 45000);  // a 4-byte integer, not a date-time
    store.WriteBinary(TaskRecord::LastExec, std::string("\x01\x02\x03\x04", 4));
    store.WriteString(TaskRecord::Type, "1");

    const auto expectStoreError = [&](auto read, const char* value) {
        try {
            read();
            ADD_FAILURE() << value << " was read";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.key(), keys::TaskKey("Zahnarzt"));
            EXPECT_EQ(e.value(), value);
            EXPECT_NE(std::string(e.what()).find(value), std::string::npos) << e.what();
        }
    };
    expectStoreError([&] { store.ReadDateTime(TaskRecord::NextExec); }, "NextExec");
    expectStoreError([&] { store.ReadDateTime(TaskRecord::LastExec); }, "LastExec");
    expectStoreError([&] { store.ReadInteger(TaskRecord::Type); }, "Type");
    expectStoreError([&] { store.ReadBool(TaskRecord::Fetch); }, "Fetch");
    EXPECT_FALSE(store.ValueExists(TaskRecord::Fetch));
}

TEST_F(RegistryStoreTest, OpeningForWritingCreatesParentsAndReadingDoesNot)
{
    RegistryStore store;
    EXPECT_FALSE(store.OpenKey(keys::TaskKey("Sport"), false));
    EXPECT_FALSE(store.OpenKeyReadOnly(keys::TaskKey("Sport")));
    EXPECT_FALSE(store.KeyExists(keys::Root));

    ASSERT_TRUE(store.OpenKey(keys::TaskKey("Sport"), true));
    EXPECT_TRUE(store.KeyExists("\\Software"));
    EXPECT_TRUE(store.KeyExists(keys::Root));
    EXPECT_TRUE(store.KeyExists(keys::Tasks));
    EXPECT_EQ(store.CurrentPath(), keys::TaskKey("Sport"));
}

TEST_F(RegistryStoreTest, ReadOnlyKeysRefuseWrites)
{
    RegistryStore store;
    ASSERT_TRUE(store.OpenKey(keys::Root, true));
    ASSERT_TRUE(store.OpenKeyReadOnly(keys::Root));
    EXPECT_THROW(store.WriteInteger(AppSettings::Handle, 1), StoreError);
    store.CloseKey();
    EXPECT_THROW(store.WriteInteger(AppSettings::Handle, 1), StoreError);
}

TEST_F(RegistryStoreTest, DeletingAKeyTakesItsSubtreeButNotItsNamesakes)
{
    RegistryStore store;
    for (const char* title : {"Arzt", "Arzt2", "Arzt_x", "Arzt.1"}) {
        ASSERT_TRUE(store.OpenKey(keys::TaskKey(title), true));
        store.WriteBool(TaskRecord::Fetch, true);
    }
    ASSERT_TRUE(store.OpenKey(keys::TaskKey("Arzt") + "\\Sub", true));
    store.WriteBool(TaskRecord::Fetch, true);

    store.DeleteKey(keys::TaskKey("ARZT"));
    store.DeleteKey(keys::TaskKey("Nobody"));  // missing: no error

    EXPECT_FALSE(store.KeyExists(keys::TaskKey("Arzt")));
    EXPECT_FALSE(store.KeyExists(keys::TaskKey("Arzt") + "\\Sub"));
    ASSERT_TRUE(store.OpenKey(keys::Tasks, false));
    std::vector<std::string> names;
    store.GetKeyNames(names);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"Arzt2", "Arzt_x", "Arzt.1"}));

    // A key made again after its deletion starts empty.
    ASSERT_TRUE(store.OpenKey(keys::TaskKey("Arzt"), true));
    EXPECT_TRUE(store.GetValues().empty());
}

TEST_F(RegistryStoreTest, AWriteToAKeyDeletedMeanwhileIsKept)
{
    RegistryStore snoozer;
    ASSERT_TRUE(snoozer.OpenKey(keys::TaskKey("Arzt"), true));
    RegistryStore{}.DeleteKey(keys::TaskKey("Arzt"));
    snoozer.WriteDateTime(TaskRecord::NextExec, 46370.5);

    RegistryStore reader;
    ASSERT_TRUE(reader.OpenKeyReadOnly(keys::TaskKey("Arzt")));
    EXPECT_EQ(reader.ReadDateTime(TaskRecord::NextExec), 46370.5);
}

TEST_F(RegistryStoreTest, MalformedPathsAreRefused)
{
    RegistryStore store;
    EXPECT_THROW(store.OpenKey("", true), StoreError);
    EXPECT_THROW(store.OpenKey("\\Software\\\\Brenvik", true), StoreError);
    EXPECT_FALSE(store.KeyExists("\\Software"));
}

TEST_F(RegistryStoreTest, AFileThatIsNoStoreIsRefusedAndLeftUntouched)
{
    struct Case {
        const char* name;
        std::string content;
    };
    const auto foreign = folder / "made-by-someone-else.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(body TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const Case cases[] = {
        {"text.db", "these are my notes, not a database\n"},
        {"garbage.db", std::string(4096, '\x5a')},
        {"made-by-someone-else.db", FileContent(foreign)},
    };
    for (const Case& c : cases) {
        const auto file = folder / c.name;
        if (!std::filesystem::exists(file))
            std::ofstream(file, std::ios::binary) << c.content;
        RegistryStore::UseDatabase(file);
        EXPECT_THROW(RegistryStore{}.KeyExists(keys::Root), StoreOpenError) << c.name;
        EXPECT_EQ(FileContent(file), c.content) << c.name;
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal")) << c.name;
    }
}

TEST_F(RegistryStoreTest, ConcurrentWritersInSeveralProcessesLoseNothing)
{
    constexpr int Writers = 6;
    constexpr int WritesEach = 60;
    std::vector<pid_t> children;
    for (int w = 0; w < Writers; ++w) {
        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            int failures = 0;
            for (int i = 0; i < WritesEach; ++i) {
                try {
                    RegistryStore store;
                    // Every writer touches the same shared key and a task of its own.
                    store.OpenKey(keys::TaskKey("Shared"), true);
                    store.WriteInteger("W" + std::to_string(w) + "_" + std::to_string(i), i);
                    store.OpenKey(keys::TaskKey("Writer" + std::to_string(w)), true);
                    store.WriteDateTime("V" + std::to_string(i), 46000.0 + i);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "writer %d, write %d: %s\n", w, i, e.what());
                    ++failures;
                }
            }
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    RegistryStore store;
    ASSERT_TRUE(store.OpenKeyReadOnly(keys::TaskKey("Shared")));
    EXPECT_EQ(store.GetValues().size(), static_cast<std::size_t>(Writers * WritesEach));
    for (int w = 0; w < Writers; ++w) {
        ASSERT_TRUE(store.OpenKeyReadOnly(keys::TaskKey("Writer" + std::to_string(w))));
        for (int i = 0; i < WritesEach; ++i)
            EXPECT_EQ(store.ReadDateTime("V" + std::to_string(i)), 46000.0 + i);
    }
}

TEST_F(RegistryStoreTest, OneValueOfEverySubkeyInOnePass)
{
    RegistryStore store;
    ASSERT_TRUE(store.OpenKey(keys::TaskKey("Arzt"), true));
    store.WriteDateTime(TaskRecord::NextExec, 46370.25);
    ASSERT_TRUE(store.OpenKey(keys::TaskKey("Sport"), true));  // a task without the value
    store.WriteBool(TaskRecord::Fetch, true);
    ASSERT_TRUE(store.OpenKey(keys::TaskKey("Kaputt"), true));  // a task with a broken one
    store.WriteInteger(TaskRecord::NextExec, 7);

    ASSERT_TRUE(store.OpenKeyReadOnly(keys::Tasks));
    std::map<std::string, std::optional<StoreValue>> found;
    for (auto& entry : store.GetSubkeyValues("nextexec"))
        found[entry.subkey] = entry.value;
    ASSERT_EQ(found.size(), 3u);
    ASSERT_TRUE(found["Arzt"].has_value());
    EXPECT_EQ(RegistryStore::DateTimeOf(*found["Arzt"], keys::TaskKey("Arzt")), 46370.25);
    EXPECT_FALSE(found["Sport"].has_value());
    ASSERT_TRUE(found["Kaputt"].has_value());
    EXPECT_THROW(RegistryStore::DateTimeOf(*found["Kaputt"], keys::TaskKey("Kaputt")), StoreError);
}
