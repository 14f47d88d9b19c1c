// A language file of any bytes: read, written back unchanged, and written with entries set, each
// written file read again.
#include "lang/ProfileFile.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QStringDecoder>

#include <cstddef>
#include <cstdint>

using namespace horalux;

namespace {

struct Name {
    QString section;
    QString key;
};

QString Blankless(QStringView text)
{
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t' || text.front() == u'\r'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\r'))
        text.chop(1);
    return text.toString();
}

// Section and key names that the file may hold, found in the bytes read in each encoding a
// language file may have. Not every one is an entry: they are the names the reads are compared by.
QList<Name> NamesIn(const QByteArray& bytes)
{
    QList<QString> texts{QString::fromUtf8(bytes), QString::fromLatin1(bytes)};
    if (bytes.startsWith("\xFF\xFE"))
        texts << QStringDecoder(QStringConverter::Utf16LE)(QByteArrayView(bytes).sliced(2));
    QList<Name> names;
    for (const QString& text : texts) {
        QString section;
        for (const QString& line : text.split(u'\n')) {
            const QString trimmed = Blankless(line);
            if (trimmed.startsWith(u'[') && trimmed.contains(u']')) {
                section = Blankless(QStringView(trimmed).sliced(1, trimmed.lastIndexOf(u']') - 1));
                names.append({section, QStringLiteral("nicht da")});
            } else if (const qsizetype equals = trimmed.indexOf(u'='); equals > 0) {
                names.append({section, Blankless(QStringView(trimmed).first(equals))});
            }
            if (names.size() >= 64)
                return names;
        }
    }
    return names;
}

QList<std::optional<QString>> ValuesOf(const TProfileData& data, const QList<Name>& names)
{
    QList<std::optional<QString>> values;
    for (const Name& name : names)
        values.append(data.Value(name.section, name.key));
    return values;
}

bool SameName(const Name& a, const QString& section, const QString& key)
{
    return a.section.toCaseFolded() == section.toCaseFolded() && a.key.toCaseFolded() == key.toCaseFolded();
}

// A name the program itself could set: on one line, no surrogate halves, nothing a reader would
// trim, and a key that is no comment, no section and holds no "=".
bool Writable(const QString& name, bool key)
{
    if (name.isEmpty() || name != Blankless(name))
        return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.isSurrogate() || (key && c == u'='))
            return false;
    return !key || (name.front() != u';' && name.front() != u'[');
}

// What a reader finds after a write of `value`: one line, up to a NUL, cut at the longest length.
QString ReadBack(QString value)
{
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    if (const qsizetype nul = value.indexOf(QChar(0)); nul >= 0)
        value.truncate(nul);
    if (value.size() > TProfileData::MaxValueLength)
        value.truncate(value.at(TProfileData::MaxValueLength - 1).isHighSurrogate() ? TProfileData::MaxValueLength - 1
                                                                                     : TProfileData::MaxValueLength);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TProfileData read = TProfileData::Parse(bytes);
    const QList<Name> names = NamesIn(bytes);
    const QList<std::optional<QString>> values = ValuesOf(read, names);

    // Written without a change: the same bytes (a UTF-16 file less an odd last byte), and read
    // again the same entries.
    const QByteArray written = read.Serialize();
    QByteArray expected = bytes;
    if (read.Encoding() == TProfileData::TEncoding::Utf16Le && expected.size() % 2 == 1)
        expected.chop(1);
    FUZZ_CHECK(written == expected, "a file written without a change keeps its bytes");
    const TProfileData reread = TProfileData::Parse(written);
    FUZZ_CHECK(reread.Encoding() == read.Encoding(), "a file keeps its encoding");
    FUZZ_CHECK(ValuesOf(reread, names) == values, "a file written as it was read reads the same");

    // Written with entries set, as the program sets them: the value of one line of the file (a
    // text of any characters) into an entry that is there, a new key, and a new section.
    const QList<QString> lines = QString::fromUtf8(bytes).split(u'\n');
    const QString value = lines.isEmpty() ? QString() : lines.back();
    QList<Name> targets;
    for (const Name& name : names)
        if (Writable(name.section, false) && Writable(name.key, true)) {
            targets.append(name);
            targets.append({name.section, QStringLiteral("Neuer Schlüssel")});
            break;
        }
    targets.append({QStringLiteral("Neuer Abschnitt"), QStringLiteral("Eintrag")});

    TProfileData changed = read;
    for (const Name& target : targets)
        changed.SetValue(target.section, target.key, value);
    for (const Name& target : targets)
        FUZZ_CHECK(changed.Value(target.section, target.key) == ReadBack(value), "a value set can be read at once");
    const TProfileData afterWrite = TProfileData::Parse(changed.Serialize());
    // A Windows-1252 file whose only lines that were not UTF-8 were set reads as UTF-8 after
    // that: its values are what matter.
    FUZZ_CHECK(afterWrite.Encoding() == read.Encoding() ||
                   (read.Encoding() == TProfileData::TEncoding::Windows1252 &&
                    afterWrite.Encoding() == TProfileData::TEncoding::Utf8),
               "a file keeps its encoding when entries are set");
    for (const Name& target : targets)
        FUZZ_CHECK(afterWrite.Value(target.section, target.key) == ReadBack(value),
                   "a value written reads back as it was given");
    for (qsizetype i = 0; i < names.size(); ++i) {
        bool set = false;
        for (const Name& target : targets)
            set = set || SameName(names[i], target.section, target.key);
        if (!set)
            FUZZ_CHECK(afterWrite.Value(names[i].section, names[i].key) == values[i],
                       "an entry that was not set keeps its value");
    }
    return 0;
}
