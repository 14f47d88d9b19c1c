/*
 * Exercises RegistryStore, a store of nested keys and typed values kept in one SQLite file,
 * through its public calls: opening keys for writing (which creates parents) or read-only, typed
 * reads and writes, subtree deletion, listing, grouped atomic writes, limit checks and read-only
 * access. UseDatabase picks the file, and each RegistryStore created afterwards works on it, so
 * that choice is state shared by every test step. Several tests bypass the store with the raw
 * sqlite3 API to plant rows, files or schemas that the store never writes itself, and then check
 * that reads refuse them. Free tests cover the UTF-8 length and case-folding helpers that key
 * names depend on.
 */
#include "core/CaseFold.h"
#include "core/RegistryStore.h"
#include "core/StoreError.h"
#include "core/StoreKeys.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <thread>

using namespace horalux;

namespace {

// Gives each test its own temporary folder, so each test starts with no keys and sees no other
// test's writes.
class RegistryStoreTest : public ::testing::Test {
protected:
    // Runs before every test body. It must come first, because every RegistryStore in a test
    // reaches this file until the test itself calls UseDatabase again.
    void SetUp() override { RegistryStore::UseDatabase(folder / "registry.db"); }

    static std::string FileContent(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        // A default-constructed istreambuf_iterator is the end of the stream, so the range holds
        // every byte. Binary mode keeps the bytes as they are, which lets callers prove a file
        // unchanged byte for byte.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TempFolder folder;
};

}  // namespace

// Keys match by folded name but are listed by the spelling first used, so later access through
// another casing does not rename the key.
TEST_F(RegistryStoreTest, TitlesThatDifferOnlyInCaseNameOneKey)
{
    RegistryStore store;
    ASSERT_TRUE(store.OpenKey(keys::TaskKey("Arzt"), true));
    store.WriteString(TaskRecord::Text, "Rezept abholen");

    // Create is false, so this succeeds only because the folded path already exists. Reading
    // "TEXT" shows that value names fold too.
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
    // A negative number shows that integers keep their sign through the round trip.
    store.WriteInteger(SingleTaskRecord::Minutes, -1440);
    // The fraction must come back exactly, so the date-time keeps the full double rather than a
    // rounded form.
    store.WriteDateTime(SingleTaskRecord::Exec, 46369.75);
    store.WriteBool(SingleTaskRecord::Fetch, false);
    // Written as an integer of 2, not through WriteBool. The read below shows that ReadBool takes
    // any non-zero integer as true.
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
    // Four bytes of binary data are of the binary kind but not the eight bytes a date-time needs,
    // so this read fails too.
    store.WriteBinary(TaskRecord::LastExec, std::string("\x01\x02\x03\x04", 4));
    // The digits "1" stored as text: an integer read must refuse the kind rather than parse the
    // text.
    store.WriteString(TaskRecord::Type, "1");

    // Each read must throw StoreError carrying the key path, the value name as the caller spelled
    // it, and that name inside the message. A read that returns instead counts as a failure.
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
    // Fetch was never written, so a missing value throws the same way. ValueExists then confirms
    // the value is absent rather than broken.
    expectStoreError([&] { store.ReadBool(TaskRecord::Fetch); }, "Fetch");
    EXPECT_FALSE(store.ValueExists(TaskRecord::Fetch));
}

// A row that another program or a damaged file left: SQLite would convert its type or number
// into one the store knows (2^32 + 1 to 1, 1.5 to 1, "1x" to 1), and the value would read as
// something it never was. Such a row holds no kind at all, and every read of it fails.
TEST_F(RegistryStoreTest, ARowOfNoKindOrNumberTheStoreWritesReadsAsNone)
{
    struct Case {
        const char* name;
        const char* type;  // SQL for the type column
        const char* data;  // and for the data column
    };
    const Case cases[] = {
        {"TypeBeyondInt", "4294967297", "'Text'"},   // 1 in its low 32 bits
        {"TypeWithFraction", "1.5", "'Text'"},
        {"TypeAsText", "'1x'", "'Text'"},
        {"IntegerBeyond32Bits", "4", "4294967301"},  // 5 in its low 32 bits
        {"IntegerAsText", "4", "'12abc'"},
        {"IntegerWithFraction", "4", "2.5"},
    };
    {
        // The inner block destroys this store before the raw connection below opens the file.
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(keys::TaskKey("Kaputt"), true));
        for (const Case& c : cases)
            store.WriteInteger(c.name, 1);
        // A control value: a sound neighbour of the broken rows must still read normally.
        store.WriteInteger("Intact", 7);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "registry.db").c_str(), &db), SQLITE_OK);
    for (const Case& c : cases) {
        // The literals go in as written, so the columns take exactly the integer, real or text
        // storage that each case lists. The row is found by its "spelled" column.
        const std::string sql = std::string("UPDATE vals SET type = ") + c.type + ", data = " + c.data +
                                " WHERE spelled = '" + std::string(c.name) + "'";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        // Exactly one changed row per case proves the name matched. Zero would mean nothing was
        // planted and the test could pass for nothing.
        ASSERT_EQ(sqlite3_changes(db), 1) << c.name;
    }
    sqlite3_close(db);

    RegistryStore store;
    ASSERT_TRUE(store.OpenKeyReadOnly(keys::TaskKey("Kaputt")));
    for (const Case& c : cases) {
        // The broken row still exists as a value. Only its content is refused.
        EXPECT_TRUE(store.ValueExists(c.name)) << c.name;
        EXPECT_THROW(store.ReadString(c.name), StoreError) << c.name;
        EXPECT_THROW(store.ReadInteger(c.name), StoreError) << c.name;
        EXPECT_THROW(store.ReadDateTime(c.name), StoreError) << c.name;
    }
    EXPECT_EQ(store.ReadInteger("Intact"), 7);
    // Listing does not throw on broken rows. It must, however, give each of them a kind other than
    // String, Integer or Binary, so code that branches on the kind never treats the row as
    // readable.
    for (const StoreValue& value : store.GetValues())
        if (value.name != "Intact")
            EXPECT_TRUE(value.kind != ValueKind::String && value.kind != ValueKind::Integer &&
                        value.kind != ValueKind::Binary)
                << value.name << " listed as kind " << static_cast<int>(value.kind);
}

// Eight bytes of binary data are a date-time only when they hold a moment the program can decode:
// NaN, an infinity or a number of days far beyond the calendar would otherwise reach the task
// list and the next-run rules, which decode every date-time they read.
TEST_F(RegistryStoreTest, ADateTimeOutsideTheCalendarIsRefusedLikeAnyBrokenValue)
{
    const double refused[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 1e300, -1e300,
                              2958466.0 /* 10000-01-01 */, -693594.0 /* 0000-12-31 */};
    // Each refused moment is either not finite or just outside the bounds marked in the comments.
    // Each taken one, including 0.0 and a negative fraction, must read back exactly.
    const double taken[] = {0.0, 46370.25, -693593.5 /* 0001-01-01 12:00 */, 2958465.999 /* 9999-12-31 */};
    RegistryStore store;
    ASSERT_TRUE(store.OpenKey(keys::TaskKey("Kaputt"), true));
    for (const double moment : refused) {
        // The write is expected to accept every double. The check happens only when reading, so a
        // bad moment can be stored but never read as a date-time.
        store.WriteDateTime(TaskRecord::NextExec, moment);
        EXPECT_THROW(store.ReadDateTime(TaskRecord::NextExec), StoreError) << moment;
    }
    for (const double moment : taken) {
        store.WriteDateTime(TaskRecord::NextExec, moment);
        EXPECT_EQ(store.ReadDateTime(TaskRecord::NextExec), moment);
    }
}

TEST_F(RegistryStoreTest, OpeningForWritingCreatesParentsAndReadingDoesNot)
{
    RegistryStore store;
    // With create false, a missing key returns false rather than throwing, and nothing is made, as
    // the KeyExists check on the root shows.
    EXPECT_FALSE(store.OpenKey(keys::TaskKey("Sport"), false));
    EXPECT_FALSE(store.OpenKeyReadOnly(keys::TaskKey("Sport")));
    EXPECT_FALSE(store.KeyExists(keys::Root));

    // Creating a deep key creates each ancestor, which the checks below verify level by level.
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
    // Reopening read-only on the same store replaces the writable key that was open.
    ASSERT_TRUE(store.OpenKeyReadOnly(keys::Root));
    EXPECT_THROW(store.WriteInteger(AppSettings::Handle, 1), StoreError);
    // After CloseKey no key is open, and a write must still throw instead of silently going
    // nowhere.
    store.CloseKey();
    EXPECT_THROW(store.WriteInteger(AppSettings::Handle, 1), StoreError);
}

TEST_F(RegistryStoreTest, DeletingAKeyTakesItsSubtreeButNotItsNamesakes)
{
    RegistryStore store;
    // These siblings start with "Arzt", and one contains "_", a wildcard in SQL LIKE patterns.
    // Deleting "Arzt" must therefore match whole path names, not a text prefix.
    for (const char* title : {"Arzt", "Arzt2", "Arzt_x", "Arzt.1"}) {
        ASSERT_TRUE(store.OpenKey(keys::TaskKey(title), true));
        store.WriteBool(TaskRecord::Fetch, true);
    }
    ASSERT_TRUE(store.OpenKey(keys::TaskKey("Arzt") + "\\Sub", true));
    store.WriteBool(TaskRecord::Fetch, true);

    // Deleted through a differently cased path: deletion folds paths the same way opening does.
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
    // None of the deleted key's values reappear under the recreated one.
    EXPECT_TRUE(store.GetValues().empty());
}

TEST_F(RegistryStoreTest, AWriteToAKeyDeletedMeanwhileIsKept)
{
    RegistryStore snoozer;
    // The key is open here, another store deletes it, and the write afterwards must still land so
    // that the reader below finds the value.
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
    // The doubled separator leaves an empty name in the middle. It is refused before any part is
    // created, so not even "\Software" exists afterwards.
    EXPECT_THROW(store.OpenKey("\\Software\\\\Brenvik", true), StoreError);
    EXPECT_FALSE(store.KeyExists("\\Software"));
}

TEST_F(RegistryStoreTest, AFileThatIsNoStoreIsRefusedAndLeftUntouched)
{
    struct Case {
        const char* name;
        std::string content;
    };
    // A genuine SQLite database with a schema of its own, unlike the two files that are not
    // databases at all.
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
        // The foreign database already exists and must keep its content. The other two files are
        // written here.
        if (!std::filesystem::exists(file))
            std::ofstream(file, std::ios::binary) << c.content;
        RegistryStore::UseDatabase(file);
        // The refusal comes on first use of a store, as StoreOpenError, not at UseDatabase.
        EXPECT_THROW(RegistryStore{}.KeyExists(keys::Root), StoreOpenError) << c.name;
        EXPECT_EQ(FileContent(file), c.content) << c.name;
        // No "-wal" file may appear beside it. SQLite makes that file only for a database it has
        // put into write-ahead logging.
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal")) << c.name;
    }
}

TEST_F(RegistryStoreTest, ConcurrentWritersInSeveralProcessesLoseNothing)
{
    constexpr int Writers = 6;
    constexpr int WritesEach = 60;
    std::vector<pid_t> children;
    for (int w = 0; w < Writers; ++w) {
        // fork gives separate processes, so each writer has its own SQLite connection and only the
        // file's locking can keep the writes apart.
        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            int failures = 0;
            for (int i = 0; i < WritesEach; ++i) {
                try {
                    RegistryStore store;
                    // Every writer touches the same shared key and a task of its own.
                    store.OpenKey(keys::TaskKey("Shared"), true);
                    // Names are unique per writer and per write, so 6 × 60 = 360 distinct values
                    // are expected under Shared. A lost or overwritten write would lower that
                    // count.
                    store.WriteInteger("W" + std::to_string(w) + "_" + std::to_string(i), i);
                    store.OpenKey(keys::TaskKey("Writer" + std::to_string(w)), true);
                    store.WriteDateTime("V" + std::to_string(i), 46000.0 + i);
                } catch (const std::exception& e) {
                    // Errors are counted rather than rethrown, so no exception escapes into the
                    // child's copy of the test framework.
                    std::fprintf(stderr, "writer %d, write %d: %s\n", w, i, e.what());
                    ++failures;
                }
            }
            // _exit skips static destructors and exit handlers, so the child never runs the test
            // framework's report a second time. A status of 1 means at least one write threw.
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
    // Writers × WritesEach = 360 values, one per successful write.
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
    // "nextexec" in any case finds NextExec. Each direct subkey gets one entry, with an empty
    // optional where the value is absent.
    for (auto& entry : store.GetSubkeyValues("nextexec"))
        found[entry.subkey] = entry.value;
    ASSERT_EQ(found.size(), 3u);
    ASSERT_TRUE(found["Arzt"].has_value());
    // DateTimeOf decodes an already fetched value with ReadDateTime's checks. The key path serves
    // only to name it in an error.
    EXPECT_EQ(RegistryStore::DateTimeOf(*found["Arzt"], keys::TaskKey("Arzt")), 46370.25);
    EXPECT_FALSE(found["Sport"].has_value());
    ASSERT_TRUE(found["Kaputt"].has_value());
    // Listing returned the broken integer 7 without complaint, but decoding it as a date-time must
    // throw.
    EXPECT_THROW(RegistryStore::DateTimeOf(*found["Kaputt"], keys::TaskKey("Kaputt")), StoreError);
}

TEST_F(RegistryStoreTest, WritesOfAGroupLandTogetherOrNotAtAll)
{
    {
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(keys::TaskKey("Alt"), true));
        store.WriteInteger(TaskRecord::Type, 1);
    }
    // The thread is joined at once, so found is read only after the other connection has written
    // it.
    const auto seenByAnotherConnection = [](const std::string& title) {
        // Each thread has a connection of its own, as another process would.
        bool found = false;
        std::thread([&] { found = RegistryStore().KeyExists(keys::TaskKey(title)); }).join();
        return found;
    };

    RegistryStore::WriteAtomically([&] {
        RegistryStore arzt;
        ASSERT_TRUE(arzt.OpenKey(keys::TaskKey("Arzt"), true));
        arzt.WriteString(TaskRecord::Text, "Rezept");
        // After this returns, Bank must still be invisible to other connections, as checked below.
        RegistryStore::WriteAtomically([] {  // joins the group rather than committing on its own
            RegistryStore bank;
            ASSERT_TRUE(bank.OpenKey(keys::TaskKey("Bank"), true));
            bank.WriteInteger(TaskRecord::Type, 2);
        });
        // Returns true because Alt exists. The deletion is part of the group too.
        EXPECT_TRUE(RegistryStore().DeleteKey(keys::TaskKey("Alt")));
        // The group reads its own writes; nobody else sees any of them yet.
        EXPECT_EQ(arzt.ReadString(TaskRecord::Text), "Rezept");
        // A separate RegistryStore on this thread sees Bank, so stores on one thread share the
        // group's uncommitted writes.
        EXPECT_TRUE(RegistryStore().KeyExists(keys::TaskKey("Bank")));
        EXPECT_FALSE(seenByAnotherConnection("Arzt"));
        EXPECT_FALSE(seenByAnotherConnection("Bank"));
        // Alt is deleted inside the group, yet another connection still sees it until the group
        // commits.
        EXPECT_TRUE(seenByAnotherConnection("Alt"));
    });
    // Once the outer call returns, all three changes become visible together.
    EXPECT_TRUE(seenByAnotherConnection("Arzt"));
    EXPECT_TRUE(seenByAnotherConnection("Bank"));
    EXPECT_FALSE(seenByAnotherConnection("Alt"));

    // A group that throws, even from inside a nested one, leaves nothing behind, and its error
    // comes out as it was thrown.
    struct Abandoned {};
    EXPECT_THROW(RegistryStore::WriteAtomically([] {
                     RegistryStore store;
                     ASSERT_TRUE(store.OpenKey(keys::TaskKey("Neu"), true));
                     store.WriteInteger(TaskRecord::Type, 3);
                     RegistryStore().DeleteKey(keys::TaskKey("Arzt"));
                     RegistryStore::WriteAtomically([] {
                         RegistryStore bank;
                         // Create is false: Bank exists from the group committed above.
                         ASSERT_TRUE(bank.OpenKey(keys::TaskKey("Bank"), false));
                         bank.WriteInteger(TaskRecord::Type, 4);
                         // A type that is not StoreError: the group must roll back and let this
                         // exact type escape, as EXPECT_THROW checks.
                         throw Abandoned{};
                     });
                 }),
                 Abandoned);
    RegistryStore store;
    // The creation of Neu was undone.
    EXPECT_FALSE(store.KeyExists(keys::TaskKey("Neu")));
    ASSERT_TRUE(store.OpenKeyReadOnly(keys::TaskKey("Arzt")));
    // The deletion of Arzt was undone as well, so its text is intact.
    EXPECT_EQ(store.ReadString(TaskRecord::Text), "Rezept");
    ASSERT_TRUE(store.OpenKeyReadOnly(keys::TaskKey("Bank")));
    // The inner write of 4 was undone along with the outer group, leaving the committed 2.
    EXPECT_EQ(store.ReadInteger(TaskRecord::Type), 2);

    // The store goes on as before: single writes commit on their own again.
    ASSERT_TRUE(store.OpenKey(keys::TaskKey("Bank"), false));
    // No group is open any more, so this single write commits at once and the other connection
    // below sees it.
    store.WriteInteger(TaskRecord::Type, 5);
    EXPECT_TRUE(seenByAnotherConnection("Bank"));
}

TEST_F(RegistryStoreTest, DeletingAKeyTellsWhetherItWasThere)
{
    RegistryStore store;
    ASSERT_TRUE(store.OpenKey(keys::TaskKey("Arzt") + "\\Sub", true));
    // True because the key existed under its folded path. Its subkey goes with it.
    EXPECT_TRUE(store.DeleteKey(keys::TaskKey("arzt")));
    EXPECT_FALSE(store.DeleteKey(keys::TaskKey("Arzt")));
    // The subkey went with its parent, so deleting it now reports false.
    EXPECT_FALSE(store.DeleteKey(keys::TaskKey("Arzt") + "\\Sub"));
}

TEST_F(RegistryStoreTest, NamesPathsAndValuesBeyondTheLimitsAreRefusedBeforeAnythingIsWritten)
{
    const auto path = [](std::size_t depth, const std::string& name) {
        std::string p;
        for (std::size_t i = 0; i < depth; ++i)
            p += "\\" + name;
        return p;
    };
    const std::string umlaut = "\xc3\xa4";  // two bytes, one character
    std::string umlauts;
    // 255 umlauts are 510 bytes but 255 characters, so the path limit counts characters, not
    // bytes.
    for (int i = 0; i < 255; ++i)
        umlauts += umlaut;

    const struct {
        const char* what;
        std::string key;
        bool fits;
    } paths[] = {
        {"255 characters", "\\Software\\" + std::string(255, 'k'), true},
        {"256 characters", "\\Software\\" + std::string(256, 'k'), false},
        {"255 two-byte characters", "\\Software\\" + umlauts, true},
        {"256 two-byte characters", "\\Software\\" + umlauts + umlaut, false},
        // A byte that is no character counts as one.
        {"256 stray bytes", "\\Software\\" + std::string(256, '\xff'), false},
        {"512 names", path(512, "k"), true},
        {"513 names", path(513, "k"), false},
    };
    for (const auto& c : paths) {
        SCOPED_TRACE(c.what);
        RegistryStore store;
        if (c.fits) {
            EXPECT_NO_THROW(RegistryStore::CheckKeyPath(c.key));
            ASSERT_TRUE(store.OpenKey(c.key, true));
            store.WriteInteger("Type", 1);
            ASSERT_TRUE(store.OpenKeyReadOnly(c.key));
            EXPECT_EQ(store.ReadInteger("Type"), 1);
            // Removes the whole test subtree, so the next fitting case starts clean and the
            // refused cases can check that "\Software" is absent.
            store.DeleteKey("\\Software");
        } else {
            EXPECT_THROW(RegistryStore::CheckKeyPath(c.key), StoreLimitError);
            EXPECT_THROW(store.OpenKey(c.key, true), StoreLimitError);
            // Even deletion checks the limits and refuses before it reaches the file.
            EXPECT_THROW(store.DeleteKey(c.key), StoreLimitError);
            // No ancestor was made, so the refusal came before any write.
            EXPECT_FALSE(store.KeyExists("\\Software"));
        }
    }

    const struct {
        const char* what;
        StoreValue value;
        bool fits;
    } values[] = {
        {"1 MiB of text", {"Text", ValueKind::String, std::string(1 << 20, 't'), 0}, true},
        {"1 MiB and a byte of text", {"Text", ValueKind::String, std::string((1 << 20) + 1, 't'), 0}, false},
        {"1 MiB of bytes", {"Data", ValueKind::Binary, std::string(1 << 20, '\0'), 0}, true},
        {"1 MiB and a byte of bytes", {"Data", ValueKind::Binary, std::string((1 << 20) + 1, '\0'), 0}, false},
        {"a name of 16,383 characters", {std::string(16'383, 'n'), ValueKind::Integer, {}, 7}, true},
        {"a name of 16,384 characters", {std::string(16'384, 'n'), ValueKind::Integer, {}, 7}, false},
    };
    RegistryStore store;
    ASSERT_TRUE(store.OpenKey(keys::TaskKey("Arzt"), true));
    for (const auto& c : values) {
        SCOPED_TRACE(c.what);
        if (c.fits) {
            EXPECT_NO_THROW(RegistryStore::CheckValue(c.value));
            store.WriteValue(c.value);
            const auto stored = store.GetValues();
            // Each fitting case deletes its value afterwards, so the key holds exactly this one.
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_EQ(stored[0].data, c.value.data);
            EXPECT_EQ(stored[0].name, c.value.name);
            store.DeleteValue(c.value.name);
        } else {
            EXPECT_THROW(RegistryStore::CheckValue(c.value), StoreLimitError);
            try {
                store.WriteValue(c.value);
                ADD_FAILURE() << "written";
            } catch (const StoreWriteError&) {
                ADD_FAILURE() << "refused as a write that may succeed later";
            } catch (const StoreLimitError& e) {
                // The name has 16,384 characters, so a message under 200 characters cannot contain
                // it whole.
                EXPECT_LT(std::string(e.what()).size(), 200u) << "the message repeats the whole name";
            }
            // Nothing of the refused value was stored.
            EXPECT_TRUE(store.GetValues().empty());
        }
    }
}

// Utf8CharLength counts the characters of well-formed UTF-8 and gives 0 for any malformed input:
// stray continuation bytes, cut sequences, overlong forms, surrogates, and code points past
// U+10FFFF.
TEST(Utf8Test, OnlyWellFormedCharactersCount)
{
    const struct {
        std::string text;
        std::size_t length;
    } cases[] = {
        {"a", 1},
        {"\x7f", 1},
        {"\xc3\xa4x", 2},           // ä
        {"\xe2\x9c\x93", 3},        // ✓
        {"\xf0\x9f\x94\x94", 4},    // 🔔
        {"\xf4\x8f\xbf\xbf", 4},    // U+10FFFF
        {"", 0},
        {"\x80", 0},                 // a continuation byte alone
        {"\xc3", 0},                 // cut short
        {"\xc3x", 0},
        {"\xe2\x9c", 0},
        {"\xc0\xaf", 0},             // overlong '/'
        {"\xc1\xbf", 0},
        {"\xe0\x80\xaf", 0},
        {"\xf0\x80\x80\xaf", 0},
        {"\xed\xa0\x80", 0},         // a surrogate
        {"\xf4\x90\x80\x80", 0},     // beyond U+10FFFF
        {"\xf5\x80\x80\x80", 0},
        {"\xff", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8CharLength(c.text), c.length) << ::testing::PrintToString(c.text);

    // "Tee – ß" is 10 bytes: 4 for "Tee ", 3 for the dash, 1 for the space and 2 for ß. That makes
    // 7 characters.
    EXPECT_EQ(NameLength("Tee \xe2\x80\x93 \xc3\x9f"), 7u);
    // NameLength counts each malformed byte as one, giving 3 here where Utf8CharLength would give
    // 0.
    EXPECT_EQ(NameLength("\xff\xfe\xc3"), 3u);
}

TEST_F(RegistryStoreTest, AReadOnlyStoreReadsWithoutChangingTheFile)
{
    {
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(keys::TaskKey("Arzt"), true));
        store.WriteString(TaskRecord::Text, "Rezept");
    }
    const auto file = folder / "registry.db";
    const std::string content = FileContent(file);
    // The same file now opened for reading only. The byte comparison afterwards proves nothing was
    // written.
    RegistryStore::UseDatabase(file, StoreAccess::ReadOnly);
    {
        RegistryStore store;
        ASSERT_TRUE(store.OpenKeyReadOnly(keys::TaskKey("Arzt")));
        EXPECT_EQ(store.ReadString(TaskRecord::Text), "Rezept");
        EXPECT_THROW(RegistryStore().OpenKey(keys::TaskKey("Neu"), true), StoreWriteError);
        EXPECT_THROW(RegistryStore().DeleteKey(keys::TaskKey("Arzt")), StoreWriteError);
        // Even an empty group is refused, since starting one counts as a write.
        EXPECT_THROW(RegistryStore::WriteAtomically([] {}), StoreWriteError);
    }
    EXPECT_EQ(FileContent(file), content);

    // A file nobody has set up yet holds no keys, and a reader leaves it as it is.
    const auto empty = folder / "empty.db";
    // A zero-byte file: SQLite treats an empty file as a database with no tables.
    std::ofstream{empty};
    RegistryStore::UseDatabase(empty, StoreAccess::ReadOnly);
    RegistryStore store;
    // With no tables yet, lookups report the key absent rather than failing, and read-only access
    // does not create the schema.
    EXPECT_FALSE(store.KeyExists(keys::Root));
    EXPECT_FALSE(store.OpenKeyReadOnly(keys::Tasks));
    // The file stays at zero bytes, so no schema was written.
    EXPECT_EQ(std::filesystem::file_size(empty), 0u);

    // Nor does a reader create a store that is not there.
    RegistryStore::UseDatabase(folder / "missing.db", StoreAccess::ReadOnly);
    // A missing file under read-only access is an open error, and no file is created.
    EXPECT_THROW(RegistryStore().KeyExists(keys::Root), StoreOpenError);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.db"));
}

TEST(CaseFoldTest, CapitalsOfEveryCommonAlphabetFoldToTheirSmallLetters)
{
    struct Case {
        const char* text;
        const char* folded;
    };
    const Case cases[] = {
        {"Arzt 9-._", "arzt 9-._"},
        {"ÄÖÜ ÀÉÎ ÇÑ Ø Þ", "äöü àéî çñ ø þ"},
        {"ŁÓDŹ ŞİŞLİ ČŘ Ő ŸĞ ȘȚ", "łódź şİşlİ čř ő ÿğ șț"},  // İ has no simple folding
        {"ǄǅǇ", "ǆǆǉ"},
        {"ΣΟΦΊΑ ΆΈΏ ς", "σοφία άέώ σ"},
        {"ПОЧТА ЁЇЎ ҐӁ", "почта ёїў ґӂ"},
        {"ՀԱՅ", "հայ"},
        {"ẞ ỆẠ ＡＢ", "ß ệạ ａｂ"},
        {"Straße ß", "straße ß"},  // simple folding keeps ß: STRASSE stays another name
        {"日本 ا", "日本 ا"},         // scripts without case pass as they are
        {"A\xff" "B\xc3", "a\xff" "b\xc3"},  // bytes that are no UTF-8 pass unchanged
    };
    // FoldCase maps capitals to small letters one character at a time and passes case-less scripts
    // and bytes that are not UTF-8 unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(FoldCase(c.text), c.folded) << c.text;
}

TEST_F(RegistryStoreTest, NamesThatDifferOnlyInCaseOfAnyAlphabetNameOneKey)
{
    const std::pair<const char*, const char*> same[] = {
        {"Müll Ärger", "MÜLL ärger"}, {"Été", "ÉTÉ"}, {"Σοφία", "ΣΟΦΊΑ"}, {"Почта", "ПОЧТА"}, {"Łódź", "ŁÓDŹ"}};
    for (const auto& [created, other] : same) {
        RegistryStore store;
        // Each key is created by one spelling and then reached, through existence, opening and a
        // value read, by the other casing.
        ASSERT_TRUE(store.OpenKey(keys::TaskKey(created), true));
        store.WriteString(TaskRecord::Text, created);
        EXPECT_TRUE(store.KeyExists(keys::TaskKey(other))) << other;
        ASSERT_TRUE(store.OpenKey(keys::TaskKey(other), false)) << other;
        EXPECT_EQ(store.ReadString("TEXT"), created);
    }
    RegistryStore store;
    // Spellings that differ by more than case, such as "ss" for ß, "ue" for ü, dropped accents or
    // Latin letters for Cyrillic, stay separate names.
    for (const char* apart : {"Strasse", "Muell", "Mull", "Pocta"})
        EXPECT_FALSE(store.KeyExists(keys::TaskKey(apart))) << apart;
    ASSERT_TRUE(store.OpenKey(keys::Tasks, false));
    std::vector<std::string> names;
    store.GetKeyNames(names);
    // Only the spellings used at creation are listed, one per key.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"Müll Ärger", "Été", "Σοφία", "Почта", "Łódź"}));
}

TEST_F(RegistryStoreTest, AStoreOfTheFirstVersionFindsItsNamesWithCapitalsBeyondAToZ)
{
    // A store as the first version left it, which folded A to Z alone (as SQLite's lower() does):
    // "Ärger" lay under "\software\...\tasks\Ärger", and "Öl" beside an "öl" of its own.
    const std::filesystem::path old = folder / "old.db";
    // The rows are made by the store first and rewritten by the raw SQL below.
    RegistryStore::UseDatabase(old);
    for (const char* title : {"Ärger", "Öl", "Bank"}) {
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(keys::TaskKey(title), true));
        store.WriteString(TaskRecord::Text, title);
        store.WriteInteger("Ändern", 1);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(old.c_str(), &db), SQLITE_OK);
    // SQLite's lower() folds only A to Z, so "Ärger" keeps its Ä in the folded path and value
    // name. A second key "öl" is added with a text of "klein". It is apart from "Öl" under lower()
    // but one name under FoldCase. Finally user_version is set to 1.
    const std::string downgrade =
        "UPDATE vals SET key = (SELECT lower(spelled) FROM keys WHERE path = vals.key), name = lower(spelled);"
        "UPDATE keys SET path = lower(spelled), parent = lower(substr(spelled, 1, length(spelled) - length(name) - 1));"
        "INSERT INTO keys VALUES ('\\software\\brenvik\\horalux\\tasks\\öl', '\\software\\brenvik\\horalux\\tasks',"
        " 'öl', '\\Software\\Brenvik\\Horalux\\Tasks\\öl');"
        "INSERT INTO vals SELECT '\\software\\brenvik\\horalux\\tasks\\öl', name, spelled, type, 'klein' FROM vals"
        " WHERE key = '\\software\\brenvik\\horalux\\tasks\\Öl' AND name = 'text';"
        "PRAGMA user_version = 1;";
    // The message comes from the raw connection, naming the SQL that failed.
    ASSERT_EQ(sqlite3_exec(db, downgrade.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    // A connection of its own, as the next start of a program has.
    std::thread([&] {
        // This thread opens the edited file with a connection of its own. The final check shows
        // that the result leaves user_version at 2.
        RegistryStore::UseDatabase(old);
        RegistryStore store;
        // Found under "ÄRGER" only if the stored path, still holding "Ä", is folded again by the
        // new rules.
        ASSERT_TRUE(store.OpenKey(keys::TaskKey("ÄRGER"), false));
        EXPECT_EQ(store.ReadString(TaskRecord::Text), "Ärger");
        // The value name was stored as "Ändern" by lower() and must be found by "ändern".
        EXPECT_EQ(store.ReadInteger("ändern"), 1);
        // Two keys that the new folding makes one: both stay, and the key that took the name
        // is read whole.
        ASSERT_TRUE(store.OpenKey(keys::TaskKey("ÖL"), false));
        // Of the two keys that now fold the same, one answers for the name and is read whole. Its
        // text is "klein", and Öl's value "Ändern" does not mix in.
        EXPECT_EQ(store.ReadString(TaskRecord::Text), "klein");
        EXPECT_FALSE(store.ValueExists("Ändern"));
        ASSERT_TRUE(store.OpenKey(keys::Tasks, false));
        std::vector<std::string> names;
        store.GetKeyNames(names);
        // Both spellings are still listed, so neither key was dropped or merged.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
                  (std::set<std::string>{"Ärger", "Öl", "öl", "Bank"}));
    }).join();
    // The fixture's file again, so any later store in this test uses it.
    RegistryStore::UseDatabase(folder / "registry.db");

    ASSERT_EQ(sqlite3_open(old.c_str(), &db), SQLITE_OK);
    std::string checked;
    // One row, one column. The callback copies that column into checked.
    sqlite3_exec(
        db, "SELECT (SELECT user_version FROM pragma_user_version) || ' ' || count(*) FROM vals",
        [](void* out, int, char** columns, char**) {
            *static_cast<std::string*>(out) = columns[0];
            return 0;
        },
        &checked, nullptr);
    sqlite3_close(db);
    // user_version went from 1 to 2. There are 7 values: Text and "Ändern" for each of Ärger, Öl
    // and Bank make 6, plus the planted text of "öl".
    EXPECT_EQ(checked, "2 7") << "version, and every value of the four keys";
}
