/*
 * Checks StoreFaultText, which turns a StoreError into readable text through a function from
 * run-time text numbers to strings. Real faults are provoked from RegistryStore on a temporary
 * database and caught with ErrorOf. They are then rendered with the built-in German table of
 * TRunTimeTexts and with the shipped language files, reached through TextsOf. A missing value must
 * give a message line followed by key and value lines. Five further faults must each be reported
 * as their own kind, with the shipped German file matching the built-in table.
 */
#include "lang/StoreFaultText.h"

#include "core/RegistryStore.h"
#include "core/StoreError.h"
#include "core/StoreKeys.h"
#include "lang/RunTimeTexts.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <optional>

using namespace horalux;

namespace {

// What `action` throws as a store error, or nothing.
std::optional<StoreError> ErrorOf(const std::function<void()>& action)
{
    // Only StoreError is caught; any other exception leaves the lambda and fails the test.
    try {
        action();
    } catch (const StoreError& e) {
        return e;
    }
    return std::nullopt;
}

// Run-time text N as the shipped language file `language` has it.
std::function<QString(int)> TextsOf(const char* language)
{
    // For "english" this names english.ini in the LANG_ASSETS folder.
    const QString file = QString(LANG_ASSETS "/%1.ini").arg(language);
    // The path is captured by value so the returned function outlives this call; each call reads
    // the file again through FromFile.
    return [file](int number) { return TRunTimeTexts::FromFile(file, number); };
}

}  // namespace

TEST(StoreFaultText, AMissingValueReadsGermanThroughout)
{
    TempFolder folder;
    // Every RegistryStore made after this uses the database file in the temporary folder.
    RegistryStore::UseDatabase(folder / "registry.db");
    const std::string key = keys::TaskKey("Arzt");
    // Creating the task key leaves it without a NextExec value, so the read below throws.
    RegistryStore().OpenKey(key, true);
    const auto error = ErrorOf([&] {
        RegistryStore store;
        store.OpenKeyReadOnly(key);
        store.ReadDateTime(TaskRecord::NextExec);
    });
    ASSERT_TRUE(error);

    const TRunTimeTexts german;
    const auto text = [&](int number) { return german.Text(number); };
    // The fault text is placed into txStoreValueBroken's placeholder: the message, then the key
    // path, then the value name, one per line.
    EXPECT_EQ(german.Text(txStoreValueBroken).arg(StoreFaultText(*error, text)).toStdString(),
              "Ein Wert im Datenspeicher von Horalux ist fehlerhaft: Ein benötigter Wert fehlt.\n"
              "Schlüssel: \\Software\\Brenvik\\Horalux\\Tasks\\Arzt\n"
              "Wert: NextExec");
    // The English file gives the same three lines without the outer sentence.
    EXPECT_EQ(StoreFaultText(*error, TextsOf("english")).toStdString(),
              "A required value is missing.\nKey: \\Software\\Brenvik\\Horalux\\Tasks\\Arzt\nValue: NextExec");
}

// The store's faults as they happen, each told as what it is, in both languages.
TEST(StoreFaultText, EachFaultOfTheStoreIsToldAsItsKind)
{
    TempFolder folder;
    // Points the store at its own database file in the folder and returns that path, so each case
    // starts on a fresh file.
    const auto use = [&](const char* name) {
        RegistryStore::UseDatabase(folder / name);
        return folder / name;
    };
    struct Case {
        const char* name;
        std::function<void()> action;
        StoreFault fault;
        const char* english;
    };
    const Case cases[] = {
        {"a value of another kind",
         [&] {
             use("kind.db");
             RegistryStore store;
             store.OpenKey(keys::Root, true);
             store.WriteString(AppSettings::Handle, "viele");
             // A string stored under Handle is read back as an integer.
             store.ReadInteger(AppSettings::Handle);
         },
         StoreFault::WrongKind, "A value is not of the expected kind, or cannot be read."},
        {"a key name too long",
         [&] {
             use("long.db");
             // A task name of 300 characters is longer than a key name may be.
             RegistryStore().OpenKey(keys::TaskKey(std::string(300, 'x')), true);
         },
         StoreFault::KeyTooLong, "A key path is too deep, or a key name too long."},
        {"a file that is no database",
         [&] {
             // The database path holds 4096 bytes of plain text, which SQLite cannot open as a
             // database.
             std::ofstream(use("text.db")) << std::string(4096, 'x');
             RegistryStore().KeyExists(keys::Root);
         },
         StoreFault::NotAStore, "The file is not a Horalux store."},
        {"a folder that cannot be made",
         [&] {
             // A plain file named "file" stands where the database's folder would have to be
             // created.
             std::ofstream(folder / "file");
             RegistryStore::UseDatabase(folder / "file" / "registry.db");
             RegistryStore().KeyExists(keys::Root);
         },
         StoreFault::CannotOpen, "The file cannot be opened or created."},
        {"a lock another program holds",
         [&] {
             const std::string file = use("locked.db").string();
             RegistryStore().OpenKey(keys::Root, true);
             sqlite3* other = nullptr;
             sqlite3_open(file.c_str(), &other);
             // A second connection takes the write lock, and a busy timeout of 0 makes the store
             // fail at once instead of waiting.
             sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
             RegistryStore::UseBusyTimeout(0);
             // Restores the 10'000 ms timeout and closes the other connection on both paths, so
             // neither the lock nor the short timeout reaches later cases.
             const auto end = [&] {
                 RegistryStore::UseBusyTimeout(10'000);
                 sqlite3_close(other);
             };
             try {
                 RegistryStore().OpenKey(keys::TaskKey("Neu"), true);
             } catch (...) {
                 end();
                 // Rethrown so that ErrorOf still sees the store's error.
                 throw;
             }
             end();
         },
         StoreFault::Busy, "Another program holds the store locked."},
    };
    const TRunTimeTexts german;
    const auto base = [&](int number) { return german.Text(number); };
    for (const Case& c : cases) {
        const auto error = ErrorOf(c.action);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->fault(), c.fault) << c.name << ": " << error->what();
        // Only the first line is compared, because the key and value lines differ from case to
        // case.
        EXPECT_EQ(StoreFaultText(*error, TextsOf("english")).section('\n', 0, 0).toStdString(), c.english) << c.name;
        // The shipped German file must render every fault exactly as the built-in table does.
        EXPECT_EQ(StoreFaultText(*error, TextsOf("deutsch")), StoreFaultText(*error, base)) << c.name;
    }
}
