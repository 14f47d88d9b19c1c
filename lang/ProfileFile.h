#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include <optional>

namespace horalux {

// The contents of a language file as one read found them, with the rules of the profile-string
// functions the files were first written for:
//
// - Lines end in LF or CR LF. Blanks (spaces and tabs) at both ends of a line do not count.
// - "[name]" starts a section; the name is what lies between "[" and the last "]", without blanks
//   at its ends. A "[" line without a closing bracket is skipped, and the entries below it stay in
//   the section before.
// - "key=value" is an entry of the current section. The key ends at the first "="; blanks before
//   and after the "=" do not count, so "key = value" and "key=value" are the same entry. Blanks
//   inside the value stay part of it.
// - A line without "=", a line whose first character is ";", and entries before the first section
//   are no entries.
// - Section and key names compare without regard to letter case. Where a name comes twice, the
//   first one counts.
// - A value that is enclosed in a pair of single or double quotes loses that one pair.
// - A NUL character ends the text of its line.
// - A value is cut after MaxValueLength characters (never in the middle of a surrogate pair).
//
// Encoding: a file that starts with the UTF-16LE byte-order mark is UTF-16LE (an odd last byte is
// ignored); any other file is UTF-8 (a UTF-8 byte-order mark is skipped), and a line whose bytes
// are not valid UTF-8 is read as Windows-1252, the code page the files were first written in.
class TProfileData {
public:
    static constexpr int MaxValueLength = 2047;

    enum class TEncoding { Utf8, Utf8Bom, Utf16Le, Windows1252 };

    // The contents of a file's bytes; empty bytes give an empty profile.
    static TProfileData Parse(const QByteArray& bytes);

    // The value of an entry, or nothing when the section or the key is missing.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // The value, or `fallback` when there is no entry.
    QString ReadString(const QString& section, const QString& key, const QString& fallback = {}) const;

    // Sets an entry as the profile writer does: an existing entry's line is replaced, a new key
    // goes after the last entry of its section, a new section goes to the end of the file. A value
    // is one line: line breaks in it are written as blanks, and a value that a reader would trim
    // or unquote is written in double quotes, so that it reads back as it was given.
    void SetValue(const QString& section, const QString& key, const QString& value);

    // The file's bytes in the encoding it was read in: lines that were not set are written back
    // byte for byte.
    QByteArray Serialize() const;

    TEncoding Encoding() const { return encoding_; }
    bool IsEmpty() const { return lines_.isEmpty(); }

private:
    struct TLine {
        QByteArray raw;  // as read (Windows-1252 files only, which may mix in UTF-8 lines)
        QString text;    // decoded, without its line end
        bool cr = false;  // the line ended in CR LF
        bool changed = false;
    };
    struct TEntry {
        int line;
        QString value;
    };
    struct TSection {
        int lastLine = -1;  // the header or the last entry: a new key goes after it
        QHash<QString, TEntry> entries;  // by case-folded key
    };

    void ParseLines();
    void InsertLine(int at, const QString& text);
    QByteArray EncodeLine(const QString& text) const;

    QVector<TLine> lines_;
    QHash<QString, TSection> sections_;  // by case-folded name
    TEncoding encoding_ = TEncoding::Utf8;
    bool byteOrderMark_ = false;   // the file starts with the UTF-8 one, whatever its lines are
    bool crlf_ = false;            // new lines end in CR LF, as the file's first line does
    bool endsWithLineEnd_ = true;  // the last line has a line end
};

// A language file on disk. Every call reads the file anew (nothing is kept between calls), so
// several programs can share one file; a whole translation pass reads it once through Read().
//
// A write replaces the file atomically (a new file beside it, then a rename): a reader sees the
// old file or the new one, never a part. Writers of several processes take turns through a lock
// on the file, and each one re-reads the file under the lock, so no entry that another writer
// added is lost. The file keeps its encoding; a missing file or section is created. A write that
// cannot be done (the file or its folder is read-only, the folder is missing, the name is a
// folder or no regular file, the file is too large) returns false and changes nothing.
class TProfileFile {
public:
    // A language file holds a few kilobytes; a larger file, or anything but a regular file (a
    // named pipe, a device), is not read, and the reason goes to stderr.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    explicit TProfileFile(QString fileName) : fileName_(std::move(fileName)) {}

    const QString& FileName() const { return fileName_; }

    // One read of the file; a missing or unreadable file reads as empty, and so does one that is
    // no language file (see MaxFileSize). It never waits.
    TProfileData Read() const;

    QString ReadString(const QString& section, const QString& key, const QString& fallback = {}) const;
    bool WriteString(const QString& section, const QString& key, const QString& value);
    // Several entries of one section in one replacement of the file.
    bool WriteStrings(const QString& section, const QList<QPair<QString, QString>>& entries);

private:
    QString fileName_;
};

}  // namespace horalux
