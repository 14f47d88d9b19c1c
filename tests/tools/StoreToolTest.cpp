// Runs the real horalux-store program on a store file in a temporary folder. Every run gets HOME
// and XDG_CONFIG_HOME inside that folder, so not even a mistake can reach the user's own store.

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

    // The program with exactly these arguments; `input` is its standard input.
    Result Run(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& input = {})
    {
        const auto in = folder / "stdin", out = folder / "stdout", err = folder / "stderr";
        WriteFile(in, input);
        std::vector<std::string> argStrings = {HORALUX_STORE_EXE};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv, envp;
        for (auto& a : argStrings)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStrings = env;
        for (auto& e : envStrings)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        const pid_t pid = fork();
        if (pid == 0) {
            const int inFd = open(in.c_str(), O_RDONLY);
            const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (inFd < 0 || outFd < 0 || errFd < 0 || dup2(inFd, 0) < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0)
                _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        Result result;
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.code = WEXITSTATUS(status);
        result.out = FileContent(out);
        result.err = FileContent(err);
        return result;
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

TEST_F(StoreToolTest, MissingKeysAreExit1ForReadingAndFineForDeleting)
{
    // No store file yet: reading it must not create one.
    for (const auto& command : {"query", "export"}) {
        const Result r = command == std::string("query") ? Store({"query", Arzt}) : Store({"export", Arzt, "-"});
        EXPECT_EQ(r.code, 1) << command;
        ExpectOneLineMessage(r);
    }
    EXPECT_EQ(Store({"delete", Arzt}).code, 0);
    EXPECT_FALSE(std::filesystem::exists(db));

    Add(Arzt, "Text", "string", "Rezept");
    const Result missing = Store({"query", Tasks + "\\Zahnarzt"});
    EXPECT_EQ(missing.code, 1);
    ExpectOneLineMessage(missing);
    const std::string backup = (folder / "none.hlxbak").string();
    EXPECT_EQ(Store({"export", Tasks + "\\Zahnarzt", backup}).code, 1);
    EXPECT_FALSE(std::filesystem::exists(backup));

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"delete", Tasks + "\\Zahnarzt"}, {"delete", Tasks + "\\Zahnarzt", "Text"},
          {"delete", Arzt, "Fehlt"}}) {
        const Result r = Store(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out + r.err, "");
    }
    EXPECT_EQ(Query(Arzt), "Text\tstring\tRezept\n");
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
