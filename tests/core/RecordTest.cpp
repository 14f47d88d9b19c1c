// The records of the store's keys: one read per key, and each reader's rule for a value that is
// missing or broken, which must be the store's own.
#include "core/AppSettings.h"
#include "core/RegistryStore.h"
#include "core/SingleTaskRecord.h"
#include "core/StoreError.h"
#include "core/StoreKeys.h"
#include "core/TaskRecord.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using namespace horalux;

namespace {

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override { RegistryStore::UseDatabase(folder / "registry.db"); }

    // Writes into the task key "Arzt", created if need be.
    static void WriteTask(const std::function<void(RegistryStore&)>& write)
    {
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(keys::TaskKey("Arzt"), true));
        write(store);
    }

    static TaskRecord ReadTask()
    {
        std::optional<TaskRecord> task = TaskRecord::Read("Arzt");
        if (!task)
            throw std::runtime_error("no task Arzt");
        return *task;
    }

    // What a required read of the store itself throws for `name` of the task key.
    static std::optional<StoreError> StoreReadError(const std::function<void(RegistryStore&)>& read)
    {
        RegistryStore store;
        EXPECT_TRUE(store.OpenKeyReadOnly(keys::TaskKey("Arzt")));
        try {
            read(store);
        } catch (const StoreError& e) {
            return e;
        }
        return std::nullopt;
    }

    template <typename T>
    static std::optional<StoreError> TakeError(const RecordValue<T>& value)
    {
        try {
            value.Required();
        } catch (const StoreError& e) {
            return e;
        }
        return std::nullopt;
    }

    TempFolder folder;
};

void ExpectSameError(const std::optional<StoreError>& record, const std::optional<StoreError>& store,
                     const std::string& what)
{
    ASSERT_TRUE(record.has_value()) << what << ": the record took a value the store refuses";
    ASSERT_TRUE(store.has_value()) << what;
    EXPECT_EQ(record->fault(), store->fault()) << what;
    EXPECT_EQ(record->key(), store->key()) << what;
    EXPECT_EQ(record->value(), store->value()) << what;
    EXPECT_STREQ(record->what(), store->what()) << what;
}

}  // namespace

// A reader that requires a value is told exactly what a required read of the store tells: the
// same fault, key, value and reason, for every kind and every way a value can be wrong.
TEST_F(RecordTest, ARequiredValueFailsAsTheStoresOwnReadFails)
{
    struct Case {
        const char* what;
        std::function<void(RegistryStore&)> write;  // into the task key, after "Type" = 1
        std::function<void(RegistryStore&)> storeRead;
        std::function<void(const TaskRecord&)> take;
    };
    const Case cases[] = {
        {"string missing", [](RegistryStore&) {}, [](RegistryStore& s) { s.ReadString(TaskRecord::Text); },
         [](const TaskRecord& t) { t.text.Required(); }},
        {"string as integer", [](RegistryStore& s) { s.WriteInteger(TaskRecord::Text, 1); },
         [](RegistryStore& s) { s.ReadString(TaskRecord::Text); }, [](const TaskRecord& t) { t.text.Required(); }},
        {"integer as string", [](RegistryStore& s) { s.WriteString(TaskRecord::MultiDay, "2"); },
         [](RegistryStore& s) { s.ReadInteger(TaskRecord::MultiDay); },
         [](const TaskRecord& t) { t.multiDay.Required(); }},
        {"flag as binary", [](RegistryStore& s) { s.WriteBinary(TaskRecord::Fetch, "\x01"); },
         [](RegistryStore& s) { s.ReadBool(TaskRecord::Fetch); }, [](const TaskRecord& t) { t.fetch.Required(); }},
        {"moment as string", [](RegistryStore& s) { s.WriteString(TaskRecord::NextExec, "morgen"); },
         [](RegistryStore& s) { s.ReadDateTime(TaskRecord::NextExec); },
         [](const TaskRecord& t) { t.nextExec.Required(); }},
        {"moment of 7 bytes", [](RegistryStore& s) { s.WriteBinary(TaskRecord::NextExec, std::string(7, '\0')); },
         [](RegistryStore& s) { s.ReadDateTime(TaskRecord::NextExec); },
         [](const TaskRecord& t) { t.nextExec.Required(); }},
        {"moment beyond the calendar",
         [](RegistryStore& s) { s.WriteBinary(TaskRecord::LastExec, std::string("\0\0\0\0\0\0\xf0\x7f", 8)); },
         [](RegistryStore& s) { s.ReadDateTime(TaskRecord::LastExec); },
         [](const TaskRecord& t) { t.lastExec.Required(); }},
    };
    for (const Case& c : cases) {
        RegistryStore().DeleteKey(keys::TaskKey("Arzt"));
        WriteTask([&](RegistryStore& s) {
            s.WriteInteger(TaskRecord::Type, 1);
            c.write(s);
        });
        const TaskRecord task = ReadTask();  // reading alone never fails for a value
        std::optional<StoreError> taken;
        try {
            c.take(task);
        } catch (const StoreError& e) {
            taken = e;
        }
        ExpectSameError(taken, StoreReadError(c.storeRead), c.what);
    }
}

// The four rules a reader may take a value by, over a value that is there, missing or broken.
TEST_F(RecordTest, EachRuleTakesAMissingOrBrokenValueItsOwnWay)
{
    WriteTask([](RegistryStore& s) {
        s.WriteBool(TaskRecord::Fetch, true);
        s.WriteString(TaskRecord::Visual, "ja");  // broken
    });
    const TaskRecord task = ReadTask();

    // There.
    EXPECT_TRUE(task.fetch.Exists());
    EXPECT_TRUE(task.fetch.Required());
    EXPECT_TRUE(task.fetch.Or(false));
    EXPECT_EQ(task.fetch.Optional(), std::optional(true));
    EXPECT_EQ(task.fetch.IfReadable(), std::optional(true));

    // Missing: only a required read fails.
    EXPECT_FALSE(task.acustic.Exists());
    EXPECT_EQ(TakeError(task.acustic)->fault(), StoreFault::ValueMissing);
    EXPECT_TRUE(task.acustic.Or(true));
    EXPECT_FALSE(task.acustic.Or(false));
    EXPECT_EQ(task.acustic.Optional(), std::nullopt);
    EXPECT_EQ(task.acustic.IfReadable(), std::nullopt);

    // Broken: there, and every rule but IfReadable fails on it.
    EXPECT_TRUE(task.visual.Exists());
    EXPECT_EQ(TakeError(task.visual)->fault(), StoreFault::WrongKind);
    EXPECT_THROW(task.visual.Or(false), StoreError);
    EXPECT_THROW(task.visual.Optional(), StoreError);
    EXPECT_EQ(task.visual.IfReadable(), std::nullopt);
}

TEST_F(RecordTest, ValueNamesAreFoundWithoutRegardToLetterCase)
{
    WriteTask([](RegistryStore& s) {
        s.WriteString("tEXT", "Rezept abholen");
        s.WriteDateTime("nextexec", 46'100.5);
    });
    const TaskRecord task = ReadTask();
    EXPECT_EQ(task.text.Required(), "Rezept abholen");
    EXPECT_EQ(task.nextExec.Required(), 46'100.5);

    RegistryStore().DeleteKey(keys::TaskKey("Arzt"));
    WriteTask([](RegistryStore& s) { s.WriteString("NEXTEXEC", "bald"); });
    // A broken value is named as the reader asks for it, as the store's own read names it.
    EXPECT_EQ(TakeError(ReadTask().nextExec)->value(), "NextExec");
}

// A record writes what it holds and leaves every other value as the store has it: a snooze
// writes one moment into a whole task, and the wizard's values go in whole.
TEST_F(RecordTest, AWriteChangesOnlyTheValuesTheRecordHolds)
{
    TaskValues values;
    values.Text = "Rezept";
    values.Type = 0;
    values.TypeMulti = RepeatKind::Daily;
    values.SingleDate = 46'100;
    values.SingleTime = 0.25;
    TaskRecord whole(values);
    whole.lastExec = 46'000.5;
    ASSERT_TRUE(whole.Write("Arzt"));

    TaskRecord snooze;
    snooze.nextExec = 46'101.5;
    ASSERT_TRUE(snooze.Write("Arzt", TaskRecord::IfMissing::Nothing));
    EXPECT_FALSE(snooze.Write("Weg", TaskRecord::IfMissing::Nothing)) << "a task that is gone stays gone";
    EXPECT_FALSE(RegistryStore().KeyExists(keys::TaskKey("Weg")));

    const TaskRecord task = ReadTask();
    EXPECT_EQ(task.Values(), values) << "nothing of the task changed but its next run";
    EXPECT_EQ(task.nextExec.Required(), 46'101.5);
    EXPECT_EQ(task.lastExec.Required(), 46'000.5);

    EXPECT_TRUE(TaskRecord::Delete("Arzt"));
    EXPECT_FALSE(TaskRecord::Delete("Arzt"));
    EXPECT_FALSE(TaskRecord::Read("Arzt").has_value());
}

TEST_F(RecordTest, TheCountdownsAlertsAndItsKeyAtStart)
{
    EXPECT_FALSE(SingleTaskRecord::Read().has_value());
    EXPECT_FALSE(RegistryStore().KeyExists(keys::Single)) << "reading creates nothing";
    ASSERT_TRUE(SingleTaskRecord::Read(SingleTaskRecord::IfMissing::Create).has_value());
    EXPECT_TRUE(RegistryStore().KeyExists(keys::Single)) << "the main program's start leaves the key there";

    struct Case {
        const char* what;
        std::optional<bool> fetch, visual, acustic;
        std::optional<std::string> soundfile;
        SingleAlerts expected;
    };
    const Case cases[] = {
        {"nothing stored", {}, {}, {}, {}, {true, false, std::nullopt}},
        {"everything on", true, true, true, "Alarm3", {true, true, "Alarm3"}},
        {"sound off", false, true, false, "Alarm3", {false, true, std::nullopt}},
        {"sound on without a file", true, false, true, {}, {true, false, std::nullopt}},
    };
    for (const Case& c : cases) {
        RegistryStore().DeleteKey(keys::Single);
        SingleTaskRecord single;
        if (c.fetch)
            single.fetch = *c.fetch;
        if (c.visual)
            single.visual = *c.visual;
        if (c.acustic)
            single.acustic = *c.acustic;
        if (c.soundfile)
            single.soundfile = *c.soundfile;
        single.Write();
        const SingleAlerts alerts = SingleTaskRecord::Read()->Alerts();
        EXPECT_EQ(alerts.fetch, c.expected.fetch) << c.what;
        EXPECT_EQ(alerts.visual, c.expected.visual) << c.what;
        EXPECT_EQ(alerts.soundfile, c.expected.soundfile) << c.what;
    }
}

TEST_F(RecordTest, TheSettingsAreWrittenAsFarAsTheRecordHoldsThem)
{
    EXPECT_FALSE(AppSettings::Read().has_value()) << "the first start";
    AppSettings handle;
    handle.handle = 4711;
    handle.Write();
    AppSettings checks;
    checks.checkUpdate = false;
    checks.startMinimized = true;
    checks.notify = false;
    checks.Write();

    const std::optional<AppSettings> stored = AppSettings::Read();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->handle.Required(), 4711);
    EXPECT_FALSE(stored->language.Exists());
    EXPECT_FALSE(stored->checkUpdate.Required());
    EXPECT_TRUE(stored->startMinimized.Required());
    EXPECT_FALSE(stored->notify.Required());
}
