/*
 * Tests TProfileData, which parses and writes INI-style text held in memory, and TProfileFile,
 * which reads and writes that text on disk. Parse turns raw bytes in any of the encodings covered
 * here into data. Value and ReadString then look up sections and keys in any letter case. SetValue
 * and Serialize give back bytes that keep everything not set, and the file's encoding, unchanged.
 * The file tests cover missing, unwritable, read-only and oversized files, named pipes and
 * devices, kept permissions, and several processes writing one file while a thread reads it.
 */
#include "lang/ProfileFile.h"

#include "tests/support/TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace horalux;

namespace {

QString Q(const std::string& path)
{
    return QString::fromStdString(path);
}

// Binary mode, so the bytes, line ends included, reach the file exactly as given.
void WriteBytes(const std::filesystem::path& path, const QByteArray& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.constData(), bytes.size());
}

// An unreadable or missing file gives an empty array.
QByteArray ReadBytes(const std::filesystem::path& path)
{
    QFile file(Q(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The encoder is built without the write-byte-order-mark flag, so the UTF-16LE mark is put in
// front by hand.
QByteArray Utf16(const QString& text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(encoder(text));
}

struct ReadCase {
    const char* name;
    QByteArray file;
    QByteArray section;
    QByteArray key;
    // std::nullopt means the look-up must find no entry at all, which differs from an empty value.
    std::optional<QString> expected;
};

// Each case is a whole file and one look-up in it.
const std::vector<ReadCase>& ReadCases()
{
    // Duplicates resolve to the first match. A later section of the same name in other case is not
    // merged, so B under [s] stays unseen. A line with no closing bracket is skipped and leaves
    // the current section open. Overlong lines do not swallow the next one. The surrogate row has
    // 2046 characters plus a pair, so a cut at 2047 would split it and drops the whole pair. The
    // NUL rows pass length 22 so the embedded NUL stays part of the data.
    static const std::vector<ReadCase> cases = {
        {"plain", "[FormMain]\nMyImgButtonSingle_Caption=Einmalige Aufgabe\n", "FormMain",
         "MyImgButtonSingle_Caption", "Einmalige Aufgabe"},
        {"section and key in other letter case", "[FORMMAIN]\nmyimgbuttonsingle_caption=Single\n", "FormMain",
         "MyImgButtonSingle_Caption", "Single"},
        {"blanks around the equals sign and the line", "  [ FormMain ]  \n\t Key  =  Wert mit Blanks \t\n",
         "FormMain", "Key", "Wert mit Blanks"},
        {"blanks inside a value stay", "[FormRemind]\nMyCheckBoxRepeat_Caption=Nochmals erinnern in          Minuten\n",
         "FormRemind", "MyCheckBoxRepeat_Caption", "Nochmals erinnern in          Minuten"},
        {"vertical bar is part of a value", "[FormMain]\nOpenDialogAudio_Filter=MP3-Dateien|*.mp3\n", "FormMain",
         "OpenDialogAudio_Filter", "MP3-Dateien|*.mp3"},
        {"double quotes removed", "[S]\nK=\"  quoted  \"\n", "S", "K", "  quoted  "},
        {"single quotes removed", "[S]\nK='quoted'\n", "S", "K", "quoted"},
        {"only one pair of quotes removed", "[S]\nK=\"\"twice\"\"\n", "S", "K", "\"twice\""},
        {"quotes that do not match stay", "[S]\nK=\"half'\n", "S", "K", "\"half'"},
        {"a lone quote stays", "[S]\nK=\"\n", "S", "K", "\""},
        {"empty value is an entry", "[S]\nK=\n", "S", "K", ""},
        {"first of two keys counts", "[S]\nK=first\nk=second\n", "S", "K", "first"},
        {"first of two sections counts", "[S]\nA=1\n[s]\nB=2\n", "S", "B", std::nullopt},
        {"entry before any section", "K=orphan\n[S]\n", "S", "K", std::nullopt},
        {"line without equals sign", "[S]\nno equals sign here\nK=v\n", "S", "no equals sign here", std::nullopt},
        {"line without equals sign leaves the next", "[S]\nno equals sign here\nK=v\n", "S", "K", "v"},
        {"section without closing bracket is skipped", "[S]\nA=1\n[Broken\nB=2\n", "S", "B", "2"},
        {"no section of the broken name", "[S]\n[Broken\nB=2\n", "Broken", "B", std::nullopt},
        {"comment line", "[S]\n;K=commented\n", "S", ";K", std::nullopt},
        {"CR LF line ends", "[S]\r\nK=v\r\nL=w\r\n", "S", "L", "w"},
        {"no line end at the end", "[S]\nK=last", "S", "K", "last"},
        {"value beyond 2047 characters is cut",
         "[S]\nK=" + QByteArray(3000, 'x') + "\nL=next\n", "S", "K", QString(2047, 'x')},
        {"a line beyond 2047 characters leaves the next line",
         "[S]\nK=" + QByteArray(5000, 'x') + "\nL=next\n", "S", "L", "next"},
        {"a long key", "[S]\n" + QByteArray(3000, 'k') + "=v\n", "S", QByteArray(3000, 'k'), "v"},
        {"cut never splits a surrogate pair", "[S]\nK=" + QByteArray(2046, 'x') + "\xF0\x9F\x98\x80" + "\n", "S", "K",
         QString(2046, 'x')},
        {"NUL ends the text of its line", QByteArray("[S]\nK=before\0after\nL=w\n", 22), "S", "K", "before"},
        {"NUL leaves the next line", QByteArray("[S]\nK=before\0after\nL=w\n", 22), "S", "L", "w"},
        {"UTF-8", "[S]\nK=Nächste Erinnerung\n", "S", "K", "Nächste Erinnerung"},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF[S]\nK=Größe\n", "S", "K", "Größe"},
        {"Windows-1252 where bytes are not UTF-8", "[S]\nK=Men\xFC \x80 \x84Zitat\x93\n", "S", "K",
         QString::fromUtf8("Menü € „Zitat“")},
        {"UTF-8 lines in a Windows-1252 file", "[S]\nA=Men\xFC\nB=Menü\n", "S", "B", "Menü"},
        {"UTF-16LE with byte-order mark", Utf16("[FormMain]\r\nKey=Überschrift\r\n"), "formmain", "KEY",
         "Überschrift"},
        {"UTF-16LE with an odd last byte", Utf16("[S]\nK=gerade\n") + "\x41", "S", "K", "gerade"},
        {"UTF-16LE cut in the middle of a line", Utf16("[S]\nK=v\nL=abc").chopped(3), "S", "K", "v"},
        {"UTF-16 bytes without byte-order mark are not UTF-16", QByteArray("[\0S\0]\0", 6), "S", "K", std::nullopt},
        {"empty file", "", "S", "K", std::nullopt},
        {"a file of one bracket", "[", "S", "K", std::nullopt},
        {"a file of one equals sign", "=", "", "", std::nullopt},
    };
    return cases;
}

}  // namespace

TEST(ProfileData, ReadsByTheProfileRules)
{
    // Every case is parsed on its own, so one case's data never reaches another.
    for (const ReadCase& c : ReadCases()) {
        const TProfileData data = TProfileData::Parse(c.file);
        const std::optional<QString> value = data.Value(QString::fromUtf8(c.section), QString::fromUtf8(c.key));
        // A wrong presence stops the test at that case, before its value could be read.
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.name;
        if (value) {
            EXPECT_EQ(value->toStdString(), c.expected->toStdString()) << c.name;
        }
    }
}

// Several megabytes, in one line or in many, read in full and without end.
TEST(ProfileData, ReadsFilesOfSeveralMegabytes)
{
    // 200,000 short lines, over 3 MB. The last key is looked up in lower case to prove that every
    // line was read.
    QByteArray many = "[S]\n";
    for (int i = 0; i < 200'000; ++i)
        many += "Key" + QByteArray::number(i) + "=Value " + QByteArray::number(i) + "\n";
    ASSERT_GT(many.size(), 3'000'000);
    EXPECT_EQ(TProfileData::Parse(many).ReadString("s", "key199999").toStdString(), "Value 199999");

    // One 8 MB line with no end: the value is cut to MaxValueLength rather than read in full.
    const QByteArray oneLine = "[S]\nK=" + QByteArray(8'000'000, 'v');
    EXPECT_EQ(TProfileData::Parse(oneLine).ReadString("S", "K").size(), TProfileData::MaxValueLength);

    // Six million '[' with no line end form one unclosed section line. The parse must end and
    // yield nothing.
    const QByteArray noLineEnds(6'000'000, '[');
    EXPECT_TRUE(TProfileData::Parse(noLineEnds).ReadString("[", "K").isEmpty());
}

TEST(ProfileData, AWriteChangesOnlyItsEntryAndKeepsTheRestByteForByte)
{
    // A comment line, CR LF line ends, blanks around an equals sign, and an empty line between
    // sections. Everything but the set entry must survive byte for byte.
    const QByteArray before = "; Horalux - Deutsch\r\n[FormMain]\r\nMyImgButtonSingle_Caption = Alt\r\n"
                              "Other=1\r\n\r\n[FormRemind]\r\nX=2\r\n";
    TProfileData data = TProfileData::Parse(before);
    // Found in any letter case, the entry keeps the file's spelling of section and key, but its
    // line is rewritten without the blanks.
    data.SetValue("FORMMAIN", "myimgbuttonsingle_caption", "Neu");
    // A new key in an existing section goes after that section's last entry, before the empty
    // line.
    data.SetValue("formmain", "Added_Caption", "<Text>");
    // A section the file lacks is added at the end, with the file's CR LF line ends.
    data.SetValue("FormNew", "Key", "Wert");
    const QByteArray expected = "; Horalux - Deutsch\r\n[FormMain]\r\nMyImgButtonSingle_Caption=Neu\r\n"
                                "Other=1\r\nAdded_Caption=<Text>\r\n\r\n[FormRemind]\r\nX=2\r\n"
                                "[FormNew]\r\nKey=Wert\r\n";
    EXPECT_EQ(data.Serialize().toStdString(), expected.toStdString());
    // The same contents read back give what was set.
    const TProfileData again = TProfileData::Parse(data.Serialize());
    EXPECT_EQ(again.ReadString("FormMain", "MyImgButtonSingle_Caption").toStdString(), "Neu");
    EXPECT_EQ(again.ReadString("FormNew", "Key").toStdString(), "Wert");
}

// What a reader would trim or unquote is written so that it reads back as given; a value is one
// line.
TEST(ProfileData, ValuesReadBackAsWritten)
{
    // Each value would be trimmed, unquoted or split by a naive reader, so the writer has to write
    // it in a form that reads back unchanged.
    const QString values[] = {"  blanks at both ends  ", "\"quoted\"", "'single'", "plain", "",
                              "a | b = c ; d [e]", "<>", QString::fromUtf8("Ünïcödé €")};
    for (const QString& value : values) {
        TProfileData data;
        data.SetValue("S", "K", value);
        EXPECT_EQ(TProfileData::Parse(data.Serialize()).ReadString("S", "K").toStdString(), value.toStdString());
    }
    TProfileData data;
    // A value is one line: here the CR LF inside it reads back as two blanks, and the key after it
    // is not swallowed.
    data.SetValue("S", "K", "line one\r\nline two");
    data.SetValue("S", "L", "after");
    const TProfileData back = TProfileData::Parse(data.Serialize());
    EXPECT_EQ(back.ReadString("S", "K").toStdString(), "line one  line two");
    EXPECT_EQ(back.ReadString("S", "L").toStdString(), "after");
}

TEST(ProfileData, AWriteKeepsTheFilesEncoding)
{
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;  // after setting S/New = "Größe €"
    };
    const Case cases[] = {
        {"UTF-8", "[S]\nA=ä\n", "[S]\nA=ä\nNew=Größe €\n"},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF[S]\nA=ä\n", "\xEF\xBB\xBF[S]\nA=ä\nNew=Größe €\n"},
        {"UTF-16LE", Utf16("[S]\r\nA=ä\r\n"), Utf16("[S]\r\nA=ä\r\nNew=Größe €\r\n")},
        {"Windows-1252", "[S]\nA=\xE4\n", "[S]\nA=\xE4\nNew=Gr\xF6\xDF" "e \x80\n"},
    };
    for (const Case& c : cases) {
        TProfileData data = TProfileData::Parse(c.before);
        data.SetValue("S", "New", QString::fromUtf8("Größe €"));
        // Compared as hex, so a differing byte shows up in the message.
        EXPECT_EQ(data.Serialize().toHex().toStdString(), c.after.toHex().toStdString()) << c.name;
    }
    // A text that Windows-1252 cannot hold goes in as a UTF-8 line, which the reader takes; so
    // does one whose Windows-1252 bytes the reader would take for UTF-8 ("Ã¤" is C3 A4, "ä").
    for (const char* text : {"日本", "Ã¤ und Ã¶"}) {
        // The existing Windows-1252 line must still read back as before, beside the UTF-8 line
        // added for the new value.
        TProfileData data = TProfileData::Parse("[S]\nA=\xE4\n");
        data.SetValue("S", "New", QString::fromUtf8(text));
        const TProfileData back = TProfileData::Parse(data.Serialize());
        EXPECT_EQ(back.ReadString("S", "New").toStdString(), text);
        EXPECT_EQ(back.ReadString("S", "A").toStdString(), "ä");
    }
}

// A file written without a change is the file read, whatever byte-order marks it holds: the
// file's own, and a second one that is part of its text.
TEST(ProfileData, AFileWrittenUnchangedKeepsEveryByte)
{
    const std::pair<const char*, QByteArray> cases[] = {
        {"UTF-8 mark before a Windows-1252 line", "\xEF\xBB\xBF[S]\nA=\xE4\n"},
        {"UTF-8 mark alone before a byte that is no UTF-8", "\xEF\xBB\xBF\xFB"},
        {"UTF-8 mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF[S]\nA=1\n"},
        {"UTF-16LE mark twice", Utf16(QString(QChar(0xFEFF)) + "[S]\nA=1\n")},
    };
    // Parsing and serializing with no change gives the same bytes, including a second mark that
    // belongs to the text.
    for (const auto& [name, bytes] : cases)
        EXPECT_EQ(TProfileData::Parse(bytes).Serialize().toHex().toStdString(), bytes.toHex().toStdString()) << name;
    // The file's mark stays when an entry is set in it.
    TProfileData data = TProfileData::Parse("\xEF\xBB\xBF[S]\nA=\xE4\n");
    // Setting an entry keeps the file's leading mark and its other bytes.
    data.SetValue("S", "B", "2");
    EXPECT_EQ(data.Serialize().toHex().toStdString(), QByteArray("\xEF\xBB\xBF[S]\nA=\xE4\nB=2\n").toHex().toStdString());
}

TEST(ProfileFile, CreatesAMissingFileAndSectionAndReadsAMissingFileAsEmpty)
{
    TempFolder folder;
    TProfileFile file(Q((folder / "deutsch.ini").string()));
    // Reading a missing file gives the fallback and creates nothing.
    EXPECT_TRUE(file.ReadString("FormMain", "K", "fallback") == "fallback");
    EXPECT_FALSE(QFileInfo::exists(file.FileName()));
    // The first write creates the file and the section, using LF line ends.
    ASSERT_TRUE(file.WriteString("FormMain", "MyImgButtonSingle_Caption", "<Einmalige Aufgabe>"));
    // WriteStrings puts several keys into one section in a single write.
    ASSERT_TRUE(file.WriteStrings("FormRemind", {{"A", "1"}, {"B", "2"}}));
    EXPECT_EQ(ReadBytes(folder / "deutsch.ini").toStdString(),
              "[FormMain]\nMyImgButtonSingle_Caption=<Einmalige Aufgabe>\n[FormRemind]\nA=1\nB=2\n");
    // A read through the same object sees the written file, in any letter case.
    EXPECT_EQ(file.ReadString("formremind", "b").toStdString(), "2");
}

TEST(ProfileFile, AFileOrFolderThatCannotBeWrittenIsSkipped)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "a folder");
    struct Case {
        const char* name;
        std::filesystem::path file;
    };
    // Each case must make the write return false and leave no regular file under the name.
    const Case cases[] = {
        {"missing folder", folder / "missing" / "deutsch.ini"},
        {"the name is a folder", folder / "a folder"},
        {"a file system nobody writes to", "/proc/horalux-language-test.ini"},
        {"empty name", ""},
    };
    for (const Case& c : cases) {
        TProfileFile file(Q(c.file.string()));
        EXPECT_FALSE(file.WriteString("S", "K", "v")) << c.name;
        EXPECT_FALSE(QFileInfo(file.FileName()).isFile()) << c.name;
    }
}

// File permissions bind every user but the superuser, who writes anything: those cases need an
// ordinary user.
TEST(ProfileFile, AReadOnlyFileOrFolderIsSkipped)
{
    // Permissions do not bind the superuser, so these cases would wrongly succeed when run as
    // root.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    TempFolder folder;
    const QByteArray contents = "[S]\nK=old\n";

    WriteBytes(folder / "readonly.ini", contents);
    // The file is read-only; the write must fail and leave its bytes unchanged.
    chmod((folder / "readonly.ini").c_str(), 0444);
    EXPECT_FALSE(TProfileFile(Q((folder / "readonly.ini").string())).WriteString("S", "K", "new"));
    EXPECT_EQ(ReadBytes(folder / "readonly.ini").toStdString(), contents.toStdString());

    std::filesystem::create_directory(folder / "locked");
    WriteBytes(folder / "locked" / "lang.ini", contents);
    // With the folder read-only, a write fails even into the existing file, whose own permissions
    // allow it. A new file cannot be created there either.
    chmod((folder / "locked").c_str(), 0555);
    EXPECT_FALSE(TProfileFile(Q((folder / "locked" / "lang.ini").string())).WriteString("S", "K", "new"));
    EXPECT_FALSE(TProfileFile(Q((folder / "locked" / "new.ini").string())).WriteString("S", "K", "new"));
    EXPECT_EQ(ReadBytes(folder / "locked" / "lang.ini").toStdString(), contents.toStdString());
    // Restores write access so the temporary folder can be removed afterwards.
    chmod((folder / "locked").c_str(), 0755);
}

TEST(ProfileFile, AWriteKeepsTheFilesPermissions)
{
    TempFolder folder;
    WriteBytes(folder / "lang.ini", "[S]\n");
    // A mode other than the usual default, so a write that replaced the file with default
    // permissions would show.
    chmod((folder / "lang.ini").c_str(), 0640);
    ASSERT_TRUE(TProfileFile(Q((folder / "lang.ini").string())).WriteString("S", "K", "v"));
    struct stat info {};
    ASSERT_EQ(stat((folder / "lang.ini").c_str(), &info), 0);
    // Only the permission bits are compared; the file type bits are masked off.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// Reminder windows in auto-create mode write into one file at the same moment, each its own
// keys, while others read it: no key is lost and no reader ever sees a part of the file.
TEST(ProfileFile, ConcurrentWritersLoseNoKeyAndReadersNeverSeeHalfAFile)
{
    TempFolder folder;
    const std::filesystem::path path = folder / "deutsch.ini";
    // A large file, so that writing it takes long enough for the others to run into it.
    QByteArray start = "[FormRemind]\n";
    // 3000 padding lines make the file large enough that writing it takes measurable time, so the
    // writers and the reader overlap.
    for (int i = 0; i < 3000; ++i)
        start += "Padding" + QByteArray::number(i) + "_Caption=<" + QByteArray(40, 'p') + ">\n";
    // The [End] section comes last, so a reader that saw only part of the file would miss it.
    start += "[End]\nLast=1\n";
    WriteBytes(path, start);

    // Four processes writing 40 keys each, so the final file must hold 160 new entries.
    constexpr int Writers = 4;
    constexpr int KeysEach = 40;
    // The writers are started before the reader thread (a process forked beside a running thread
    // may inherit a held lock) and wait at the pipe until it closes, so that they start together.
    int startSignal[2];
    // A start barrier: each child blocks in read until every write end is closed, then read
    // returns 0 and they all start together.
    ASSERT_EQ(pipe(startSignal), 0);
    std::vector<pid_t> children;
    for (int writer = 0; writer < Writers; ++writer) {
        const pid_t child = fork();
        if (child == 0) {
            // The child closes its own copy of the write end; otherwise its read would never see
            // the end of the pipe.
            close(startSignal[1]);
            char byte;
            while (read(startSignal[0], &byte, 1) > 0) {
            }
            TProfileFile file(Q(path.string()));
            bool ok = true;
            // The write runs before the && so that a failed write does not skip the later keys.
            for (int key = 0; key < KeysEach; ++key)
                ok = file.WriteString("FormRemind", QString("W%1_K%2_Caption").arg(writer).arg(key),
                                      QString("<%1/%2>").arg(writer).arg(key)) && ok;
            // _exit leaves out the test framework's exit handling, so the child ends without
            // running the parent's cleanup.
            _exit(ok ? 0 : 1);
        }
        ASSERT_GT(child, 0);
        children.push_back(child);
    }
    // The parent closes the read end it does not need, keeping only the write end that releases
    // the writers.
    close(startSignal[0]);

    std::atomic<bool> writing{true};
    std::atomic<int> reads{0};
    std::atomic<int> halfFiles{0};
    // Reads the file over and over while the writers run. A read that lacks the last padding key
    // or the end entry counts as part of a file.
    std::thread reader([&] {
        const TProfileFile file(Q(path.string()));
        while (writing) {
            const TProfileData data = file.Read();
            ++reads;
            if (data.ReadString("End", "Last") != "1" || data.ReadString("FormRemind", "Padding2999_Caption").isEmpty())
                ++halfFiles;
        }
    });
    // Closing the last write end releases all the waiting writers at once.
    close(startSignal[1]);

    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // Each writer must exit normally with 0, meaning every one of its writes reported success.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The reader stops only after every writer has ended.
    writing = false;
    reader.join();

    const TProfileData data = TProfileFile(Q(path.string())).Read();
    int found = 0;
    for (int writer = 0; writer < Writers; ++writer)
        for (int key = 0; key < KeysEach; ++key)
            found += data.ReadString("FormRemind", QString("W%1_K%2_Caption").arg(writer).arg(key)) ==
                     QString("<%1/%2>").arg(writer).arg(key);
    // Every key of every writer must be present with its own value.
    EXPECT_EQ(found, Writers * KeysEach);
    EXPECT_EQ(data.ReadString("End", "Last").toStdString(), "1");
    // At least one read has to happen, or the check for part of a file would prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(halfFiles.load(), 0);
    // No temporary file is left beside it.
    int files = 0;
    // Counts every entry in the folder; only the language file itself may remain.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

namespace {

// Runs `work` on a thread of its own and says whether it ended within a few seconds. A read that
// waits at a named pipe is let go by a writer that opens and closes the pipe, so a failing test
// ends too.
template <typename Work>
bool EndsInTime(const std::filesystem::path& pipe, Work work)
{
    // Run on its own thread, so a call blocked at the pipe does not block the test.
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return true;
    // The future's destructor would wait for the work, so the loop keeps opening and closing the
    // pipe's write end until the blocked call returns. Only then does the function report the
    // failure.
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0)
            ::close(writer);
    return false;
}

}  // namespace

// What lies under a language file's name may be no file at all: a named pipe would hold the
// reader in its open until a writer comes, a device would be read without end. Neither is read
// nor written, and a regular file beyond the limit is not read either.
TEST(ProfileFile, ReadsAndWritesOnlyRegularFilesOfASaneSize)
{
    TempFolder folder;
    const std::filesystem::path pipe = folder / "pipe.ini";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    TProfileFile pipeFile(Q(pipe.string()));
    // A read of a named pipe gives empty data rather than waiting for a writer.
    EXPECT_TRUE(EndsInTime(pipe, [&] { EXPECT_TRUE(pipeFile.Read().IsEmpty()); })) << "a read of a named pipe waits";
    EXPECT_TRUE(EndsInTime(pipe, [&] { EXPECT_FALSE(pipeFile.WriteString("FormRemind", "K", "<v>")); }))
        << "a write into a named pipe waits";
    // The pipe is still a pipe, so the failed write did not replace it with a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));

    // A link to a device that reads without end; it must be neither read nor written.
    std::filesystem::create_symlink("/dev/zero", folder / "zero.ini");
    TProfileFile zero(Q((folder / "zero.ini").string()));
    EXPECT_TRUE(zero.Read().IsEmpty());
    EXPECT_FALSE(zero.WriteString("FormRemind", "K", "<v>"));

    const QByteArray entry = "[FormMain]\nK=v\n";
    const QByteArray padding = "; " + QByteArray(200, 'x') + "\n";
    // Padding comment lines are added while they fit. The remainder is filled with ';', so the
    // file is exactly MaxFileSize bytes.
    QByteArray atLimit = entry;
    while (atLimit.size() + padding.size() <= TProfileFile::MaxFileSize)
        atLimit += padding;
    atLimit += QByteArray(TProfileFile::MaxFileSize - atLimit.size(), ';');
    WriteBytes(folder / "limit.ini", atLimit);
    // A file exactly at the limit is still read.
    EXPECT_EQ(TProfileFile(Q((folder / "limit.ini").string())).ReadString("FormMain", "K").toStdString(), "v");
    // One byte over the limit: the file is neither read nor written, and its size is unchanged.
    WriteBytes(folder / "large.ini", atLimit + ";");
    TProfileFile large(Q((folder / "large.ini").string()));
    EXPECT_TRUE(large.Read().IsEmpty());
    EXPECT_FALSE(large.WriteString("FormMain", "L", "w"));
    EXPECT_EQ(ReadBytes(folder / "large.ini").size(), TProfileFile::MaxFileSize + 1);
}
