/*
 * Checks that UserDatabaseFile derives the per-user database path from an absolute config folder,
 * falling back to home plus ".config", and gives no path when neither yields one.
 */
#include "core/StoreLocation.h"

#include <gtest/gtest.h>

using horalux::UserDatabaseFile;

TEST(StoreLocationTest, ConfigFolderComesFromXdgOrHome)
{
    const struct {
        const char* xdgConfigHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/srv/konfig", "/srv/users/anna", "/srv/konfig/Brenvik/Horalux/registry.db"},
        {"/srv/konfig/", "/srv/users/anna", "/srv/konfig/Brenvik/Horalux/registry.db"},
        {nullptr, "/srv/users/anna", "/srv/users/anna/.config/Brenvik/Horalux/registry.db"},
        {"", "/srv/users/anna", "/srv/users/anna/.config/Brenvik/Horalux/registry.db"},
        // A relative folder would move with the working directory: not taken.
        {"konfig", "/srv/users/anna", "/srv/users/anna/.config/Brenvik/Horalux/registry.db"},
        {"/srv/konfig", nullptr, "/srv/konfig/Brenvik/Horalux/registry.db"},
    };
    for (const auto& c : cases) {
        const auto file = UserDatabaseFile(c.xdgConfigHome, c.home);
        // Asserted rather than expected, because dereferencing an empty result on the next line
        // would be undefined.
        ASSERT_TRUE(file) << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)");
        EXPECT_EQ(file->string(), c.expected);
    }
}

TEST(StoreLocationTest, NoFolderWithoutXdgOrHome)
{
    EXPECT_FALSE(UserDatabaseFile(nullptr, nullptr));
    // Empty strings count as unset, the same as null.
    EXPECT_FALSE(UserDatabaseFile("", ""));
    // A relative folder is refused and there is no home to fall back on.
    EXPECT_FALSE(UserDatabaseFile("konfig", nullptr));
}
