#include "lang/LanguageFiles.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using namespace horalux;

namespace {

QString Q(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

void WriteFile(const std::filesystem::path& path)
{
    std::ofstream(path) << "[FormMain]\n";
}

}  // namespace

// A language is the base name of a file beside the programs, whatever the store says: a name that
// leads into another folder finds nothing, even where a file lies at its end.
TEST(LanguageFiles, OnlyABaseNameInTheFolderNamesALanguage)
{
    TempFolder root;
    const std::filesystem::path programs = root / "programs";
    std::filesystem::create_directories(programs / "sub");
    std::filesystem::create_directories(root / "outside");
    WriteFile(programs / "deutsch.ini");
    WriteFile(programs / "sub" / "inner.ini");
    WriteFile(root / "outside" / "evil.ini");

    EXPECT_EQ(FindLanguageFile(Q(programs), "deutsch").toStdString(), "deutsch.ini");
    const QString refused[] = {
        "../outside/evil",
        Q(root / "outside" / "evil"),
        "sub/inner",
        "sub\\inner",
        "./deutsch",
        QString("deutsch") + QChar(0) + "x",
    };
    for (const QString& name : refused)
        EXPECT_TRUE(FindLanguageFile(Q(programs), name).isEmpty()) << name.toStdString();
}

// Only regular files (and links to them) are languages: a named pipe or a device under a
// language's name would hold up or flood whoever opens it.
TEST(LanguageFiles, NamedPipesDevicesAndFoldersAreNoLanguages)
{
    TempFolder folder;
    WriteFile(folder / "English.ini");
    std::filesystem::create_symlink("English.ini", folder / "linked.ini");
    ASSERT_EQ(mkfifo((folder / "pipe.ini").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder / "zero.ini");
    std::filesystem::create_symlink("missing.ini", folder / "dangling.ini");
    std::filesystem::create_directory(folder / "folder.ini");

    QStringList listed = ListLanguages(Q(folder.path()));
    listed.sort();
    EXPECT_EQ(listed.join(',').toStdString(), "English,linked");
    EXPECT_EQ(FindLanguageFile(Q(folder.path()), "english").toStdString(), "English.ini");
    EXPECT_EQ(FindLanguageFile(Q(folder.path()), "linked").toStdString(), "linked.ini");
    for (const char* name : {"pipe", "PIPE", "zero", "dangling", "folder"})
        EXPECT_TRUE(FindLanguageFile(Q(folder.path()), name).isEmpty()) << name;
}
