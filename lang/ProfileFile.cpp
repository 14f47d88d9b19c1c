#include "lang/ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horalux {

namespace {

// Windows-1252 from 0x80 to 0x9F; the five unassigned bytes map to the C1 controls of the same
// number, as the system's own conversion does. The rest of the code page is Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DecodeCp1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = b >= 0x80 && b < 0xA0 ? QChar(Cp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

std::optional<QByteArray> EncodeCp1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes += static_cast<char>(u);
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32 && found < 0; ++i)
            if (Cp1252High[i] == u)
                found = i;
        if (found < 0)
            return std::nullopt;
        bytes += static_cast<char>(0x80 + found);
    }
    return bytes;
}

// Every call stands alone, and a byte-order mark at the start of what it decodes is a character
// like any other: a decoder would otherwise drop it, and a second one after the file's own mark
// would be lost on the next write.
constexpr auto TextFlags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

std::optional<QString> DecodeStrictUtf8(QByteArrayView bytes)
{
    // A byte-order mark here is part of the text: the file's own one is gone by now.
    QStringDecoder decoder(QStringConverter::Utf8, TextFlags);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool IsQuoted(QStringView value)
{
    return value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front();
}

// The value as a reader hands it out: one pair of enclosing quotes gone, at most MaxValueLength
// characters, and no half of a surrogate pair at the cut.
QString ReadValue(QStringView raw)
{
    QStringView value = TrimBlanks(raw);
    if (IsQuoted(value))
        value = value.sliced(1, value.size() - 2);
    if (value.size() > TProfileData::MaxValueLength) {
        qsizetype cut = TProfileData::MaxValueLength;
        if (value[cut - 1].isHighSurrogate())
            --cut;
        value = value.first(cut);
    }
    return value.toString();
}

// A value as one line that reads back unchanged: line breaks become blanks, a NUL would end the
// line, and blanks at the ends or enclosing quotes are kept by quotes of our own.
QString WrittenValue(const QString& value)
{
    QString line = value;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    if (const qsizetype nul = line.indexOf(QChar(0)); nul >= 0)
        line.truncate(nul);
    if (!line.isEmpty() && (IsBlank(line.front()) || IsBlank(line.back()) || IsQuoted(line)))
        return '"' + line + '"';
    return line;
}

QString Folded(const QString& name)
{
    return name.toCaseFolded();
}

}  // namespace

TProfileData TProfileData::Parse(const QByteArray& bytes)
{
    TProfileData data;
    if (bytes.isEmpty())
        return data;

    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        data.encoding_ = TEncoding::Utf16Le;
        // An odd last byte is half a character: it is dropped.
        const QByteArrayView body = QByteArrayView(bytes).sliced(2, (bytes.size() - 2) & ~qsizetype(1));
        text = QStringDecoder(QStringConverter::Utf16LE, TextFlags)(body);
    } else {
        QByteArrayView body = bytes;
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            data.encoding_ = TEncoding::Utf8Bom;
            data.byteOrderMark_ = true;
            body = body.sliced(3);
        }
        if (auto utf8 = DecodeStrictUtf8(body)) {
            text = std::move(*utf8);
        } else {
            // Not UTF-8 as a whole: each line is read on its own, and its bytes are kept so that a
            // write leaves the lines it does not set exactly as they were.
            data.encoding_ = TEncoding::Windows1252;
            qsizetype start = 0;
            while (start <= body.size()) {
                qsizetype end = body.indexOf('\n', start);
                const bool last = end < 0;
                if (last)
                    end = body.size();
                TLine line;
                line.raw = body.sliced(start, end - start).toByteArray();
                if (line.raw.endsWith('\r')) {
                    line.raw.chop(1);
                    line.cr = true;
                }
                auto utf8 = DecodeStrictUtf8(line.raw);
                line.text = utf8 ? std::move(*utf8) : DecodeCp1252(line.raw);
                if (last) {
                    data.endsWithLineEnd_ = false;
                    if (!line.raw.isEmpty() || line.cr)
                        data.lines_.append(std::move(line));
                    else
                        data.endsWithLineEnd_ = true;
                    break;
                }
                data.lines_.append(std::move(line));
                start = end + 1;
            }
            data.ParseLines();
            return data;
        }
    }

    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        const bool last = end < 0;
        if (last)
            end = text.size();
        TLine line;
        line.text = text.sliced(start, end - start);
        if (line.text.endsWith(u'\r')) {
            line.text.chop(1);
            line.cr = true;
        }
        if (last) {
            // A file that ends in a line end has no last, empty line.
            data.endsWithLineEnd_ = line.text.isEmpty() && !line.cr;
            if (!data.endsWithLineEnd_)
                data.lines_.append(std::move(line));
            break;
        }
        data.lines_.append(std::move(line));
        start = end + 1;
    }
    data.ParseLines();
    return data;
}

void TProfileData::ParseLines()
{
    crlf_ = !lines_.isEmpty() && lines_.front().cr;
    TSection* current = nullptr;
    for (int index = 0; index < lines_.size(); ++index) {
        QStringView text = lines_[index].text;
        if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
            text = text.first(nul);
        text = TrimBlanks(text);
        if (text.isEmpty() || text.front() == u';')
            continue;
        if (text.front() == u'[') {
            const qsizetype close = text.lastIndexOf(u']');
            if (close < 0)
                continue;
            const QString name = Folded(TrimBlanks(text.sliced(1, close - 1)).toString());
            if (sections_.contains(name)) {
                // Readers and writers use the first section of a name; a second one is dead.
                current = nullptr;
                continue;
            }
            current = &sections_[name];
            current->lastLine = index;
            continue;
        }
        const qsizetype equals = text.indexOf(u'=');
        if (!current || equals < 0)
            continue;
        current->lastLine = index;
        const QString key = Folded(TrimBlanks(text.first(equals)).toString());
        if (key.isEmpty() || current->entries.contains(key))
            continue;
        current->entries.insert(key, {index, ReadValue(text.sliced(equals + 1))});
    }
}

std::optional<QString> TProfileData::Value(const QString& section, const QString& key) const
{
    const auto found = sections_.constFind(Folded(section));
    if (found == sections_.cend())
        return std::nullopt;
    const auto entry = found->entries.constFind(Folded(key));
    if (entry == found->entries.cend())
        return std::nullopt;
    return entry->value;
}

QString TProfileData::ReadString(const QString& section, const QString& key, const QString& fallback) const
{
    return Value(section, key).value_or(fallback);
}

void TProfileData::InsertLine(int at, const QString& text)
{
    TLine line;
    line.text = text;
    line.cr = crlf_;
    line.changed = true;
    lines_.insert(at, std::move(line));
    for (TSection& section : sections_) {
        if (section.lastLine >= at)
            ++section.lastLine;
        for (TEntry& entry : section.entries)
            if (entry.line >= at)
                ++entry.line;
    }
}

void TProfileData::SetValue(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = Folded(section);
    const QString keyName = Folded(key);
    const QString written = WrittenValue(value);
    const QString stored = ReadValue(written);

    auto found = sections_.find(sectionName);
    if (found == sections_.end()) {
        if (!lines_.isEmpty() && !endsWithLineEnd_)
            endsWithLineEnd_ = true;
        InsertLine(lines_.size(), '[' + section + ']');
        found = sections_.insert(sectionName, {});
        found->lastLine = lines_.size() - 1;
    }
    auto entry = found->entries.find(keyName);
    if (entry != found->entries.end()) {
        // The key keeps its spelling in the file.
        TLine& line = lines_[entry->line];
        QStringView text = line.text;
        const QString oldKey = TrimBlanks(text.first(text.indexOf(u'='))).toString();
        line.text = oldKey + '=' + written;
        line.changed = true;
        entry->value = stored;
        return;
    }
    const int at = found->lastLine + 1;
    if (at == lines_.size())
        endsWithLineEnd_ = true;
    InsertLine(at, key + '=' + written);
    found = sections_.find(sectionName);  // InsertLine moved line numbers, not the hash
    found->lastLine = at;
    found->entries.insert(keyName, {at, stored});
}

QByteArray TProfileData::EncodeLine(const QString& text) const
{
    switch (encoding_) {
    case TEncoding::Utf16Le: {
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        return encoder(text);
    }
    case TEncoding::Windows1252:
        // A text the code page cannot hold is written in UTF-8, which the reader takes line by
        // line: nothing a window wrote is lost. So is one whose code-page bytes happen to be
        // UTF-8 of another text ("Ã¤" is C3 A4, "ä"): the reader would take them for that.
        if (auto bytes = EncodeCp1252(text)) {
            const std::optional<QString> asUtf8 = DecodeStrictUtf8(*bytes);
            if (!asUtf8 || *asUtf8 == text)
                return *bytes;
        }
        return text.toUtf8();
    case TEncoding::Utf8:
    case TEncoding::Utf8Bom:
        break;
    }
    return text.toUtf8();
}

QByteArray TProfileData::Serialize() const
{
    QByteArray bytes;
    if (encoding_ == TEncoding::Utf16Le)
        bytes = "\xFF\xFE";
    else if (byteOrderMark_)  // a Windows-1252 file keeps it too
        bytes = "\xEF\xBB\xBF";
    const QByteArray cr = EncodeLine(QStringLiteral("\r"));
    const QByteArray lf = EncodeLine(QStringLiteral("\n"));
    for (int index = 0; index < lines_.size(); ++index) {
        const TLine& line = lines_[index];
        bytes += encoding_ == TEncoding::Windows1252 && !line.changed ? line.raw : EncodeLine(line.text);
        if (line.cr)
            bytes += cr;
        if (index + 1 < lines_.size() || endsWithLineEnd_)
            bytes += lf;
    }
    return bytes;
}

namespace {

// A regular file's bytes, at most MaxFileSize of them; nothing for anything else. What lies beside
// the programs under a language's name may be a named pipe, whose reader waits for a writer, or a
// device, which never ends: neither is a language file.
std::optional<QByteArray> ReadRegularFile(int descriptor, const QString& fileName)
{
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        qWarning("Horalux: %s is no regular file and is not read as a language file", qPrintable(fileName));
        return std::nullopt;
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return std::nullopt;
    // Room for what the file holds, not for the whole limit: a buffer that large would stay in
    // the heap long after the read. One byte more tells a file that grew since its size was
    // taken; it is read on, up to one byte past the limit.
    const qint64 size = std::min<qint64>(info.st_size, TProfileFile::MaxFileSize);
    QByteArray bytes = file.read(size + 1);
    if (bytes.size() > size && bytes.size() <= TProfileFile::MaxFileSize)
        bytes += file.read(TProfileFile::MaxFileSize + 1 - bytes.size());
    if (bytes.size() > TProfileFile::MaxFileSize) {
        qWarning("Horalux: %s is larger than %lld bytes and is not read as a language file", qPrintable(fileName),
                 static_cast<long long>(TProfileFile::MaxFileSize));
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

TProfileData TProfileFile::Read() const
{
    // Without O_NONBLOCK the open of a named pipe would wait for a writer that never comes.
    const int descriptor = ::open(QFile::encodeName(fileName_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    const std::optional<QByteArray> bytes = ReadRegularFile(descriptor, fileName_);
    ::close(descriptor);
    return bytes ? TProfileData::Parse(*bytes) : TProfileData();
}

QString TProfileFile::ReadString(const QString& section, const QString& key, const QString& fallback) const
{
    return Read().ReadString(section, key, fallback);
}

bool TProfileFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    return WriteStrings(section, {{key, value}});
}

namespace {

// The file's lock, held by this process from the moment the file at the path is the one it
// locked. Writers replace the file by renaming a new one over it, so a writer that waited may
// hold the lock of a file that is gone: it then takes the lock of the new one.
class TFileLock {
public:
    explicit TFileLock(const QString& fileName)
    {
        const QByteArray path = QFile::encodeName(fileName);
        for (int attempt = 0; attempt < 1000; ++attempt) {
            // Opening for reading is enough for the lock; creating the file here makes the first
            // writer and every other one take turns on the same file.
            fd_ = ::open(path.constData(), O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
            if (fd_ < 0)
                return;
            int locked;
            do
                locked = ::flock(fd_, LOCK_EX);
            while (locked != 0 && errno == EINTR);
            struct stat held {};
            struct stat current {};
            if (locked == 0 && ::fstat(fd_, &held) == 0 && ::stat(path.constData(), &current) == 0 &&
                held.st_dev == current.st_dev && held.st_ino == current.st_ino && S_ISREG(held.st_mode))
                return;
            ::close(fd_);
            fd_ = -1;
            // Only a replaced file is worth another try; no language file is anything but regular.
            if (locked != 0 || !S_ISREG(held.st_mode))
                return;
        }
    }
    ~TFileLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

private:
    int fd_ = -1;
};

}  // namespace

bool TProfileFile::WriteStrings(const QString& section, const QList<QPair<QString, QString>>& entries)
{
    if (fileName_.isEmpty() || QFileInfo(fileName_).isDir())
        return false;
    TFileLock lock(fileName_);
    if (!lock.Held())
        return false;
    // The profile writer refuses a read-only file; renaming over it would not.
    if (::access(QFile::encodeName(fileName_).constData(), W_OK) != 0)
        return false;

    const std::optional<QByteArray> read = ReadRegularFile(lock.Descriptor(), fileName_);
    if (!read)
        return false;
    const QByteArray& before = *read;

    TProfileData data = TProfileData::Parse(before);
    for (const auto& [key, value] : entries)
        data.SetValue(section, key, value);
    const QByteArray after = data.Serialize();
    if (after == before)
        return true;

    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(after) != after.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace horalux
