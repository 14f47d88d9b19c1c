/*
 * Tests the platform layer: the default language picked from a locale, the store, data and runtime
 * folders derived from the XDG variables and the permissions they end up with, and the local clock
 * compared with Qt's and across a change of time zone. The tests change environment variables for
 * the whole process, and only the fallback runtime test puts back what it changed, so later tests
 * see the values set by earlier ones.
 */
#include "platform/Folders.h"
#include "platform/LocalClock.h"
#include "platform/SystemLanguage.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace horalux;

TEST(SystemLanguage, GermanOnlyForTheFiveGermanSpeakingCountries)
{
    // Both language and country must match: de_BE shows German alone is not enough, fr_CH shows a
    // German-speaking country alone is not enough, and the "C" locale falls back to english.
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE", "deutsch"}, {"de_CH", "deutsch"}, {"de_AT", "deutsch"}, {"de_LU", "deutsch"},
        {"de_LI", "deutsch"}, {"de_BE", "english"}, {"en_US", "english"}, {"fr_CH", "english"},
        {"C", "english"},
    };
    // The locale is streamed into the failure message so a failing case names itself.
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(DefaultLanguageName(QLocale(locale)).toStdString(), expected) << locale;
}

TEST(Folders, FollowTheXdgVariables)
{
    TempFolder folder;
    const QString base = QString::fromStdString(folder.path().string());
    // Folders reads these variables at each call, as the change to XDG_CONFIG_HOME further down
    // shows, so setting them here is enough.
    qputenv("XDG_CONFIG_HOME", (base + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (base + "/data").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (base + "/run").toUtf8());
    // Only the base runtime folder is made here; the horalux folder inside it is expected to be
    // created by RuntimeFolder.
    QDir().mkpath(base + "/run");

    // The store path uses "Brenvik/Horalux" and is a std::filesystem::path, while the data folder
    // uses "Brenvik Software/Horalux" as a QString ending in a slash.
    EXPECT_EQ(Folders::StoreFile(), folder.path() / "config/Brenvik/Horalux/registry.db");
    EXPECT_EQ(Folders::AppDataFolder(), base + "/data/Brenvik Software/Horalux/");
    const QString runtime = Folders::RuntimeFolder();
    EXPECT_EQ(runtime, base + "/run/horalux");
    struct stat info {};
    ASSERT_EQ(stat(runtime.toUtf8().constData(), &info), 0);
    // Masking with 0777 keeps only the permission bits, which must be owner-only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A relative value is not a base folder: the default below HOME applies.
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(Folders::StoreFile(), std::filesystem::path(QDir::homePath().toStdString()) /
                                        ".config/Brenvik/Horalux/registry.db");
}

// Without a runtime folder of the session, the folder lies below the user's own home: a name in
// /tmp could be taken first by another user, and Horalux would then refuse to start.
TEST(Folders, WithoutARuntimeFolderOfTheSessionOneBelowHomeServes)
{
    TempFolder folder;
    const QString base = QString::fromStdString(folder.path().string());
    // Kept so that the runtime variable can be put back at the end for the tests that follow.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CACHE_HOME", (base + "/cache").toUtf8());
    // The fallback lies below XDG_CACHE_HOME and carries the host name in its last part.
    const QString expected = base + "/cache/horalux/runtime-" + QSysInfo::machineHostName();
    // An empty value and a relative one must both count as having no session runtime folder.
    for (const char* runtime : {"", "relative/run"}) {
        qputenv("XDG_RUNTIME_DIR", runtime);
        QString error;
        EXPECT_EQ(Folders::RuntimeFolder(&error), expected) << runtime << ": " << error.toStdString();
        struct stat info {};
        ASSERT_EQ(stat(expected.toUtf8().constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // The folder must belong to the user running the test, not merely exist.
        EXPECT_EQ(info.st_uid, getuid());
    }
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qunsetenv("XDG_CACHE_HOME");
}

TEST(Folders, ARuntimeFolderOpenToOthersIsMadePrivateAndClearedOfTheirEntries)
{
    TempFolder folder;
    const QString base = QString::fromStdString(folder.path().string());
    qputenv("XDG_RUNTIME_DIR", base.toUtf8());
    const std::filesystem::path runtime = folder / "horalux";
    std::filesystem::create_directory(runtime);
    chmod(runtime.c_str(), 0777);
    std::ofstream(runtime / "notes").put('x');  // ours: stays
    // Entries owned by another user can only be made as root, so without root only the permission
    // change and the kept file are checked.
    const bool asRoot = geteuid() == 0;
    const char* foreign[] = {"instance.lock", "4242.sock", "link", "empty"};
    if (asRoot) {
        std::ofstream(runtime / "instance.lock").put('x');
        std::ofstream(runtime / "4242.sock").put('x');
        std::filesystem::create_symlink("/etc/passwd", runtime / "link");
        std::filesystem::create_directory(runtime / "empty");
        // lchown changes the owner of the symlink itself and leaves /etc/passwd alone; 65534 is
        // just another user id.
        for (const char* name : foreign)
            ASSERT_EQ(lchown((runtime / name).c_str(), 65534, 65534), 0) << name;
    }

    QString error;
    EXPECT_EQ(Folders::RuntimeFolder(&error), base + "/horalux") << error.toStdString();
    struct stat info {};
    ASSERT_EQ(stat(runtime.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(runtime / "notes"));
    // Skipped only after the checks that hold without root have run.
    if (!asRoot)
        GTEST_SKIP() << "needs root to leave entries of another user";
    for (const char* name : foreign)
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(runtime / name))) << name;
}

TEST(Folders, ARuntimeFolderHoldingWhatCannotBeClearedIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to leave entries of another user";
    TempFolder folder;
    qputenv("XDG_RUNTIME_DIR", folder.path().c_str());
    const std::filesystem::path runtime = folder / "horalux";
    std::filesystem::create_directories(runtime / "theirs");
    std::ofstream(runtime / "theirs" / "inside").put('x');
    chmod(runtime.c_str(), 0777);
    // Only "theirs" changes owner; the file inside stays root's, so the foreign folder is not
    // empty and cannot simply be removed.
    ASSERT_EQ(chown((runtime / "theirs").c_str(), 65534, 65534), 0);

    QString error;
    // An empty path means refusal, and the error must name the entry that could not be cleared.
    EXPECT_TRUE(Folders::RuntimeFolder(&error).isEmpty());
    EXPECT_TRUE(error.contains("theirs")) << error.toStdString();
}

TEST(LocalClock, AgreesWithQtsLocalTime)
{
    // LocalNow gives a Moment: local is a TDateTime counted in days, real is counted in
    // milliseconds, as the division by 3.6e6 below shows.
    const TDateTime ours = LocalNow().local;
    const QDateTime qt = QDateTime::currentDateTime();
    const QDate date = qt.date();
    const QTime time = qt.time();
    const TDateTime theirs = EncodeDateTime({{date.year(), date.month(), date.day()},
                                             {time.hour(), time.minute(), time.second(), time.msec()}});
    // The tolerance is two seconds expressed in days, since TDateTime counts days.
    EXPECT_NEAR(ours, theirs, 2.0 / 86400) << FormatDateTime(ours) << " vs " << FormatDateTime(theirs);
}

TEST(LocalClock, FollowsAChangeOfTheTimeZoneWhileRunning)
{
    ScopedTimeZone zone("Europe/Berlin");
    const Moment berlin = LocalNow();
    // No tzset of our own here: the clock must notice the change by itself.
    setenv("TZ", "America/New_York", 1);
    const Moment newYork = LocalNow();
    // The local difference in days times 24 gives hours; the real time elapsed between the two
    // calls, converted from milliseconds to hours, is subtracted so only the zone offset remains.
    const double hoursApart = (berlin.local - newYork.local) * 24 - (berlin.real - newYork.real) / 3.6e6;
    EXPECT_NEAR(hoursApart, 6, 0.01) << FormatDateTime(berlin.local) << " vs " << FormatDateTime(newYork.local);
}
