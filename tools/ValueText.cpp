/*
 * Converts between the store tool's command-line text and stored value data, and escapes names,
 * paths and strings so each prints on one line. Every parser takes the whole text or returns
 * nullopt. A date-time travels as the eight little-endian bytes of its double: DateTimeBytes
 * writes them, and ReadableDateTime recognises them again, which lets DisplayValue show an 8-byte
 * binary as a datetime when IsShowable accepts it. Escaped walks the text one UTF-8 character at a
 * time, so EscapeText and DisplayPath differ only in whether backslash and quote are escaped.
 * RefusedTaskTitle and LessNoCase use the same case-blind ASCII comparison.
 */
#include "tools/ValueText.h"

#include "core/ReminderParameters.h"
#include "core/StoreError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace horalux::tool {

namespace {

// Folds only A to Z; bytes of multi-byte UTF-8 characters pass unchanged, so every case-blind
// comparison here is ASCII-only.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// Returns -1 for anything that is not a hex digit, which ParseHex takes as a refusal.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void AppendHexByte(std::string& out, unsigned char byte)
{
    static constexpr char digits[] = "0123456789abcdef";
    out += digits[byte >> 4];
    out += digits[byte & 0x0f];
}

// C0 controls 0x00 to 0x1F and DEL; C1 controls take two UTF-8 bytes and are caught by IsC1Control
// instead.
bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

// \n \r \t, or \xHH for any other byte.
void AppendControlEscape(std::string& out, unsigned char c)
{
    switch (c) {
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
        out += "\\x";
        AppendHexByte(out, c);
    }
}

// U+0080 to U+009F, the control characters beyond ASCII.
bool IsC1Control(std::string_view character)
{
    // In UTF-8, U+0080 to U+009F are 0xC2 followed by 0x80 to 0x9F, so a second byte below 0xA0
    // marks one; U+0085 (C2 85) becomes \xc2\x85.
    return character.size() == 2 && character[0] == '\xc2' && static_cast<unsigned char>(character[1]) < 0xa0;
}

// Text with everything escaped that could upset a terminal or whoever reads it: control
// characters, and bytes that are not part of well-formed UTF-8.
std::string Escaped(std::string_view text, bool backslash, bool quote)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        // A length of 0 means the front byte begins no well-formed character; it is taken alone
        // and escaped, so a lone 0xff byte becomes \xff.
        const std::size_t length = Utf8CharLength(text);
        // A byte that starts no character stands alone.
        const std::string_view character = text.substr(0, std::max<std::size_t>(length, 1));
        text.remove_prefix(character.size());
        const auto first = static_cast<unsigned char>(character[0]);
        // Backslash and quote are tested first; with both flags false, as in DisplayPath, a
        // backslash falls through to the last branch and is copied as is.
        if (backslash && character == "\\")
            out += "\\\\";
        else if (quote && character == "\"")
            out += "\\\"";
        else if (IsControl(first))
            AppendControlEscape(out, first);
        else if (length == 0 || IsC1Control(character))
            for (const char c : character)
                AppendControlEscape(out, static_cast<unsigned char>(c));
        else
            out += character;
    }
    return out;
}

// A moment FormatDateTime can show: finite, and a date in the years 1 to 9999. The magnitude
// check comes first so decoding never sees a number too large for its millisecond arithmetic.
bool IsShowable(TDateTime value)
{
    return std::isfinite(value) && std::fabs(value) < 3'000'000 && IsValidDate(DecodeDate(value));
}

}  // namespace

// from_chars takes no leading plus or blanks and reports values beyond 32 bits as out of range, so
// "+5", " 5" and "2147483648" all give nullopt; the end check refuses "12abc".
std::optional<std::int32_t> ParseInt32(std::string_view text)
{
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(std::string_view text)
{
    // Only the exact texts "1" and "0" count, so "01" or "-0" are refused.
    if (text == "1" || EqualsNoCase(text, "true"))
        return true;
    if (text == "0" || EqualsNoCase(text, "false"))
        return false;
    return std::nullopt;
}

std::optional<TDateTime> ParseDateTimeData(std::string_view text)
{
    TDateTime value = 0;
    // The text form is tried first; only when ParseDateTime refuses it is the text read as a day
    // count, where "46369.5" is noon of day 46369.
    if (ParseDateTime(std::string(text), value))
        return value;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The day count must pass IsShowable, so "inf", "nan" or "1e9", which from_chars accepts, are
    // refused here.
    if (ec != std::errc() || end != text.data() + text.size() || !IsShowable(value))
        return std::nullopt;
    return value;
}

std::optional<std::string> ParseHex(std::string_view text)
{
    // An odd count of digits cannot fill whole bytes; an empty text gives empty binary data.
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "A7" gives 10 * 16 + 7 = 167, the byte 0xa7.
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::string ToHex(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes)
        AppendHexByte(out, static_cast<unsigned char>(c));
    return out;
}

std::string DateTimeBytes(TDateTime value)
{
    std::uint64_t bits = 0;
    // memcpy takes the double's bit pattern; the loop stores it lowest byte first, so the bytes
    // are little-endian whatever the host's byte order.
    std::memcpy(&bits, &value, sizeof bits);
    std::string bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>(bits >> (8 * i));
    return bytes;
}

std::optional<TDateTime> ReadableDateTime(std::string_view bytes)
{
    if (bytes.size() != 8)
        return std::nullopt;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    TDateTime value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // Any 8 bytes form some double, so only moments IsShowable accepts count as date-times; the
    // rest are shown as hex.
    if (!IsShowable(value))
        return std::nullopt;
    return value;
}

std::string EscapeText(std::string_view text, bool quote)
{
    return Escaped(text, true, quote);
}

std::string DisplayPath(std::string_view path)
{
    return Escaped(path, false, false);
}

std::string DisplayValue(const StoreValue& value)
{
    switch (value.kind) {
    case ValueKind::String: return "string\t" + EscapeText(value.data);
    case ValueKind::Integer: return "int\t" + std::to_string(value.integer);
    case ValueKind::Binary:
        if (const auto moment = ReadableDateTime(value.data))
            return std::string("datetime\t") + (*moment == 0 ? "0" : FormatDateTime(*moment));
        return "binary\t" + ToHex(value.data);
    }
    // Each case returns, so this is reached only for a kind outside the three; the value's name
    // goes along so Query can add the key path.
    throw StoreError(StoreFault::WrongKind, "value of unknown kind " + std::to_string(static_cast<int>(value.kind)), {}, value.name);
}

bool IsValidKeyPath(std::string_view path)
{
    // Outer backslashes are allowed, so "\Software\" passes, while "\" alone or "a\\b", with an
    // empty name inside, fails.
    while (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    return !path.empty() && path.find("\\\\") == std::string_view::npos;
}

std::string RefusedTaskTitle(std::string_view path)
{
    // The names of the path in turn; the task's title is the one after the four of the task list.
    static constexpr std::string_view TaskList[] = {"Software", "Brenvik", "Horalux", "Tasks"};
    std::size_t at = 0;
    // The first four names must match TaskList case-blind and the fifth, the title, is judged by
    // ReminderCanCarryTitle. A path that leaves the task list or ends before a title gives empty;
    // names below the title are not looked at, so subkeys of a bad task are refused as well.
    for (std::string_view rest = path;;) {
        while (!rest.empty() && rest.front() == '\\')
            rest.remove_prefix(1);
        if (rest.empty())
            return {};
        const std::string_view name = rest.substr(0, rest.find('\\'));
        if (at == std::size(TaskList)) {
            if (ReminderCanCarryTitle(name))
                return {};
            return "the task title \"" + EscapeText(name) +
                   "\" holds a double quote, a control character or a byte that is not UTF-8: its "
                   "reminder could not be told which task it is";
        }
        if (!EqualsNoCase(name, TaskList[at]))
            return {};
        ++at;
        rest.remove_prefix(name.size());
    }
}

bool LessNoCase(std::string_view a, std::string_view b)
{
    // Folded bytes compare unsigned, so bytes above 0x7f sort after all ASCII, and "apple" sorts
    // before "Banana".
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(LowerAscii(x)) < static_cast<unsigned char>(LowerAscii(y));
    });
}

}  // namespace horalux::tool
