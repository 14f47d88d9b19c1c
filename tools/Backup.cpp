#include "tools/Backup.h"

#include "core/StoreError.h"
#include "tools/ValueText.h"

#include <algorithm>
#include <sstream>

namespace horalux::tool {

namespace {

// The longest line a backup within the store's limits needs: a value whose name and data are
// written entirely as \xHH escapes, four characters a byte, and room for blanks and a comment.
// A section line is shorter: its names are far shorter than a value.
constexpr std::size_t MaxLineLength = 4 * (StoreLimits::ValueSize + 4 * StoreLimits::ValueNameLength) + 64 * 1024;

std::string Quoted(std::string_view text)
{
    return '"' + EscapeText(text, true) + '"';
}

void AppendValue(std::string& out, const std::string& key, const StoreValue& value)
{
    out += Quoted(value.name) + '=';
    switch (value.kind) {
    case ValueKind::String: out += Quoted(value.data); break;
    case ValueKind::Integer: out += "int:" + std::to_string(value.integer); break;
    case ValueKind::Binary:
        out += "hex:" + ToHex(value.data);
        // The bytes are what comes back; the comment is for the person reading the file.
        if (const auto moment = ReadableDateTime(value.data))
            out += " ; " + (*moment == 0 ? std::string("0") : FormatDateTime(*moment));
        break;
    default:
        throw StoreError(StoreFault::WrongKind, "value of unknown kind " + std::to_string(static_cast<int>(value.kind)), key,
                         value.name);
    }
    out += '\n';
}

// Reads one line of a backup from its start; `pos` moves along as pieces are taken.
class LineReader {
public:
    LineReader(std::string_view line, int number) : line_(line), number_(number) {}

    [[noreturn]] void Fail(const std::string& reason) const { throw BackupFormatError(number_, reason); }

    bool AtEnd() const { return pos_ == line_.size(); }
    bool Take(char c)
    {
        if (AtEnd() || line_[pos_] != c)
            return false;
        ++pos_;
        return true;
    }
    bool TakePrefix(std::string_view prefix)
    {
        if (line_.substr(pos_).substr(0, prefix.size()) != prefix)
            return false;
        pos_ += prefix.size();
        return true;
    }
    // Up to the next blank or the end.
    std::string_view Word()
    {
        const std::size_t start = pos_;
        while (!AtEnd() && line_[pos_] != ' ' && line_[pos_] != '\t')
            ++pos_;
        return line_.substr(start, pos_ - start);
    }
    std::string_view Rest() const { return line_.substr(pos_); }

    // A quoted text with its escapes undone; the opening quote is next.
    std::string QuotedText()
    {
        if (!Take('"'))
            Fail("a quoted text was expected");
        std::string text;
        while (true) {
            if (AtEnd())
                Fail("the quoted text does not end");
            const char c = line_[pos_++];
            if (c == '"')
                return text;
            if (c != '\\') {
                text += c;
                continue;
            }
            if (AtEnd())
                Fail("the quoted text does not end");
            switch (const char e = line_[pos_++]) {
            case '\\':
            case '"': text += e; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 't': text += '\t'; break;
            case 'x': {
                const auto byte = ParseHex(line_.substr(pos_, 2));
                if (!byte || byte->size() != 1)
                    Fail("\\x needs two hex digits");
                text += *byte;
                pos_ += 2;
                break;
            }
            default: Fail(std::string("unknown escape \\") + e);
            }
        }
    }

    // Only blanks or a "; comment" may follow.
    void End()
    {
        while (Take(' ') || Take('\t')) {
        }
        if (!AtEnd() && line_[pos_] != ';')
            Fail("unexpected text after the value");
    }

private:
    std::string_view line_;
    int number_;
    std::size_t pos_ = 0;
};

std::string SectionPath(LineReader& reader)
{
    std::string path;
    if (reader.Rest().substr(1, 1) == "\"") {
        reader.Take('[');
        path = reader.QuotedText();
        if (!reader.Take(']'))
            reader.Fail("']' was expected after the key path");
        reader.End();
    } else {
        // Written as it is: a key name may hold ']' itself, so the path ends at the last one.
        std::string_view rest = reader.Rest();
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
            rest.remove_suffix(1);
        if (rest.size() < 2 || rest.back() != ']')
            reader.Fail("a section line ends with ']'");
        path = std::string(rest.substr(1, rest.size() - 2));
    }
    if (path.empty() || path.front() != '\\' || !IsValidKeyPath(path))
        reader.Fail("\"" + DisplayPath(path) + "\" is not a key path");
    try {
        RegistryStore::CheckKeyPath(path);
    } catch (const StoreLimitError& e) {
        reader.Fail(DisplayPath(e.what()));
    }
    return path;
}

StoreValue ValueLine(LineReader& reader)
{
    StoreValue value;
    value.name = reader.QuotedText();
    if (!reader.Take('='))
        reader.Fail("'=' was expected after the value name");
    if (reader.Rest().substr(0, 1) == "\"") {
        value.kind = ValueKind::String;
        value.data = reader.QuotedText();
    } else if (reader.TakePrefix("int:")) {
        const auto number = ParseInt32(reader.Word());
        if (!number)
            reader.Fail("int: needs a whole number within 32 bits");
        value.kind = ValueKind::Integer;
        value.integer = *number;
    } else if (reader.TakePrefix("hex:")) {
        const auto bytes = ParseHex(reader.Word());
        if (!bytes)
            reader.Fail("hex: needs pairs of hex digits");
        value.kind = ValueKind::Binary;
        value.data = *bytes;
    } else {
        reader.Fail("a value is a quoted text, int:NUMBER or hex:DIGITS");
    }
    reader.End();
    try {
        RegistryStore::CheckValue(value);
    } catch (const StoreLimitError& e) {
        reader.Fail(DisplayPath(e.what()));
    }
    return value;
}

}  // namespace

BackupFormatError::BackupFormatError(int line, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ": " + reason), line_(line)
{
}

std::string FormatBackup(const std::vector<BackupKey>& keys)
{
    std::string out(BackupHeader);
    out += '\n';
    for (const BackupKey& key : keys) {
        out += '\n';
        // A path that cannot be shown as it is would not read back as it is either.
        out += DisplayPath(key.path) != key.path ? "[" + Quoted(key.path) + "]\n" : "[" + key.path + "]\n";
        for (const StoreValue& value : key.values)
            AppendValue(out, key.path, value);
    }
    return out;
}

namespace {

enum class LineRead { Line, End, TooLong };

// One line, without its line end, of at most `most` bytes: a longer one is not read further.
LineRead ReadLine(std::istream& in, std::string& line, std::size_t most)
{
    line.clear();
    std::streambuf& buffer = *in.rdbuf();
    while (true) {
        const int c = buffer.sbumpc();
        if (c == std::char_traits<char>::eof())
            return line.empty() ? LineRead::End : LineRead::Line;
        if (c == '\n')
            break;
        if (line.size() == most)
            return LineRead::TooLong;
        line += static_cast<char>(c);
    }
    // Every CR of a value is written as \r, so one at the end is an editor's line end.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return LineRead::Line;
}

}  // namespace

void ReadBackupHeader(std::istream& in)
{
    // An editor may have put a byte order mark in front or turned the line ends into CR LF.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    const std::string notABackup =
        "not a Horalux store backup (the first line should be \"" + std::string(BackupHeader) + "\")";
    std::string line;
    switch (ReadLine(in, line, ByteOrderMark.size() + BackupHeader.size() + 1)) {
    case LineRead::End: throw BackupFormatError(1, "the file is empty");
    case LineRead::TooLong: throw BackupFormatError(1, notABackup);
    case LineRead::Line: break;
    }
    if (line != BackupHeader && line != std::string(ByteOrderMark) + std::string(BackupHeader))
        throw BackupFormatError(1, notABackup);
}

void ReadBackupBody(std::istream& in, const BackupSink& sink)
{
    std::string line;
    bool inKey = false;
    for (int number = 2;; ++number) {
        const LineRead read = ReadLine(in, line, MaxLineLength);
        if (read == LineRead::End)
            return;
        if (read == LineRead::TooLong)
            throw BackupFormatError(number, "the line is longer than " + std::to_string(MaxLineLength) +
                                                " bytes, more than any value the store holds");
        std::string_view rest = line;
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
        LineReader reader(rest, number);
        if (rest.empty() || rest.front() == ';')
            continue;
        if (rest.front() == '[') {
            const std::string path = SectionPath(reader);
            if (const std::string why = sink.refused ? sink.refused(path) : std::string(); !why.empty())
                reader.Fail(why);
            sink.key(path);
            inKey = true;
        } else if (rest.front() == '"') {
            if (!inKey)
                reader.Fail("a value comes before the first [key] line");
            sink.value(ValueLine(reader));
        } else {
            reader.Fail("a line is a [key], a \"value\"=..., or a ; comment");
        }
    }
}

std::vector<BackupKey> ParseBackup(std::string_view text)
{
    std::istringstream in{std::string(text)};
    std::vector<BackupKey> keys;
    ReadBackupHeader(in);
    ReadBackupBody(in, {[&](const std::string& path) { keys.push_back({path, {}}); },
                    [&](const StoreValue& value) { keys.back().values.push_back(value); }, {}});
    return keys;
}

namespace {

void CollectKey(const std::string& path, std::vector<BackupKey>& keys)
{
    std::vector<std::string> names;
    BackupKey key;
    {
        RegistryStore store;
        if (!store.OpenKeyReadOnly(path))
            return;  // deleted meanwhile by a running program
        key.path = store.CurrentPath();
        key.values = store.GetValues();
        store.GetKeyNames(names);
    }
    std::sort(key.values.begin(), key.values.end(),
              [](const StoreValue& a, const StoreValue& b) { return LessNoCase(a.name, b.name); });
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return LessNoCase(a, b); });
    const std::string parent = key.path;
    keys.push_back(std::move(key));
    for (const std::string& name : names)
        CollectKey(parent + '\\' + name, keys);
}

}  // namespace

std::optional<std::vector<BackupKey>> ReadSubtree(std::string_view path)
{
    if (!RegistryStore().KeyExists(path))
        return std::nullopt;
    std::vector<BackupKey> keys;
    CollectKey(std::string(path), keys);
    return keys;
}

void WriteKeys(const std::vector<BackupKey>& keys)
{
    RegistryStore::WriteAtomically([&] {
        RegistryStore store;
        for (const BackupKey& key : keys) {
            store.OpenKey(key.path, true);
            for (const StoreValue& value : key.values)
                store.WriteValue(value);
        }
    });
}

void ImportBackup(std::istream& in)
{
    // A file that is no backup at all is told before the store is even opened.
    ReadBackupHeader(in);
    RegistryStore::WriteAtomically([&] {
        RegistryStore store;
        ReadBackupBody(in, {[&](const std::string& path) { store.OpenKey(path, true); },
                            [&](const StoreValue& value) { store.WriteValue(value); }, RefusedTaskTitle});
    });
}

}  // namespace horalux::tool
