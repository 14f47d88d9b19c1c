// Runs the real horalux-store program on a store file in a temporary folder. Every run gets HOME
// and XDG_CONFIG_HOME inside that folder, so not even a mistake can reach the user's own store.

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

std::string FileContent(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// Every byte as \xHH, as a backup may write text.
std::string ToEscaped(const std::string& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += {'\\', 'x', digits[byte >> 4], digits[byte & 0x0f]};
    }
    return out;
}

const std::string Tasks = "\\Software\\Brenvik\\Horalux\\Tasks";
const std::string Arzt = Tasks + "\\Arzt";

class StoreToolTest : public ::testing::Test {
protected:
    StoreToolTest() : db((folder / "registry.db").string()) {}

    std::vector<std::string> Environment(bool withXdg = true) const
    {
        std::vector<std::string> env = {"HOME=" + (folder / "home").string(), "PATH=/usr/bin:/bin", "LC_ALL=C"};
        if (withXdg)
            env.push_back("XDG_CONFIG_HOME=" + (folder / "config").string());
        return env;
    }

    // How a run differs from a plain one.
    struct How {
        std::string input;                    // standard input
        bool pipe = false;                    // standard input is a pipe the test writes to instead
        bool asNobody = false;                // as user and group nobody, when the test runs as root
        rlim_t memory = RLIM_INFINITY;        // the most address space the program may take
        std::string program = HORALUX_STORE_EXE;
    };
    struct Started {
        pid_t pid = -1;
        int input = -1;  // the pipe to its standard input, with How::pipe
    };

    // The program with exactly these arguments.
    Started Start(const std::vector<std::string>& args, const std::vector<std::string>& env, const How& how)
    {
        const auto in = folder / "stdin", out = folder / "stdout", err = folder / "stderr";
        WriteFile(in, how.input);
        std::vector<std::string> argStrings = {how.program};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv, envp;
        for (auto& a : argStrings)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStrings = env;
        for (auto& e : envStrings)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        int pipeFds[2] = {-1, -1};
        if (how.pipe && pipe2(pipeFds, O_CLOEXEC) != 0)
            return {};

        const pid_t pid = fork();
        if (pid == 0) {
            const int inFd = how.pipe ? pipeFds[0] : open(in.c_str(), O_RDONLY);
            const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (inFd < 0 || outFd < 0 || errFd < 0 || dup2(inFd, 0) < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0)
                _exit(126);
            const rlimit memory{how.memory, how.memory};
            if (setrlimit(RLIMIT_AS, &memory) != 0)
                _exit(126);
            if (how.asNobody && geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (how.pipe)
            close(pipeFds[0]);
        return {pid, pipeFds[1]};
    }

    Result Finish(const Started& started)
    {
        if (started.input >= 0)
            close(started.input);
        Result result;
        int status = 0;
        if (started.pid > 0 && waitpid(started.pid, &status, 0) == started.pid && WIFEXITED(status))
            result.code = WEXITSTATUS(status);
        result.out = FileContent(folder / "stdout");
        result.err = FileContent(folder / "stderr");
        return result;
    }

    Result Run(const std::vector<std::string>& args, const std::vector<std::string>& env, const How& how)
    {
        return Finish(Start(args, env, how));
    }
    Result Run(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& input = {})
    {
        return Run(args, env, How{input});
    }

    // The program on the test's store file.
    Result Store(std::vector<std::string> args, How how)
    {
        args.insert(args.begin(), {"--db", db});
        return Run(args, Environment(), how);
    }
    // The program on the test's store file.
    Result Store(std::vector<std::string> args, const std::string& input = {})
    {
        args.insert(args.begin(), {"--db", db});
        return Run(args, Environment(), input);
    }

    std::string Query(const std::string& key)
    {
        const Result r = Store({"query", key});
        EXPECT_EQ(r.code, 0) << key << ": " << r.err;
        return r.out;
    }

    // Everything in the store, as a backup shows it.
    std::string Snapshot()
    {
        const Result r = Store({"export", "\\Software", "-"});
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    }

    void Add(const std::string& key, const std::string& name, const std::string& type, const std::string& data)
    {
        const Result r = Store({"add", key, name, type, data});
        ASSERT_EQ(r.code, 0) << name << ": " << r.err;
        EXPECT_EQ(r.out + r.err, "");
    }

    static void ExpectOneLineMessage(const Result& r)
    {
        EXPECT_EQ(r.err.rfind("horalux-store: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.back(), '\n');
        EXPECT_EQ(r.out, "");
    }

    TempFolder folder;
    std::string db;
};

}  // namespace

TEST_F(StoreToolTest, EveryKindIsShownAndSurvivesExportDeleteImport)
{
    Add(Arzt, "Text", "string", "Rezept abholen\nbei Dr. \"Kranich\"\t– ß");
    Add(Arzt, "Type", "int", "-1440");
    Add(Arzt, "Fetch", "bool", "true");
    Add(Arzt, "Visual", "bool", "0");
    Add(Arzt, "NextExec", "datetime", "2026-12-14T12:00:00.250");
    Add(Arzt, "SingleDate", "datetime", "46369.5");
    Add(Arzt, "LastExec", "datetime", "0");
    Add(Arzt, "Data", "binary", "00FF10");
    Add(Arzt + "\\Notizen", "Text", "string", "C:\\Ton\\ding.wav");
    Add(Tasks + "\\Leer", "Weg", "int", "1");
    ASSERT_EQ(Store({"delete", Tasks + "\\Leer", "Weg"}).code, 0);  // leaves a key without values

    const std::string arzt = Query("\\software\\brenvik\\horalux\\tasks\\ARZT");
    EXPECT_EQ(arzt,
              "Data\tbinary\t00ff10\n"
              "Fetch\tint\t1\n"
              "LastExec\tdatetime\t0\n"
              "NextExec\tdatetime\t2026-12-14 12:00:00.250\n"
              "SingleDate\tdatetime\t2026-12-13 12:00:00.000\n"
              "Text\tstring\tRezept abholen\\nbei Dr. \"Kranich\"\\t– ß\n"
              "Type\tint\t-1440\n"
              "Visual\tint\t0\n"
              "\\Software\\Brenvik\\Horalux\\Tasks\\Arzt\\Notizen\n");
    const std::string tasks = Query(Tasks);
    EXPECT_EQ(tasks, Arzt + "\n" + Tasks + "\\Leer\n");
    const std::string notes = Query(Arzt + "\\Notizen");
    EXPECT_EQ(notes, "Text\tstring\tC:\\\\Ton\\\\ding.wav\n");
    EXPECT_EQ(Query(Tasks + "\\Leer"), "");

    const std::string backup = (folder / "tasks.hlxbak").string();
    ASSERT_EQ(Store({"export", Tasks, backup}).code, 0);
    const Result toStdout = Store({"export", Tasks, "-"});
    EXPECT_EQ(toStdout.code, 0);
    EXPECT_EQ(toStdout.out, FileContent(backup));

    ASSERT_EQ(Store({"delete", Tasks}).code, 0);
    EXPECT_EQ(Store({"query", Arzt}).code, 1);
    EXPECT_EQ(Store({"query", Tasks}).code, 1);

    const Result imported = Store({"import", backup});
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(Query(Arzt), arzt);
    EXPECT_EQ(Query(Tasks), tasks);
    EXPECT_EQ(Query(Arzt + "\\Notizen"), notes);
    EXPECT_EQ(Query(Tasks + "\\Leer"), "");
    EXPECT_EQ(Store({"export", Tasks, "-"}).out, toStdout.out);

    // The same backup through standard input, into an empty store.
    std::filesystem::remove(folder / "registry.db");
    ASSERT_EQ(Store({"import", "-"}, toStdout.out).code, 0);
    EXPECT_EQ(Query(Arzt), arzt);
}

TEST_F(StoreToolTest, BadInputIsExit2AndChangesNothing)
{
    Add(Arzt, "Text", "string", "Rezept");
    Add(Arzt, "Type", "int", "1");
    const std::string before = Snapshot();

    const std::string malformed = (folder / "malformed.hlxbak").string();
    WriteFile(malformed, "Horalux store backup 1\n"
                         "[" + Arzt + "]\n"
                         "\"Text\"=\"überschrieben\"\n"
                         "[" + Tasks + "\\Neu]\n"
                         "\"Type\"=int:eins\n");
    const std::string foreign = (folder / "foreign.reg").string();
    WriteFile(foreign, "REGEDIT4\n[" + Arzt + "]\n\"Text\"=\"x\"\n");

    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frage", Arzt},
        {"query"},
        {"query", Arzt, "Text"},
        {"query", "\\Software\\\\Brenvik"},
        {"add", Arzt, "Text", "string"},
        {"add", Arzt, "Text", "string", "a", "b"},
        {"add", Arzt, "Text", "text", "Rezept"},
        {"add", Arzt, "Type", "int", "12x"},
        {"add", Arzt, "Type", "int", "2147483648"},
        {"add", Arzt, "Type", "int", ""},
        {"add", Arzt, "Fetch", "bool", "yes"},
        {"add", Arzt, "NextExec", "datetime", "2026-13-01T00:00:00"},
        {"add", Arzt, "NextExec", "datetime", "14.12.2026"},
        {"add", Arzt, "NextExec", "datetime", "nan"},
        {"add", Arzt, "Data", "binary", "abc"},
        {"add", Arzt, "Data", "binary", "zz"},
        {"add", "\\", "Text", "string", "x"},
        {"add", Tasks + "\\\\Neu", "Text", "string", "x"},
        {"delete"},
        {"delete", Arzt, "Text", "Type"},
        {"export", Tasks},
        {"import"},
        {"import", malformed},
        {"import", foreign},
        {"import", (folder / "missing.hlxbak").string()},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args)
            shown += a + ' ';
        SCOPED_TRACE(shown);
        const Result r = Store(args);
        EXPECT_EQ(r.code, 2);
        ExpectOneLineMessage(r);
        EXPECT_EQ(Snapshot(), before);
    }

    // A broken --db option never gets as far as a store.
    const Result noFile = Run({"--db"}, Environment());
    EXPECT_EQ(noFile.code, 2);
    ExpectOneLineMessage(noFile);
    EXPECT_EQ(Snapshot(), before);
}

// The reminder is handed a task's title inside double quotes on its command line: a title it
// cannot carry exactly would make a firing task's reminder show, and delete, another task. Such
// titles never enter the store through the tool; the same characters elsewhere are no title.
TEST_F(StoreToolTest, TaskTitlesTheReminderCannotCarryAreBadInput)
{
    Add(Tasks + "\\a", "Type", "int", "0");
    const std::string before = Snapshot();

    const std::string quoteTitle = Tasks + "\\a\"b";
    for (const std::string& key : std::vector<std::string>{quoteTitle, Tasks + "\\Caf\xff", Tasks + "\\Tab\there", Tasks + "\\C1\xc2\x85",
                                   quoteTitle + "\\Unter", "\\software\\BRENVIK\\horalux\\TASKS\\a\"b",
                                   "\\\\Software\\Brenvik\\Horalux\\Tasks\\\\a\"b"}) {
        SCOPED_TRACE(key);
        const Result r = Store({"add", key, "Type", "int", "1"});
        EXPECT_EQ(r.code, 2);
        ExpectOneLineMessage(r);
        EXPECT_EQ(Snapshot(), before);
    }
    // In a backup, written as it is or quoted with escapes, the whole import is refused.
    for (const std::string& section : std::vector<std::string>{"[" + quoteTitle + "]", "[\"\\\\Software\\\\Brenvik\\\\Horalux\\\\Tasks\\\\Caf\\xff\"]"}) {
        SCOPED_TRACE(section);
        const Result r = Store({"import", "-"}, "Horalux store backup 1\n[" + Tasks + "\\Neu]\n\"Type\"=int:1\n" +
                                                    section + "\n\"Type\"=int:0\n");
        EXPECT_EQ(r.code, 2);
        ExpectOneLineMessage(r);
        EXPECT_EQ(Snapshot(), before);
    }

    for (const std::string& key : std::vector<std::string>{"\\Software\\Brenvik\\Horalux\\Andere\\a\"b", Tasks + "\\a\\K\"\xff",
                                   Tasks + "\\Caf\xc3\xa9 \xe2\x82\xac"}) {
        SCOPED_TRACE(key);
        const Result r = Store({"add", key, "Type", "int", "1"});
        EXPECT_EQ(r.code, 0) << r.err;
    }
}

TEST_F(StoreToolTest, MissingKeysAndValuesAreExit1)
{
    // No store file yet: neither reading nor deleting may create one.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"query", Arzt}, {"export", Arzt, "-"}, {"delete", Arzt}, {"delete", Arzt, "Text"}}) {
        const Result r = Store(args);
        EXPECT_EQ(r.code, 1) << args[0];
        ExpectOneLineMessage(r);
    }
    EXPECT_FALSE(std::filesystem::exists(db));

    Add(Arzt, "Text", "string", "Rezept");
    const std::string backup = (folder / "none.hlxbak").string();
    EXPECT_EQ(Store({"export", Tasks + "\\Zahnarzt", backup}).code, 1);
    EXPECT_FALSE(std::filesystem::exists(backup));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"query", Tasks + "\\Zahnarzt"}, {"delete", Tasks + "\\Zahnarzt"},
          {"delete", Tasks + "\\Zahnarzt", "Text"}, {"delete", Arzt, "Fehlt"}, {"delete", Arzt + "\\Text"}}) {
        const Result r = Store(args);
        EXPECT_EQ(r.code, 1) << args[0] << ' ' << args.back();
        ExpectOneLineMessage(r);
    }
    EXPECT_EQ(Query(Arzt), "Text\tstring\tRezept\n");

    // What --help says of it.
    EXPECT_NE(Run({"--help"}, Environment()).out.find("1 key or value not found"), std::string::npos);
}

TEST_F(StoreToolTest, DeleteRemovesAValueOrAWholeSubtree)
{
    Add(Arzt, "Text", "string", "Rezept");
    Add(Arzt, "Type", "int", "1");
    Add(Arzt + "\\Notizen", "Text", "string", "x");
    Add(Tasks + "\\Bank", "Type", "int", "2");
    Add(Tasks + "Alt", "Type", "int", "3");  // shares the start of the path, not below it

    ASSERT_EQ(Store({"delete", Arzt, "TEXT"}).code, 0);
    EXPECT_EQ(Query(Arzt), "Type\tint\t1\n" + Arzt + "\\Notizen\n");

    ASSERT_EQ(Store({"delete", "\\software\\brenvik\\horalux\\tasks\\arzt"}).code, 0);
    EXPECT_EQ(Store({"query", Arzt}).code, 1);
    EXPECT_EQ(Store({"query", Arzt + "\\Notizen"}).code, 1);
    EXPECT_EQ(Query(Tasks), Tasks + "\\Bank\n");
    EXPECT_EQ(Query(Tasks + "Alt"), "Type\tint\t3\n");
}

TEST_F(StoreToolTest, StoreErrorsAreExit3)
{
    const auto notes = folder / "notes.txt";
    const std::string content = "Einkaufsliste: Milch, Brot\n";
    WriteFile(notes, content);
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--db", notes.string(), "query", Arzt},
             {"--db", notes.string(), "add", Arzt, "Text", "string", "x"},
             {"--db", notes.string(), "delete", Arzt},
             {"--db", folder.path().string(), "query", Arzt},
         }) {
        const Result r = Run(args, Environment());
        EXPECT_EQ(r.code, 3) << args[1] << ' ' << args[2];
        ExpectOneLineMessage(r);
    }
    EXPECT_EQ(FileContent(notes), content);

    const Result help = Run({"--help"}, Environment());
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.err, "");
    for (const char* word : {"query", "add", "delete", "export", "import", "--db", "3 store error"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

TEST_F(StoreToolTest, WithoutDbTheUsersStoreIsUsed)
{
    const Result withXdg = Run({"add", Arzt, "Text", "string", "aus XDG"}, Environment(true));
    ASSERT_EQ(withXdg.code, 0) << withXdg.err;
    const auto xdgFile = folder / "config" / "Brenvik" / "Horalux" / "registry.db";
    ASSERT_TRUE(std::filesystem::exists(xdgFile));
    EXPECT_EQ(Run({"--db", xdgFile.string(), "query", Arzt}, Environment()).out, "Text\tstring\taus XDG\n");

    const Result withHome = Run({"add", Arzt, "Text", "string", "aus HOME"}, Environment(false));
    ASSERT_EQ(withHome.code, 0) << withHome.err;
    const auto homeFile = folder / "home" / ".config" / "Brenvik" / "Horalux" / "registry.db";
    ASSERT_TRUE(std::filesystem::exists(homeFile));
    EXPECT_EQ(Run({"--db", homeFile.string(), "query", Arzt}, Environment()).out, "Text\tstring\taus HOME\n");
    EXPECT_EQ(Run({"query", Arzt}, Environment(true)).out, "Text\tstring\taus XDG\n");
}

namespace {

// A connection of the test's own to the store: while one is open, SQLite keeps the -wal and -shm
// files beside the database, and a write of another process stays in the -wal file.
class OpenStore {
public:
    explicit OpenStore(const std::string& file)
    {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file;
        Text("SELECT count(*) FROM keys");
    }
    ~OpenStore() { sqlite3_close(db_); }
    OpenStore(const OpenStore&) = delete;
    OpenStore& operator=(const OpenStore&) = delete;

    // The first column of the first row.
    std::string Text(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        std::string text;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        return text;
    }

private:
    sqlite3* db_ = nullptr;
};

std::uintmax_t SizeOf(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : size;
}

}  // namespace

TEST_F(StoreToolTest, ExportWillNotWriteOverTheStoreOrItsFiles)
{
    Add(Arzt, "Text", "string", "Rezept");
    Add(Tasks + "\\Bank", "Type", "int", "2");
    const std::string before = Snapshot();
    // While the store is open elsewhere, as when the programs run, it has its -wal and -shm.
    OpenStore open(db);
    ASSERT_TRUE(std::filesystem::exists(db + "-wal"));
    ASSERT_TRUE(std::filesystem::exists(db + "-shm"));
    std::filesystem::create_hard_link(db, folder / "hard.db");
    std::filesystem::create_symlink(db, folder / "link.db");
    std::filesystem::create_symlink(db + "-wal", folder / "link.db-wal");
    const std::string content = FileContent(db);

    for (const std::string& target :
         {db, db + "-wal", db + "-shm", (folder / "hard.db").string(), (folder / "link.db").string(),
          (folder / "link.db-wal").string(),
          (folder / "." / ".." / folder.path().filename() / "registry.db").string()}) {
        SCOPED_TRACE(target);
        const Result r = Store({"export", Tasks, target});
        EXPECT_EQ(r.code, 2);
        ExpectOneLineMessage(r);
        EXPECT_EQ(open.Text("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(Snapshot(), before);
    }
    EXPECT_EQ(FileContent(db), content);
    // Nor through a store named by a link: its -wal and -shm lie beside the file it leads to.
    std::filesystem::create_symlink(db, folder / "store.db");
    const Result throughLink =
        Run({"--db", (folder / "store.db").string(), "export", Tasks, db + "-wal"}, Environment());
    EXPECT_EQ(throughLink.code, 2);
    EXPECT_EQ(open.Text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Snapshot(), before);

    // Any other file is written over, whatever it held.
    const auto other = folder / "tasks.hlxbak";
    WriteFile(other, std::string(100'000, 'x'));
    ASSERT_EQ(Store({"export", Tasks, other.string()}).code, 0);
    EXPECT_EQ(FileContent(other), Store({"export", Tasks, "-"}).out);
    // A device takes it as it comes.
    EXPECT_EQ(Store({"export", Tasks, "/dev/null"}).code, 0);
}

TEST_F(StoreToolTest, KeysAndValuesBeyondTheStoresLimitsAreBadInput)
{
    Add(Arzt, "Text", "string", "Rezept");
    const std::string before = Snapshot();
    const auto deep = [](std::size_t names) {
        std::string path;
        for (std::size_t i = 0; i < names; ++i)
            path += "\\k";
        return path;
    };
    const std::string longName = Tasks + "\\" + std::string(256, 'n');

    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"add", longName, "Text", "string", "x"},
             {"add", deep(513), "Text", "string", "x"},
             {"add", Arzt, std::string(16'384, 'v'), "string", "x"},
             {"query", deep(513)},
             {"delete", longName},
             {"export", deep(513), "-"},
         }) {
        SCOPED_TRACE(args[0]);
        const Result r = Store(args);
        EXPECT_EQ(r.code, 2);
        ExpectOneLineMessage(r);
        EXPECT_LT(r.err.size(), 300u);
        EXPECT_EQ(Snapshot(), before);
    }

    // In a backup, the first line beyond them stops the whole import.
    const std::string head = "Horalux store backup 1\n[" + Tasks + "\\Neu]\n\"Text\"=\"davor\"\n";
    const struct {
        const char* what;
        std::string rest;
        const char* line;
    } backups[] = {
        {"a long key name", "[" + longName + "]\n", "line 4:"},
        {"a deep key", "[" + deep(513) + "]\n", "line 4:"},
        {"a long value name", "\"" + std::string(16'384, 'v') + "\"=int:1\n", "line 4:"},
        {"a long string", "\"Text\"=\"" + std::string((1 << 20) + 1, 's') + "\"\n", "line 4:"},
        {"long binary data", "\"Data\"=hex:" + std::string(2 * ((1 << 20) + 1), 'a') + "\n", "line 4:"},
    };
    for (const auto& b : backups) {
        SCOPED_TRACE(b.what);
        const Result r = Store({"import", "-"}, head + b.rest);
        EXPECT_EQ(r.code, 2);
        ExpectOneLineMessage(r);
        EXPECT_NE(r.err.find(b.line), std::string::npos) << r.err;
        EXPECT_EQ(Snapshot(), before);
    }

    // Right at the limits everything is taken, also a value all of whose bytes are escaped.
    const std::string controls(1 << 20, '\x01');
    const std::string key = Tasks + "\\" + std::string(255, 'n');
    const std::string atLimits = "Horalux store backup 1\n"
                                 "[" + key + "]\n"
                                 "\"" + std::string(16'383, 'v') + "\"=\"" + ToEscaped(controls) + "\"\n"
                                 "\"Data\"=hex:" + std::string(2 << 20, 'a') + "\n"
                                 "[" + deep(512) + "]\n";
    const Result imported = Store({"import", "-"}, atLimits);
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(Query(key), "Data\tbinary\t" + std::string(2 << 20, 'a') + "\n" + std::string(16'383, 'v') +
                              "\tstring\t" + ToEscaped(controls) + "\n");
    EXPECT_EQ(Query(deep(512)), "");

    // --help says where the limits lie.
    const std::string help = Run({"--help"}, Environment()).out;
    for (const char* limit : {"255 characters", "512 names", "16,383 characters", "1,048,576 bytes"})
        EXPECT_NE(help.find(limit), std::string::npos) << limit;
}

TEST_F(StoreToolTest, ImportTellsAFileThatIsNoBackupWithoutReadingItAll)
{
    // Nor does it make a store for it.
    EXPECT_EQ(Store({"import", "/dev/zero"}).code, 2);
    EXPECT_FALSE(std::filesystem::exists(db));

    Add(Arzt, "Text", "string", "Rezept");
    const std::string before = Snapshot();
    // Far more than the program may take: reading it all in would fail for want of memory.
    constexpr std::uintmax_t Huge = 4ull << 30;
    How limited;
#ifndef __SANITIZE_ADDRESS__
    limited.memory = 1ull << 30;
#endif  // the address sanitizer reserves terabytes of address space for itself: no limit fits it

    const auto noHeader = folder / "zeros.hlxbak";
    WriteFile(noHeader, "");
    std::filesystem::resize_file(noHeader, Huge);  // sparse: it takes no room on the disk
    const auto endlessLine = folder / "endless.hlxbak";
    WriteFile(endlessLine, "Horalux store backup 1\n[" + Arzt + "]\n\"Text\"=\"");
    std::filesystem::resize_file(endlessLine, Huge);

    for (const auto& [file, line] : {std::pair{std::string("/dev/zero"), "line 1:"},
                                     std::pair{noHeader.string(), "line 1:"},
                                     std::pair{endlessLine.string(), "line 3:"}}) {
        SCOPED_TRACE(file);
        const Result r = Store({"import", file}, limited);
        EXPECT_EQ(r.code, 2);
        ExpectOneLineMessage(r);
        EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(StoreToolTest, AnImportKilledHalfwayLeavesTheStoreAsItWas)
{
    Add(Arzt, "Text", "string", "Rezept");
    const std::string before = Snapshot();

    // Enough keys that the program must put some of them into the -wal file before the end.
    constexpr int Keys = 40'000;
    const std::string note(200, 'n');
    std::string first = "Horalux store backup 1\n[" + Arzt + "]\n\"Text\"=\"aus der Sicherung\"\n";
    std::string second;
    for (int i = 0; i < Keys; ++i) {
        std::string& half = i < Keys / 2 ? first : second;
        half += "[" + Tasks + "\\Import\\Aufgabe " + std::to_string(i) + "]\n\"Type\"=int:" + std::to_string(i) +
                "\n\"Text\"=\"" + note + "\"\n";
    }

    // The first half through a pipe; the program is then writing, waiting for the rest.
    const auto ignored = signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args = {"--db", db, "import", "-"};
    How piped;
    piped.pipe = true;
    const Started import = Start(args, Environment(), piped);
    ASSERT_GT(import.pid, 0);
    std::string_view rest = first;
    while (!rest.empty()) {
        const ssize_t written = write(import.input, rest.data(), rest.size());
        ASSERT_GT(written, 0) << "the program stopped reading";
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (SizeOf(db + "-wal") < (4u << 20) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(SizeOf(db + "-wal"), 4u << 20) << "nothing was written while the backup was still coming";
    kill(import.pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(import.pid, &status, 0), import.pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    close(import.input);
    signal(SIGPIPE, ignored);

    {
        OpenStore open(db);
        EXPECT_EQ(open.Text("PRAGMA integrity_check"), "ok");
    }
    EXPECT_EQ(Store({"query", Tasks + "\\Import"}).code, 1);
    EXPECT_EQ(Snapshot(), before);

    // The whole backup lands whole.
    const Result whole = Store({"import", "-"}, first + second);
    ASSERT_EQ(whole.code, 0) << whole.err;
    const std::string imported = Query(Tasks + "\\Import");
    EXPECT_EQ(std::count(imported.begin(), imported.end(), '\n'), Keys);
    EXPECT_EQ(Query(Tasks + "\\Import\\Aufgabe 39999"), "Text\tstring\t" + note + "\nType\tint\t39999\n");
    EXPECT_EQ(Query(Arzt), "Text\tstring\taus der Sicherung\n");
}

TEST_F(StoreToolTest, ReadingNeedsNoWriteAccess)
{
    Add(Arzt, "Text", "string", "Rezept");
    Add(Tasks + "\\Bank", "Type", "int", "2");
    // Root may write whatever the modes say, so as root the program runs as nobody; the file,
    // its folder and the program are then all that nobody may read but not write.
    const auto program = folder / "horalux-store";
    std::filesystem::copy_file(HORALUX_STORE_EXE, program);
    How reader;
    reader.asNobody = true;
    reader.program = program.string();
    const auto readOnly = [&] {
        std::filesystem::permissions(db, std::filesystem::perms(0444));
        std::filesystem::permissions(folder.path(), std::filesystem::perms(0555));
    };
    const auto writable = [&] {
        std::filesystem::permissions(folder.path(), std::filesystem::perms(0700));
        std::filesystem::permissions(db, std::filesystem::perms(0644));
    };
    const auto files = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::string content = FileContent(db);

    // Nothing has the store open: there is no -wal file, and none can be made.
    ASSERT_FALSE(std::filesystem::exists(db + "-wal"));
    readOnly();
    const auto filesBefore = files();
    Result r = Store({"query", Arzt}, reader);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Text\tstring\tRezept\n");
    const Result exported = Store({"export", Tasks, "-"}, reader);
    EXPECT_EQ(exported.code, 0) << exported.err;
    r = Store({"add", Arzt, "Text", "string", "anders"}, reader);
    EXPECT_EQ(r.code, 3);
    ExpectOneLineMessage(r);
    EXPECT_EQ(files(), filesBefore);
    EXPECT_EQ(FileContent(db), content);
    writable();
    EXPECT_EQ(exported.out, Store({"export", Tasks, "-"}).out);

    // The programs have the store open, and the latest write is still in the -wal file only.
    {
        OpenStore open(db);
        Add(Arzt, "Text", "string", "neuer");
        ASSERT_GT(SizeOf(db + "-wal"), 0u);
        readOnly();
        r = Store({"query", Arzt}, reader);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "Text\tstring\tneuer\n");
        writable();
    }
}

TEST_F(StoreToolTest, BytesThatAreNotUtf8AreShownEscapedAndComeBackThroughABackup)
{
    // A stray byte, a lead byte cut short, an overlong '/', a surrogate, and U+009B, a control
    // character that terminals act on; between them characters that are shown as they are.
    const std::string odd = "a\xff" "b\xc3" "c\xc0\xaf" "d\xed\xa0\x80" "e\xc2\x9b" "f\xc3\xa4\xe2\x9c\x93";
    const std::string shown = "a\\xffb\\xc3c\\xc0\\xafd\\xed\\xa0\\x80e\\xc2\\x9bf\xc3\xa4\xe2\x9c\x93";
    Add(Arzt, "N" + odd, "string", "T" + odd);
    Add(Arzt + "\\K" + odd, "Type", "int", "1");

    const std::string arzt = Query(Arzt);
    EXPECT_EQ(arzt, "N" + shown + "\tstring\tT" + shown + "\n" + Arzt + "\\K" + shown + "\n");
    // The backup is UTF-8 throughout: a path that cannot be shown as it is is written quoted.
    const std::string backup = Store({"export", Tasks, "-"}).out;
    EXPECT_EQ(backup, "Horalux store backup 1\n"
                      "\n[" + Tasks + "]\n"
                      "\n[" + Arzt + "]\n"
                      "\"N" + shown + "\"=\"T" + shown + "\"\n"
                      "\n[\"\\\\Software\\\\Brenvik\\\\Horalux\\\\Tasks\\\\Arzt\\\\K" + shown + "\"]\n"
                      "\"Type\"=int:1\n");

    ASSERT_EQ(Store({"delete", Tasks}).code, 0);
    const Result imported = Store({"import", "-"}, backup);
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(Query(Arzt), arzt);
    EXPECT_EQ(Query(Arzt + "\\K" + odd), "Type\tint\t1\n");
}
