// horalux-store: looks at and changes the Horalux store from the command line, through the
// same RegistryStore both programs use, so it sees and writes exactly what they do.

#include "core/RegistryStore.h"
#include "core/StoreError.h"
#include "core/StoreLocation.h"
#include "tools/Backup.h"
#include "tools/ValueText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

using namespace horalux;
using namespace horalux::tool;

namespace {

// The limits are read from StoreLimits when the text is built, so the help always shows the values
// the store checks.
std::string Usage()
{
    // Inserts a comma every three digits from the right: "1234567" gets one at position 4, then at
    // 1, giving "1,234,567".
    const auto number = [](std::size_t n) {
        std::string text = std::to_string(n);
        for (int at = static_cast<int>(text.size()) - 3; at > 0; at -= 3)
            text.insert(static_cast<std::size_t>(at), ",");
        return text;
    };
    return R"(Usage: horalux-store [--db FILE] COMMAND ARGUMENTS

Looks at and changes the Horalux store. FILE defaults to the store of the user,
$XDG_CONFIG_HOME/Brenvik/Horalux/registry.db (XDG_CONFIG_HOME defaults to ~/.config).
KEY is a path as the programs write it, e.g. '\Software\Brenvik\Horalux\Tasks\Arzt'.

Commands:
  query KEY               print the values of KEY, one a line as NAME, TYPE, VALUE
                          separated by tabs (backslashes, control characters and bytes
                          that are not UTF-8 escaped as \\ \n \t \xHH ...), then the full
                          paths of its subkeys
  add KEY NAME TYPE DATA  write a value, creating KEY as needed (a task title, the
                          name below ...\Tasks, holds no double quote, no control
                          character and no byte that is not UTF-8). TYPE and DATA:
      string    any text
      int       a whole number within 32 bits
      bool      0, 1, true or false (written as int 0 or 1)
      datetime  local time YYYY-MM-DDTHH:MM[:SS[.mmm]], or days since 1899-12-30
                such as 46369.5 (0 means none)
      binary    hex digits, two per byte
  delete KEY [NAME]       delete the value NAME, or KEY with everything below it
  export KEY FILE         write KEY and everything below it to a text backup (FILE - is
                          standard output; never the store itself or one of its files)
  import FILE             write the keys and values of a backup into the store, over the
                          values already there, all or nothing (FILE - is standard input);
                          task titles as for add

query and export only read: a store the user may read but not write will do.

Limits, as the store keeps them (more is bad input):
  a name in a KEY           up to )" +
           number(StoreLimits::KeyNameLength) + " characters\n  a KEY                     up to " +
           number(StoreLimits::KeyDepth) + " names\n  a value NAME              up to " +
           number(StoreLimits::ValueNameLength) + " characters\n  a string or binary value  up to " +
           number(StoreLimits::ValueSize) + R"( bytes (1 MiB)

Exit codes: 0 done, 1 key or value not found, 2 bad input (nothing was changed),
3 store error (the database cannot be opened or refused a change).
)";
}

// Input the tool will not act on: wrong arguments, value data or backup files.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// main turns this into exit code 1, BadInput into 2 and any other std::exception into 3.
struct NotFound : std::runtime_error {
    using std::runtime_error::runtime_error;
};

NotFound NoKey(const std::string& key)
{
    return NotFound("no key " + DisplayPath(key));
}

// least and most count only the arguments after the command, so delete, with 1 to 2, takes args of
// size 2 or 3.
void RequireArgumentCount(const std::vector<std::string>& args, std::size_t least, std::size_t most)
{
    // args[0] is the command itself.
    if (args.size() < least + 1 || args.size() > most + 1)
        throw BadInput("wrong number of arguments for " + args[0] + " (see --help)");
}

// IsValidKeyPath refuses empty names first, then CheckKeyPath applies the store's limits; a
// StoreLimitError is turned into BadInput so it exits with 2, not 3. The returned reference is the
// argument itself and lives as long as args.
const std::string& KeyArgument(const std::string& key)
{
    if (!IsValidKeyPath(key))
        throw BadInput("\"" + DisplayPath(key) + "\" is not a key path");
    try {
        RegistryStore::CheckKeyPath(key);
    } catch (const StoreLimitError& e) {
        throw BadInput(e.what());
    }
    return key;
}

// Reading commands leave a store file that is not there alone rather than create an empty one.
bool StoreFileExists()
{
    return std::filesystem::exists(RegistryStore::DatabaseFile());
}

// The key is opened read-only and a missing store file counts as a missing key. Values and subkey
// names are sorted with LessNoCase, and the whole output is built before printing, so a StoreError
// from DisplayValue leaves nothing half printed.
int Query(const std::vector<std::string>& args)
{
    RequireArgumentCount(args, 1, 1);
    const std::string& key = KeyArgument(args[1]);
    RegistryStore store;
    if (!StoreFileExists() || !store.OpenKeyReadOnly(key))
        throw NoKey(key);
    std::vector<StoreValue> values = store.GetValues();
    std::vector<std::string> names;
    store.GetKeyNames(names);
    std::sort(values.begin(), values.end(),
              [](const StoreValue& a, const StoreValue& b) { return LessNoCase(a.name, b.name); });
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return LessNoCase(a, b); });

    std::string out;
    for (const StoreValue& value : values) {
        try {
            out += EscapeText(value.name) + '\t' + DisplayValue(value) + '\n';
        } catch (const StoreError& e) {
            // DisplayValue does not know the key, so the error is rethrown with the current path,
            // keeping fault, reason and value name.
            throw StoreError(e.fault(), e.reason(), store.CurrentPath(), e.value());
        }
    }
    for (const std::string& name : names)
        out += DisplayPath(store.CurrentPath() + '\\' + name) + '\n';
    std::cout << out;
    return 0;
}

// Starts as Integer 0, so int and bool only set the number; bool is kept as int 0 or 1 and
// datetime as the 8 bytes of DateTimeBytes. CheckValue then applies the store's limits, and its
// StoreLimitError becomes BadInput.
StoreValue ValueFromArguments(const std::string& name, const std::string& type, const std::string& data)
{
    StoreValue value{name, ValueKind::Integer, {}, 0};
    const auto reject = [&] { return BadInput("\"" + EscapeText(data) + "\" is not " + type + " data"); };
    if (type == "string") {
        value.kind = ValueKind::String;
        value.data = data;
    } else if (type == "int") {
        const auto number = ParseInt32(data);
        if (!number)
            throw reject();
        value.integer = *number;
    } else if (type == "bool") {
        const auto flag = ParseBool(data);
        if (!flag)
            throw reject();
        value.integer = *flag ? 1 : 0;
    } else if (type == "datetime") {
        const auto moment = ParseDateTimeData(data);
        if (!moment)
            throw reject();
        value.kind = ValueKind::Binary;
        value.data = DateTimeBytes(*moment);
    } else if (type == "binary") {
        const auto bytes = ParseHex(data);
        if (!bytes)
            throw reject();
        value.kind = ValueKind::Binary;
        value.data = *bytes;
    } else {
        throw BadInput("unknown type " + type + " (string, int, bool, datetime or binary)");
    }
    try {
        RegistryStore::CheckValue(value);
    } catch (const StoreLimitError& e) {
        throw BadInput(e.what());
    }
    return value;
}

int Add(const std::vector<std::string>& args)
{
    RequireArgumentCount(args, 4, 4);
    const std::string& key = KeyArgument(args[1]);
    // Title check and value parsing both run before the store is written, so any BadInput, exit
    // code 2, leaves the store unchanged.
    if (const std::string refused = RefusedTaskTitle(key); !refused.empty())
        throw BadInput(refused);
    const StoreValue value = ValueFromArguments(args[2], args[3], args[4]);
    RegistryStore::WriteAtomically([&] {
        RegistryStore store;
        store.OpenKey(key, true);
        store.WriteValue(value);
    });
    return 0;
}

int Delete(const std::vector<std::string>& args)
{
    // With only KEY the key and everything below it go; with NAME the key is opened with false, so
    // it is not created, and only that value is deleted.
    RequireArgumentCount(args, 1, 2);
    const std::string& key = KeyArgument(args[1]);
    // A missing store file counts as a missing key, exit code 1.
    if (!StoreFileExists())
        throw NoKey(key);
    RegistryStore store;
    if (args.size() == 2) {
        if (!store.DeleteKey(key))
            throw NoKey(key);
    } else {
        if (!store.OpenKey(key, false))
            throw NoKey(key);
        if (!store.DeleteValue(args[2]))
            throw NotFound("no value \"" + EscapeText(args[2]) + "\" in " + DisplayPath(store.CurrentPath()));
    }
    return 0;
}

// Whether `target` is the store's database file or one of the files SQLite keeps beside it,
// under whatever name: a backup written there would overwrite the store.
bool IsStoreFile(const struct stat& target)
{
    // SQLite keeps those files beside the database file a link leads to.
    std::error_code ec;
    // Device and inode are compared, so the store is recognised under any name, a hard link
    // included.
    const std::filesystem::path& database = RegistryStore::DatabaseFile();
    const std::filesystem::path resolved = std::filesystem::canonical(database, ec);
    // Both the path as given and the file it resolves to are tried; when canonical fails the given
    // path is just tried twice.
    for (const std::filesystem::path& base : {database, ec ? database : resolved}) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            struct stat file {};
            // A suffix file that is not there fails stat and is skipped.
            if (stat((base.string() + suffix).c_str(), &file) == 0 && file.st_dev == target.st_dev &&
                file.st_ino == target.st_ino)
                return true;
        }
    }
    return false;
}

void RefuseStoreFile(const struct stat& target, const std::string& name)
{
    if (IsStoreFile(target))
        throw BadInput("will not write the backup over the store itself: " + name);
}

// False, with errno telling why, when not all of `text` could be written.
bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        // write may take only part of the text, so the loop goes on from where it stopped; EINTR
        // retries, and a zero return is turned into EIO so strerror has a reason to show.
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int Export(const std::vector<std::string>& args)
{
    RequireArgumentCount(args, 2, 2);
    const std::string& key = KeyArgument(args[1]);
    const std::string& file = args[2];
    struct stat target {};
    // A file that does not exist yet fails stat and is not checked here; the fstat after opening
    // covers that case.
    if (file == "-" ? fstat(STDOUT_FILENO, &target) == 0 : stat(file.c_str(), &target) == 0)
        RefuseStoreFile(target, file == "-" ? "standard output" : file);

    // A missing store file and a missing key both end as NotFound, and the store is only read.
    const auto keys = StoreFileExists() ? ReadSubtree(key) : std::nullopt;
    if (!keys)
        throw NoKey(key);
    // The whole text is made before the file is touched, so a store error leaves no half backup.
    const std::string text = FormatBackup(*keys);
    if (file == "-") {
        // Standard output was already checked by fstat above and is not reopened, so no second
        // check is needed.
        std::cout << text << std::flush;
        return 0;
    }
    // Opened without truncating and checked again: reading the store may just have made its
    // -wal and -shm files, and another name may have come to stand for the store meanwhile.
    const auto cannotWrite = [&] { return BadInput("cannot write " + file + ": " + std::strerror(errno)); };
    // O_CREAT without O_TRUNC, so nothing is cut off until fstat on the descriptor shows it is not
    // the store; mode 0666 is narrowed by the umask.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw cannotWrite();
    try {
        if (fstat(fd, &target) != 0)
            throw cannotWrite();
        RefuseStoreFile(target, file);
        // Only a file has anything to cut off; a device or a pipe takes the text as it comes.
        if (S_ISREG(target.st_mode) && ftruncate(fd, 0) != 0)
            throw cannotWrite();
        if (!WriteAll(fd, text))
            throw cannotWrite();
    } catch (...) {
        // The descriptor is closed on every error before rethrowing, and on success close's own
        // result is still checked, since close can report a failed write.
        close(fd);
        throw;
    }
    if (close(fd) != 0)
        throw cannotWrite();
    return 0;
}

// The file is opened in binary mode so its bytes reach the parser unchanged, and "-" reads
// standard input. Format errors become BadInput prefixed with the file name; other errors keep
// their type and exit with 3.
int Import(const std::vector<std::string>& args)
{
    RequireArgumentCount(args, 1, 1);
    const std::string& file = args[1];
    std::ifstream opened;
    if (file != "-") {
        opened.open(file, std::ios::binary);
        if (!opened)
            throw BadInput("cannot read " + file);
    }
    try {
        ImportBackup(file == "-" ? std::cin : opened);
    } catch (const BackupFormatError& e) {
        throw BadInput(file + ": " + e.what());
    }
    return 0;
}

// --help is recognised only as the first argument, and --db only before the command. The database
// is set up with the access the command needs before dispatch, so query and export work on a store
// the user may only read.
int Run(std::vector<std::string> args)
{
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << Usage();
        return 0;
    }
    std::optional<std::filesystem::path> database;
    if (!args.empty() && args[0] == "--db") {
        if (args.size() < 2 || args[1].empty())
            throw BadInput("--db needs a FILE");
        database = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty())
        throw BadInput("no command given (see --help)");
    if (!database)
        database = UserDatabaseFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!database)
        throw StoreError(StoreFault::CannotOpen, "cannot find the store: neither XDG_CONFIG_HOME nor HOME is set (use --db FILE)");

    const std::string& command = args[0];
    const bool reading = command == "query" || command == "export";
    RegistryStore::UseDatabase(*database, reading ? StoreAccess::ReadOnly : StoreAccess::ReadWrite);
    if (command == "query")
        return Query(args);
    if (command == "add")
        return Add(args);
    if (command == "delete")
        return Delete(args);
    if (command == "export")
        return Export(args);
    if (command == "import")
        return Import(args);
    throw BadInput("unknown command " + command + " (see --help)");
}

// One line on stderr, whatever the message holds.
int Fail(const std::string& message, int code)
{
    // The message goes through DisplayPath, so control bytes or invalid UTF-8 from paths or file
    // contents stay on one line while backslashes stay readable.
    std::cerr << "horalux-store: " << DisplayPath(message) << '\n';
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    // import reads standard input a byte at a time through its buffer, not through C's.
    std::ios::sync_with_stdio(false);
    // Handlers run most specific first: NotFound 1, BadInput 2, any other std::exception 3. Both
    // tool errors derive from std::runtime_error, so their order before the general handler
    // decides the code.
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const NotFound& e) {
        return Fail(e.what(), 1);
    } catch (const BadInput& e) {
        return Fail(e.what(), 2);
    } catch (const std::exception& e) {
        // StoreError above all, but also a file system that fails under the store.
        return Fail(e.what(), 3);
    }
}
