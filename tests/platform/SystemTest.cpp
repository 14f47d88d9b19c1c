#include "Folders.h"
#include "LocalClock.h"
#include "SystemLanguage.h"
#include "ScopedTimeZone.h"
#include "TempFolder.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace horalux;

TEST(SystemLanguage, GermanOnlyForTheFiveGermanSpeakingCountries)
{
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE", "deutsch"}, {"de_CH", "deutsch"}, {"de_AT", "deutsch"}, {"de_LU", "deutsch"},
        {"de_LI", "deutsch"}, {"de_BE", "english"}, {"en_US", "english"}, {"fr_CH", "english"},
        {"C", "english"},
    };
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(DefaultLanguageName(QLocale(locale)).toStdString(), expected) << locale;
}

TEST(Folders, FollowTheXdgVariables)
{
    TempFolder folder;
    const QString base = QString::fromStdString(folder.path().string());
    qputenv("XDG_CONFIG_HOME", (base + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (base + "/data").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (base + "/run").toUtf8());
    QDir().mkpath(base + "/run");

    EXPECT_EQ(Folders::StoreFile(), folder.path() / "config/Brenvik/Horalux/registry.db");
    EXPECT_EQ(Folders::AppDataFolder(), base + "/data/Brenvik Software/Horalux/");
    const QString runtime = Folders::RuntimeFolder();
    EXPECT_EQ(runtime, base + "/run/horalux");
    struct stat info {};
    ASSERT_EQ(stat(runtime.toUtf8().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A relative value is not a base folder: the default below HOME applies.
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(Folders::StoreFile(), std::filesystem::path(QDir::homePath().toStdString()) /
                                        ".config/Brenvik/Horalux/registry.db");
}

TEST(Folders, ARuntimeFolderOpenToOthersIsMadePrivate)
{
    TempFolder folder;
    const QString base = QString::fromStdString(folder.path().string());
    qputenv("XDG_RUNTIME_DIR", base.toUtf8());
    QDir().mkpath(base + "/horalux");
    chmod((base + "/horalux").toUtf8().constData(), 0777);
    const QString runtime = Folders::RuntimeFolder();
    struct stat info {};
    ASSERT_EQ(stat(runtime.toUtf8().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(LocalClock, AgreesWithQtsLocalTime)
{
    const TDateTime ours = LocalNow().local;
    const QDateTime qt = QDateTime::currentDateTime();
    const QDate date = qt.date();
    const QTime time = qt.time();
    const TDateTime theirs = EncodeDateTime({{date.year(), date.month(), date.day()},
                                             {time.hour(), time.minute(), time.second(), time.msec()}});
    EXPECT_NEAR(ours, theirs, 2.0 / 86400) << FormatDateTime(ours) << " vs " << FormatDateTime(theirs);
}

TEST(LocalClock, FollowsAChangeOfTheTimeZoneWhileRunning)
{
    ScopedTimeZone zone("Europe/Berlin");
    const Moment berlin = LocalNow();
    // No tzset of our own here: the clock must notice the change by itself.
    setenv("TZ", "America/New_York", 1);
    const Moment newYork = LocalNow();
    const double hoursApart = (berlin.local - newYork.local) * 24 - (berlin.real - newYork.real) / 3.6e6;
    EXPECT_NEAR(hoursApart, 6, 0.01) << FormatDateTime(berlin.local) << " vs " << FormatDateTime(newYork.local);
}
