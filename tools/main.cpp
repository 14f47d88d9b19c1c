// horalux-store: looks at and changes the Horalux store from the command line, through the
// same RegistryStore both programs use, so it sees and writes exactly what they do.

#include "Backup.h"
#include "RegistryStore.h"
#include "StoreError.h"
#include "StoreLocation.h"
#include "ValueText.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace horalux;
using namespace horalux::tool;

namespace {

constexpr const char* Usage = R"(Usage: horalux-store [--db FILE] COMMAND ARGUMENTS

Looks at and changes the Horalux store. FILE defaults to the store of the user,
$XDG_CONFIG_HOME/Brenvik/Horalux/registry.db (XDG_CONFIG_HOME defaults to ~/.config).
KEY is a path as the programs write it, e.g. '\Software\Brenvik\Horalux\Tasks\Arzt'.

Commands:
  query KEY               print the values of KEY, one a line as NAME, TYPE, VALUE
                          separated by tabs (backslashes and control characters in
                          text escaped as \\ \n \t ...), then the full paths of its subkeys
  add KEY NAME TYPE DATA  write a value, creating KEY as needed. TYPE and DATA:
      string    any text
      int       a whole number within 32 bits
      bool      0, 1, true or false (written as int 0 or 1)
      datetime  local time YYYY-MM-DDTHH:MM[:SS[.mmm]], or days since 1899-12-30
                such as 46369.5 (0 means none)
      binary    hex digits, two per byte
  delete KEY [NAME]       delete the value NAME, or KEY with everything below it
  export KEY FILE         write KEY and everything below it to a text backup (FILE - is
                          standard output)
  import FILE             write the keys and values of a backup into the store, over the
                          values already there (FILE - is standard input)

Exit codes: 0 done, 1 key not found, 2 bad input (nothing was changed),
3 store error (the database cannot be opened or refused a change).
)";

// Input the tool will not act on: wrong arguments, value data or backup files.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct KeyNotFound : std::runtime_error {
    explicit KeyNotFound(const std::string& key) : std::runtime_error("no key " + DisplayPath(key)) {}
};

void RequireArgumentCount(const std::vector<std::string>& args, std::size_t least, std::size_t most)
{
    // args[0] is the command itself.
    if (args.size() < least + 1 || args.size() > most + 1)
        throw BadInput("wrong number of arguments for " + args[0] + " (see --help)");
}

const std::string& KeyArgument(const std::string& key)
{
    if (!IsValidKeyPath(key))
        throw BadInput("\"" + DisplayPath(key) + "\" is not a key path");
    return key;
}

// Reading commands leave a store file that is not there alone rather than create an empty one.
bool StoreFileExists()
{
    return std::filesystem::exists(RegistryStore::DatabaseFile());
}

int Query(const std::vector<std::string>& args)
{
    RequireArgumentCount(args, 1, 1);
    const std::string& key = KeyArgument(args[1]);
    RegistryStore store;
    if (!StoreFileExists() || !store.OpenKeyReadOnly(key))
        throw KeyNotFound(key);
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
            throw StoreError(e.what(), store.CurrentPath());
        }
    }
    for (const std::string& name : names)
        out += DisplayPath(store.CurrentPath() + '\\' + name) + '\n';
    std::cout << out;
    return 0;
}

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
    return value;
}

int Add(const std::vector<std::string>& args)
{
    RequireArgumentCount(args, 4, 4);
    const std::string& key = KeyArgument(args[1]);
    const StoreValue value = ValueFromArguments(args[2], args[3], args[4]);
    RegistryStore store;
    store.OpenKey(key, true);
    store.WriteValue(value);
    return 0;
}

int Delete(const std::vector<std::string>& args)
{
    RequireArgumentCount(args, 1, 2);
    const std::string& key = KeyArgument(args[1]);
    if (!StoreFileExists())
        return 0;
    RegistryStore store;
    if (args.size() == 2)
        store.DeleteKey(key);
    else if (store.OpenKey(key, false))
        store.DeleteValue(args[2]);
    return 0;
}

int Export(const std::vector<std::string>& args)
{
    RequireArgumentCount(args, 2, 2);
    const std::string& key = KeyArgument(args[1]);
    const std::string& file = args[2];
    const auto keys = StoreFileExists() ? ReadSubtree(key) : std::nullopt;
    if (!keys)
        throw KeyNotFound(key);
    // The whole text is made before the file is touched, so a store error leaves no half backup.
    const std::string text = FormatBackup(*keys);
    if (file == "-") {
        std::cout << text;
        return 0;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        throw BadInput("cannot write " + file);
    return 0;
}

int Import(const std::vector<std::string>& args)
{
    RequireArgumentCount(args, 1, 1);
    const std::string& file = args[1];
    std::ostringstream text;
    if (file == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw BadInput("cannot read " + file);
        text << in.rdbuf();
    }
    std::vector<BackupKey> keys;
    try {
        keys = ParseBackup(text.str());
    } catch (const BackupFormatError& e) {
        throw BadInput(file + ": " + e.what());
    }
    WriteKeys(keys);
    return 0;
}

int Run(std::vector<std::string> args)
{
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << Usage;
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
        throw StoreError("cannot find the store: neither XDG_CONFIG_HOME nor HOME is set (use --db FILE)");
    RegistryStore::UseDatabase(*database);

    const std::string& command = args[0];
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
    std::cerr << "horalux-store: " << DisplayPath(message) << '\n';
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const KeyNotFound& e) {
        return Fail(e.what(), 1);
    } catch (const BadInput& e) {
        return Fail(e.what(), 2);
    } catch (const std::exception& e) {
        // StoreError above all, but also a file system that fails under the store.
        return Fail(e.what(), 3);
    }
}
