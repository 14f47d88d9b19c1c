/*
 * Checks that VersionText writes the major number, a dot, then minor, release and build run
 * together.
 */
#include "core/Version.h"

#include <gtest/gtest.h>

TEST(Version, MinorReleaseAndBuildRunTogether)
{
    EXPECT_EQ(horalux::VersionText(1, 3, 0, 0), "1.300");
    EXPECT_EQ(horalux::VersionText(2, 10, 0, 5), "2.1005");
    EXPECT_EQ(horalux::VersionText(0, 0, 0, 0), "0.000");
}
