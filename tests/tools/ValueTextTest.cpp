/*
 * Checks the text conversions behind the horalux-store tool. They parse integers, booleans,
 * date-times and hex digits from text, and turn stored values and key paths back into single
 * lines. Most tests are tables of inputs and expected results, each run through one function; a
 * std::nullopt expectation means the text must be refused. One test opens a real RegistryStore on
 * a temporary database, so the tool's date-time bytes and the store's own date-time values are
 * checked against each other in both directions.
 */
#include "tools/ValueText.h"

#include "core/RegistryStore.h"
#include "core/StoreError.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace horalux;
using namespace horalux::tool;

TEST(ValueTextTest, IntegersAreWholeDecimalNumbersWithin32Bits)
{
    // Both ends of the 32-bit range pass and one step past either end fails. Leading or trailing
    // spaces, a fraction, a lone sign and a 0x prefix are all refused.
    const struct {
        const char* text;
        std::optional<std::int32_t> expected;
    } cases[] = {
        {"0", 0},
        {"-1440", -1440},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12x", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1.0", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInt32(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ValueTextTest, BooleansAreZeroOneTrueOrFalse)
{
    // Only 0, 1, true and false are taken, the words in any case as TRUE and False show; 01 and 2
    // are refused.
    const struct {
        const char* text;
        std::optional<bool> expected;
    } cases[] = {
        {"1", true}, {"true", true}, {"TRUE", true},    {"0", false},          {"false", false},
        {"False", false}, {"2", std::nullopt}, {"yes", std::nullopt}, {"", std::nullopt}, {"01", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseBool(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ValueTextTest, DateTimesAreLocalTimeOrDays)
{
    // A date-time is either local time written with T and optional milliseconds, or a plain day
    // count with a decimal point. The value -1.25 appears both ways to show that the two forms
    // agree. Day counts that are not finite or too large are refused.
    const struct {
        const char* text;
        std::optional<TDateTime> expected;
    } cases[] = {
        {"2026-12-14T12:00:00", EncodeDateTime({{2026, 12, 14}, {12, 0, 0, 0}})},
        {"2026-12-14T07:30:15.250", EncodeDateTime({{2026, 12, 14}, {7, 30, 15, 250}})},
        {"1899-12-29T06:00:00", -1.25},
        {"46369.5", 46369.5},
        {"0", 0.0},
        {"-1.25", -1.25},
        {"2026-02-30T00:00:00", std::nullopt},  // no such day
        {"2026-12-14T24:00:00", std::nullopt},
        {"46369,5", std::nullopt},
        {"46369.5 ", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e300", std::nullopt},   // far beyond the year 9999
        {"3000000", std::nullopt},
        {"12:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDateTimeData(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ValueTextTest, HexRoundTripsEveryByteAndRejectsBrokenDigits)
{
    // All 256 byte values in order, so the round trip covers every byte. ToHex writes two
    // lower-case digits per byte, while ParseHex also takes upper case.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    const std::string hex = ToHex(all);
    EXPECT_EQ(hex.substr(0, 8), "00010203");
    EXPECT_EQ(hex.substr(hex.size() - 8), "fcfdfeff");
    EXPECT_EQ(ParseHex(hex), all);
    EXPECT_EQ(ParseHex("00FFaB"), std::string("\x00\xff\xab", 3));
    EXPECT_EQ(ParseHex(""), std::string());

    // An odd number of digits, a non-hex digit, a space or a 0x prefix each make ParseHex fail.
    for (const char* broken : {"0", "abc", "0g", "zz", "00 11", "0x00"})
        EXPECT_EQ(ParseHex(broken), std::nullopt) << broken;
}

// The tool reads date-times from raw value bytes; they must mean what the store meant by them.
TEST(ValueTextTest, DateTimeBytesMatchTheStore)
{
    TempFolder folder;
    // The store is pointed at a database inside the test's own temporary folder.
    RegistryStore::UseDatabase(folder / "registry.db");
    RegistryStore store;
    ASSERT_TRUE(store.OpenKey("\\Software\\Brenvik\\Horalux\\Single", true));
    const TDateTime moment = EncodeDateTime({{2026, 12, 14}, {12, 34, 56, 789}});
    store.WriteDateTime("Exec", moment);
    // Time is written as raw binary made by the tool's DateTimeBytes, so reading -1.25 back
    // through ReadDateTime shows that the store decodes the tool's byte layout.
    store.WriteValue({"Time", ValueKind::Binary, DateTimeBytes(-1.25), 0});

    // Written by the store, read by the tool ...
    const std::vector<StoreValue> values = store.GetValues();
    const auto exec = std::find_if(values.begin(), values.end(), [](const StoreValue& v) { return v.name == "Exec"; });
    ASSERT_NE(exec, values.end());
    // The bytes the store wrote for a moment must equal the tool's bytes for that same moment.
    EXPECT_EQ(exec->data, DateTimeBytes(moment));
    EXPECT_EQ(ReadableDateTime(exec->data), moment);
    // ... and written by the tool, read by the store.
    EXPECT_EQ(store.ReadDateTime("Time"), -1.25);
}

TEST(ValueTextTest, QueryShowsEachKindOnOneLine)
{
    // Each helper wraps its data as a value named V of one kind, so only the kind and data decide
    // the shown text.
    const auto binary = [](const std::string& bytes) { return StoreValue{"V", ValueKind::Binary, bytes, 0}; };
    const auto text = [](const std::string& data) { return StoreValue{"V", ValueKind::String, data, 0}; };
    const auto number = [](std::int32_t n) { return StoreValue{"V", ValueKind::Integer, {}, n}; };

    // Eight bytes that form a usable moment are shown as datetime; a day count of 0 prints as 0
    // rather than as a date. Other lengths stay binary and are shown as lower-case hex.
    const struct {
        StoreValue value;
        const char* expected;
    } cases[] = {
        {text("Rezept abholen"), "string\tRezept abholen"},
        {text("Zeile 1\nZeile 2\tTab\r"), "string\tZeile 1\\nZeile 2\\tTab\\r"},
        {text("C:\\Ton \"laut\" \x01"), "string\tC:\\\\Ton \"laut\" \\x01"},
        {text("Tee – ß ✓"), "string\tTee – ß ✓"},
        {text(""), "string\t"},
        {number(-2147483647 - 1), "int\t-2147483648"},
        {binary(DateTimeBytes(EncodeDateTime({{2026, 12, 14}, {12, 0, 0, 250}}))),
         "datetime\t2026-12-14 12:00:00.250"},
        {binary(DateTimeBytes(-1.25)), "datetime\t1899-12-29 06:00:00.000"},
        {binary(DateTimeBytes(0)), "datetime\t0"},
        {binary(std::string("\x01\x02\xab", 3)), "binary\t0102ab"},
        {binary(""), "binary\t"},
        {binary(std::string(7, '\0')), "binary\t00000000000000"},
        // Eight bytes that are no moment at all stay bytes.
        {binary(DateTimeBytes(std::numeric_limits<double>::quiet_NaN())), "binary\t000000000000f87f"},
        {binary(DateTimeBytes(1e300)), "binary\t9c7500883ce4377e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayValue(c.value), c.expected);

    // A kind outside the known ones makes DisplayValue throw StoreError instead of printing
    // something.
    EXPECT_THROW(DisplayValue(StoreValue{"V", static_cast<ValueKind>(7), "x", 0}), StoreError);
}

TEST(ValueTextTest, EscapedTextStaysOnOneLineAndIsUtf8)
{
    // With true, quotes and backslashes each get a backslash; with false, a quote is left as it
    // is.
    EXPECT_EQ(EscapeText("a\"b\\c", true), "a\\\"b\\\\c");
    EXPECT_EQ(EscapeText("a\"b", false), "a\"b");
    EXPECT_EQ(DisplayPath("\\Software\\Neu\nZeile"), "\\Software\\Neu\\nZeile");

    // Control bytes and every byte of a broken, overlong, surrogate or out-of-range UTF-8 sequence
    // become \xHH, byte by byte. Valid printable UTF-8 stays, so U+00A0 passes while U+009B does
    // not.
    const struct {
        std::string text;
        const char* escaped;
    } cases[] = {
        {std::string("\0\x1f\x7f", 3), "\\x00\\x1f\\x7f"},
        {"Tee \xe2\x80\x93 \xc3\x9f \xf0\x9f\x94\x94", "Tee \xe2\x80\x93 \xc3\x9f \xf0\x9f\x94\x94"},
        {"a\xffz", "a\\xffz"},
        {"\xc3", "\\xc3"},                             // cut short at the end
        {"\xc3z\xa4", "\\xc3z\\xa4"},                  // and in the middle
        {"\xe2\x9c", "\\xe2\\x9c"},
        {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
        {"\xc2\x9b[2J", "\\xc2\\x9b[2J"},              // U+009B, a control character
        {"\xc2\xa0", "\xc2\xa0"},                      // U+00A0 is not
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeText(c.text), c.escaped) << ::testing::PrintToString(c.text);
        EXPECT_EQ(DisplayPath(c.text), c.escaped) << ::testing::PrintToString(c.text);
    }
}

TEST(ValueTextTest, KeyPathsAndNameOrderFollowTheStore)
{
    // A path may lack its leading backslash or end in one, but it must name something and hold no
    // empty name between two backslashes.
    for (const char* good : {"\\Software\\Brenvik", "Software\\Brenvik", "\\Software\\", "\\A"})
        EXPECT_TRUE(IsValidKeyPath(good)) << good;
    for (const char* bad : {"", "\\", "\\\\", "\\Software\\\\Brenvik"})
        EXPECT_FALSE(IsValidKeyPath(bad)) << bad;

    // Comparison ignores ASCII case, so names differing only in case are neither less than the
    // other, and a shorter prefix sorts first.
    EXPECT_TRUE(LessNoCase("arzt", "Bank"));
    EXPECT_TRUE(LessNoCase("Bank", "bankfach"));
    EXPECT_FALSE(LessNoCase("ARZT", "arzt"));
    EXPECT_FALSE(LessNoCase("arzt", "ARZT"));
    EXPECT_TRUE(LessNoCase("Zahnarzt", "Ärztin"));  // bytes beyond ASCII sort after it
}
