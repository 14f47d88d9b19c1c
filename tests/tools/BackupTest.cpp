/*
 * Tests the store backup text in both directions. FormatBackup turns keys and their values into
 * text, and ParseBackup reads that text back, including hand-edited files, or throws a
 * BackupFormatError that names the line. The store tests run ReadSubtree and WriteKeys against a
 * database in a fresh temporary folder, which SetUp hands to RegistryStore before any store is
 * opened. The equality and PrintTo overloads sit in the library's namespaces so gtest finds them
 * by argument-dependent lookup.
 */
#include "tools/Backup.h"

#include "core/RegistryStore.h"
#include "tests/support/TempFolder.h"
#include "tools/ValueText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>

namespace horalux {

// Every field counts, including the one a kind does not use, so the helpers below leave that field
// empty or zero for values to compare alike.
bool operator==(const StoreValue& a, const StoreValue& b)
{
    return a.name == b.name && a.kind == b.kind && a.data == b.data && a.integer == b.integer;
}

// Name and data go through EscapeText so that control bytes and newlines in a failing value print
// on one line.
void PrintTo(const StoreValue& v, std::ostream* os)
{
    *os << '"' << tool::EscapeText(v.name) << "\" kind " << static_cast<int>(v.kind) << " \""
        << tool::EscapeText(v.data) << "\" " << v.integer;
}

namespace tool {

// Paths compare as exact strings, so a key read back must keep the spelling that was stored.
bool operator==(const BackupKey& a, const BackupKey& b)
{
    return a.path == b.path && a.values == b.values;
}

void PrintTo(const BackupKey& k, std::ostream* os)
{
    *os << '[' << DisplayPath(k.path) << "] with " << k.values.size() << " values";
}

}  // namespace tool
}  // namespace horalux

using namespace horalux;
using namespace horalux::tool;

namespace {

// One value of each kind, with the unused field zeroed or empty to match what ParseBackup and
// ReadSubtree produce.
StoreValue Text(const std::string& name, const std::string& data)
{
    return {name, ValueKind::String, data, 0};
}
StoreValue Integer(const std::string& name, std::int32_t number)
{
    return {name, ValueKind::Integer, {}, number};
}
StoreValue Bytes(const std::string& name, const std::string& bytes)
{
    return {name, ValueKind::Binary, bytes, 0};
}

// The tasks key in its stored spelling; some tests look it up or write to it in other letter
// cases.
const std::string Tasks = "\\Software\\Brenvik\\Horalux\\Tasks";

}  // namespace

// Quotes, newlines, tabs, brackets, semicolons, '=', an empty name, bytes that are not UTF-8, both
// integer limits and all 256 byte values appear in values and paths alike. All of them must come
// back equal after a format and parse.
TEST(BackupTest, EveryValueComesBackBitForBit)
{
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += static_cast<char>(i);

    const std::vector<BackupKey> keys = {
        {Tasks + "\\Arzt",
         {
             Text("Text", "Rezept \"abholen\"\nZeile 2\r\n\tC:\\Ton\\ ; kein Kommentar \"=\" [x]"),
             Text("Unicode", "Tee – ß ✓ 🔔"),
             Text("Steuerzeichen", std::string("\0\x01\x1f\x7f\xff", 5)),
             Text("Leer", ""),
             Text("", "Wert ohne Namen"),
             Text("Na\"me=1 ;", "x"),
             Integer("Min", std::numeric_limits<std::int32_t>::min()),
             Integer("Max", std::numeric_limits<std::int32_t>::max()),
             Integer("Null", 0),
             Bytes("Alle", allBytes),
             Bytes("Keine", ""),
             Bytes("Summe", DateTimeBytes(0.1 + 0.2)),  // not 0.3: the last bit must survive
             Bytes("NegativeNull", DateTimeBytes(-0.0)),
             Bytes("NaN", DateTimeBytes(std::numeric_limits<double>::quiet_NaN())),
             Bytes("NextExec", DateTimeBytes(EncodeDateTime({{2026, 12, 14}, {12, 0, 0, 1}}) + 1e-12)),
         }},
        {Tasks + "\\Leer", {}},
        {Tasks + "\\[Wichtig] Bank]", {Integer("Type", 1)}},
        {Tasks + "\\\"Zitat\" ", {}},
        {Tasks + "\\Zwei\nZeilen\t]", {Text("Text", "x")}},
        {Tasks + "\\Kein UTF-8 \xff\xc3", {Text("Text", "x")}},
    };

    const std::string text = FormatBackup(keys);
    // The text is printed on failure so the line that went wrong can be seen.
    EXPECT_EQ(ParseBackup(text), keys) << text;

    // One line per section and per value, plus the header and a blank line before each section:
    // nothing a value holds may break a line.
    std::size_t lines = 1;
    // One header line, then for each key a blank line and a section line plus one line per value.
    // For these six keys that is 1 + 17 + 2 + 3 + 2 + 3 + 3 = 31 newlines, so the text also ends
    // with a newline.
    for (const BackupKey& key : keys)
        lines += 2 + key.values.size();
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), lines) << text;
}

// Pins the exact text: the header, a blank line before each section, and escaped quotes and
// newlines inside strings. Integers are written as int:, and bytes as lowercase hex:. NextExec and
// LastExec also get a trailing comment with the date ("0" for zero), while Data gets none.
TEST(BackupTest, FileReadsLikeTheStore)
{
    const TDateTime next = EncodeDateTime({{2026, 12, 14}, {12, 0, 0, 0}});
    const std::string text = FormatBackup({
        {Tasks, {}},
        {Tasks + "\\Arzt",
         {Text("Text", "Rezept \"abholen\"\num 9"), Integer("Type", -1), Bytes("NextExec", DateTimeBytes(next)),
          Bytes("LastExec", DateTimeBytes(0)), Bytes("Data", "\x01\xab")}},
    });
    EXPECT_EQ(text,
              "Horalux store backup 1\n"
              "\n"
              "[\\Software\\Brenvik\\Horalux\\Tasks]\n"
              "\n"
              "[\\Software\\Brenvik\\Horalux\\Tasks\\Arzt]\n"
              "\"Text\"=\"Rezept \\\"abholen\\\"\\num 9\"\n"
              "\"Type\"=int:-1\n"
              "\"NextExec\"=hex:" + ToHex(DateTimeBytes(next)) + " ; 2026-12-14 12:00:00.000\n"
              "\"LastExec\"=hex:0000000000000000 ; 0\n"
              "\"Data\"=hex:01ab\n");
}

TEST(BackupTest, HandEditedFilesAreRead)
{
    // A byte-order mark, CRLF endings, comment lines, spaces around lines, trailing comments,
    // uppercase hex and a quoted section path with \\, \n and \x41 escapes. The last line has no
    // newline.
    const std::string text = "\xEF\xBB\xBFHoralux store backup 1\r\n"
                             "; Sicherung vom Montag\r\n"
                             "\r\n"
                             "[\\Software\\Brenvik\\Horalux\\Tasks\\Arzt]   \r\n"
                             "  \"Text\"=\"Rezept\" ; abholen\r\n"
                             "\"Type\"=int:-7\t; sieben\r\n"
                             "\"Data\"=hex:00FFaB\r\n"
                             "   \r\n"
                             "[\"\\\\Software\\\\Zwei\\nZeilen\"]\n"
                             "\"Text\"=\"\\x41\\\\\"";
    const std::vector<BackupKey> expected = {
        {Tasks + "\\Arzt", {Text("Text", "Rezept"), Integer("Type", -7), Bytes("Data", std::string("\x00\xff\xab", 3))}},
        {"\\Software\\Zwei\nZeilen", {Text("Text", "A\\")}},
    };
    EXPECT_EQ(ParseBackup(text), expected);
    // A header alone is valid and yields no keys.
    EXPECT_TRUE(ParseBackup("Horalux store backup 1").empty());
}

TEST(BackupTest, MalformedFilesAreRejectedNamingTheLine)
{
    const std::string head = "Horalux store backup 1\n[\\Software\\A]\n";
    const struct {
        std::string text;
        int line;
    } cases[] = {
        {"", 1},
        {"Horalux store backup 2\n[\\A]\n", 1},
        {"[\\Software\\A]\n\"Type\"=int:1\n", 1},
        {"Horalux store backup 1\n\"Type\"=int:1\n", 2},
        {"Horalux store backup 1\n[\\Software\\\\A]\n", 2},
        {"Horalux store backup 1\n[Software\\A]\n", 2},
        {"Horalux store backup 1\n[\\Software\\A\n", 2},
        {"Horalux store backup 1\n[]\n", 2},
        {"Horalux store backup 1\n[\"\\\\A\" ] x\n", 2},
        {"Horalux store backup 1\n[\"\\\\A]\n", 2},
        {"Horalux store backup 1\nType=1\n", 2},
        {head + "\"Text\"=\"offen\n\"\n", 3},
        {head + "\"Text\"=\"\\q\"\n", 3},
        {head + "\"Text\"=\"\\x4\"\n", 3},
        {head + "\"Text\"=\"a\" b\n", 3},
        {head + "\"Text\" = \"a\"\n", 3},
        {head + "\"Text\"\n", 3},
        {head + "\"Text\"=\n", 3},
        {head + "\"Type\"=dword:00000001\n", 3},
        {head + "\"Type\"=int:2147483648\n", 3},
        {head + "\"Type\"=int:1.5\n", 3},
        {head + "\"Type\"=int:\n", 3},
        {head + "\"Data\"=hex:abc\n", 3},
        {head + "\"Data\"=hex:00 11\n", 3},
        {head + "\"Data\"=hex:0g\n", 3},
        {head + "\"Type\"=int:1\n\n; gut bis hier\n\"Type\"=int:x\n", 6},
        // Beyond what the store holds.
        {"Horalux store backup 1\n[\\Software\\" + std::string(256, 'k') + "]\n", 2},
        {head + "\"" + std::string(16'384, 'v') + "\"=int:1\n", 3},
        {head + "\"Text\"=\"" + std::string((1 << 20) + 1, 't') + "\"\n", 3},
        // A line no value could fill, and a first line longer than the header.
        {head + "\"Text\"=\"x\" ;" + std::string(8 << 20, ' ') + "\n", 3},
        {"Horalux store backup 1 \n[\\A]\n", 1},
        {std::string(1 << 20, 'H'), 1},
    };
    // A parse that returns counts as a failure; only a BackupFormatError naming the expected line
    // passes.
    for (const auto& c : cases) {
        try {
            ParseBackup(c.text);
            ADD_FAILURE() << "accepted:\n" << c.text;
        } catch (const BackupFormatError& e) {
            EXPECT_EQ(e.line(), c.line) << e.what() << "\n" << c.text;
        }
    }
}

// Each test gets its own TempFolder, and SetUp points the store at a database in it before any
// RegistryStore is created.
class BackupStoreTest : public ::testing::Test {
protected:
    void SetUp() override { RegistryStore::UseDatabase(folder / "registry.db"); }

    // Each call opens the key, creating it if needed, in a short-lived store. An ASSERT failure
    // here ends only this helper, not the test.
    static void Write(const std::string& key, const StoreValue& value)
    {
        RegistryStore store;
        ASSERT_TRUE(store.OpenKey(key, true));
        store.WriteValue(value);
    }

    TempFolder folder;
};

TEST_F(BackupStoreTest, SubtreeComesBackAfterDeletion)
{
    Write(Tasks + "\\Zahnarzt", Text("Text", "Kontrolle"));
    Write(Tasks + "\\Arzt", Text("Text", "Rezept\nabholen"));
    Write(Tasks + "\\Arzt", Integer("Type", 2));
    // A sum whose last bits must survive both the store and the text.
    Write(Tasks + "\\Arzt", Bytes("NextExec", DateTimeBytes(46369.1 + 0.2)));
    Write(Tasks + "\\Arzt\\Notizen", Bytes("Data", std::string("\0\1", 2)));
    // A key with no values, which the backup must still list.
    ASSERT_TRUE(RegistryStore().OpenKey(Tasks + "\\Leer", true));
    // Shares the start of the path but is not below the exported key.
    Write(Tasks + "Alt", Integer("Type", 9));

    // Any spelling finds the key; the backup keeps the stored one.
    const auto before = ReadSubtree("\\software\\brenvik\\horalux\\TASKS");
    ASSERT_TRUE(before);
    // The key comes first, then its descendants in name order rather than write order (Zahnarzt
    // was written first). TasksAlt is left out.
    std::vector<std::string> paths;
    for (const BackupKey& key : *before)
        paths.push_back(key.path);
    EXPECT_EQ(paths, (std::vector<std::string>{Tasks, Tasks + "\\Arzt", Tasks + "\\Arzt\\Notizen", Tasks + "\\Leer",
                                               Tasks + "\\Zahnarzt"}));

    const std::string text = FormatBackup(*before);
    // Deleting the key takes its whole subtree, so ReadSubtree then finds nothing.
    RegistryStore().DeleteKey(Tasks);
    ASSERT_FALSE(ReadSubtree(Tasks));

    // Restoring from the text must give back exactly what was read, while the sibling TasksAlt
    // stays untouched throughout.
    WriteKeys(ParseBackup(text));
    EXPECT_EQ(ReadSubtree(Tasks), before);
    RegistryStore store;
    ASSERT_TRUE(store.OpenKey(Tasks + "Alt", false));
    EXPECT_EQ(store.ReadInteger("Type"), 9);
}

// Key and value names match in any letter case: "arzt" and "TEXT" write over the stored integer
// "Text" with a string. Fetch is kept, and a new nested key with no values is created.
TEST_F(BackupStoreTest, ImportWritesOverButKeepsOtherValues)
{
    Write(Tasks + "\\Arzt", Integer("Text", 5));
    Write(Tasks + "\\Arzt", Integer("Fetch", 1));

    WriteKeys({{Tasks + "\\arzt", {Text("TEXT", "neu")}}, {Tasks + "\\Neu\\Tief", {}}});

    RegistryStore store;
    ASSERT_TRUE(store.OpenKey(Tasks + "\\Arzt", false));
    EXPECT_EQ(store.ReadString("Text"), "neu");
    EXPECT_EQ(store.ReadInteger("Fetch"), 1);
    EXPECT_TRUE(store.KeyExists(Tasks + "\\Neu\\Tief"));
}
