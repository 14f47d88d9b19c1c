// `horalux-store import` of any text into an empty store, and the value texts of the store tool.
// A backup is taken whole or not at all, what it holds is what the store then holds, and a
// backup written again from what was read reads the same.
#include "core/DateTime.h"
#include "core/StoreError.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchStore.h"
#include "tools/Backup.h"
#include "tools/ValueText.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>

using namespace horalux;
using namespace horalux::tool;

namespace {

ScratchStore& Store()
{
    static ScratchStore store;
    return store;
}

bool Same(const StoreValue& a, const StoreValue& b)
{
    return a.name == b.name && a.kind == b.kind && a.data == b.data && a.integer == b.integer;
}

bool SameKeys(const std::vector<BackupKey>& a, const std::vector<BackupKey>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].path != b[i].path || a[i].values.size() != b[i].values.size())
            return false;
        for (std::size_t j = 0; j < a[i].values.size(); ++j)
            if (!Same(a[i].values[j], b[i].values[j]))
                return false;
    }
    return true;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A key as the store names it: without separators at the ends, letters in any case.
std::string KeyOf(std::string path)
{
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    while (path.size() > 1 && path[1] == '\\')
        path.erase(0, 1);
    return Lower(path);
}

// What the store holds after a backup is taken: the last value of each name in each key.
void CheckStoreHolds(const std::vector<BackupKey>& keys)
{
    std::map<std::pair<std::string, std::string>, std::pair<std::string, StoreValue>> last;
    for (const BackupKey& key : keys)
        for (const StoreValue& value : key.values)
            last[{KeyOf(key.path), Lower(value.name)}] = {key.path, value};
    for (const BackupKey& key : keys) {
        RegistryStore store;
        FUZZ_CHECK(store.OpenKeyReadOnly(key.path), "every key of a backup is in the store");
    }
    for (const auto& [where, entry] : last) {
        RegistryStore store;
        FUZZ_CHECK(store.OpenKeyReadOnly(entry.first), "the key of a value is there");
        bool found = false;
        for (StoreValue& stored : store.GetValues())
            if (Lower(stored.name) == where.second) {
                // The name keeps the spelling it was first written with.
                stored.name = entry.second.name;
                FUZZ_CHECK(Same(stored, entry.second), "a value comes out of the store as the backup held it");
                found = true;
            }
        FUZZ_CHECK(found, "every value of a backup is in the store");
    }
}

// The value texts the tool reads from its command line, on each line of the input.
void CheckValueTexts(std::string_view text)
{
    if (const auto number = ParseInt32(text))
        FUZZ_CHECK(ParseInt32(std::to_string(*number)) == number, "a number reads back from its digits");
    if (const auto bytes = ParseHex(text))
        FUZZ_CHECK(ToHex(*bytes) == Lower(std::string(text)), "hex digits read back from the bytes");
    if (ParseBool(text))
        FUZZ_CHECK(text.size() <= 5, "only 0, 1, true and false are truth values");
    if (const auto moment = ParseDateTimeData(text)) {
        FUZZ_CHECK(std::isfinite(*moment), "a date-time is a number");
        if (*moment != 0) {
            // Days between -1 and 0 are moments of 1899-12-30 as the same days above 0 are, so
            // the moment, not the number, is what reads back.
            const std::string shown = FormatDateTime(*moment);
            const auto again = ParseDateTimeData(shown);
            FUZZ_CHECK(again && FormatDateTime(*again) == shown, "a date-time reads back from how it is shown");
        }
        const StoreValue value{"x", ValueKind::Binary, DateTimeBytes(*moment), 0};
        FUZZ_CHECK(DisplayValue(value).rfind("datetime\t", 0) == 0, "a date-time the tool takes is shown as one");
    }
    const std::string escaped = EscapeText(text, true);
    for (char c : escaped)
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "escaped text holds no control character");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ScratchStore& scratch = Store();
    scratch.Empty();

    std::optional<std::vector<BackupKey>> parsed;
    try {
        parsed = ParseBackup(text);
    } catch (const BackupFormatError&) {
    }

    bool imported = false;
    try {
        std::istringstream in(text);
        ImportBackup(in);
        imported = true;
    } catch (const BackupFormatError&) {
    }
    // Any other error, a store error included, is a backup that reads but cannot be taken. A task
    // title the reminder could not be handed is refused although the backup reads.
    const bool carried = parsed && std::all_of(parsed->begin(), parsed->end(), [](const BackupKey& key) {
        return RefusedTaskTitle(key.path).empty();
    });
    FUZZ_CHECK(imported == carried, "import takes exactly the backups that read, with titles a reminder can carry");
    if (!imported) {
        FUZZ_CHECK(scratch.Count("keys") == 0 && scratch.Count("vals") == 0, "a backup refused leaves nothing");
    } else {
        CheckStoreHolds(*parsed);
        for (const BackupKey& key : *parsed)
            for (const StoreValue& value : key.values)
                DisplayValue(value);
        const std::string again = FormatBackup(*parsed);
        std::optional<std::vector<BackupKey>> reread;
        try {
            reread = ParseBackup(again);
        } catch (const BackupFormatError& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
        FUZZ_CHECK(reread && SameKeys(*reread, *parsed), "a backup written from what was read reads the same");
    }

    std::size_t start = 0;
    for (int line = 0; line < 16 && start <= text.size(); ++line) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        CheckValueTexts(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
