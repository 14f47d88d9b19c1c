/*
 * Tests the parsing and arithmetic behind an update check. ParseUpdateInfo takes the two lines
 * that follow the first "[data]" marker in the server's answer. ShownVersion, OfferedNumber and
 * InstalledNumber turn four-part versions and the installed "d.ddd" form into text and comparable
 * numbers, and InstallerSizeLimit turns an announced size into a cap in bytes. Each test walks a
 * table and names the failing row.
 */
#include "update/UpdateInfo.h"

#include <gtest/gtest.h>

using namespace horalux;

namespace {

// A key of seven characters and its equals sign, one of four and its equals sign.
constexpr char Good[] = "[data]\nVersion=2.0.1.3\nSize=5120\n";

}  // namespace

TEST(ParseUpdateInfo, ReadsTheTwoLinesAfterTheMarker)
{
    struct Case {
        const char* name;
        QByteArray body;
        const char* netVersion;
        const char* size;
    };
    // The marker is found anywhere in a line but only in lower case, and only the text after each
    // '=' is kept. Without a marker the result is still present: it offers the running version
    // with a size of "0".
    const Case cases[] = {
        {"the worked example", Good, "2.0.1.3", "5120"},
        {"carriage returns do not count", "[data]\r\nVersion=2.0.1.3\r\nSize=5120\r\n", "2.0.1.3", "5120"},
        {"lines before and after", "; the newest\n[data]\nVersion=2.0.1.3\nSize=5120\nmore\n", "2.0.1.3", "5120"},
        {"the marker inside a longer line", "# see [data] below\nVersion=2.0.1.3\nSize=5120\n", "2.0.1.3", "5120"},
        {"the first marker counts", "[data]\nVersion=1.1.1.1\nSize=7\n[data]\nVersion=2.0.1.3\nSize=1\n", "1.1.1.1", "7"},
        {"the keys' names are free", "[data]\nabcdefg=3.0.0.0\nwxyz=12\n", "3.0.0.0", "12"},
        {"a size of zero", "[data]\nVersion=2.0.1.3\nSize=0\n", "2.0.1.3", "0"},
        // Without a marker the running version is offered, with no usable size.
        {"no marker", "Version=2.0.1.3\nSize=5120\n", "1.300", "0"},
        {"the marker in capitals is none", "[DATA]\nVersion=2.0.1.3\nSize=5120\n", "1.300", "0"},
        {"an error page", "<html><body><h1>404 Not Found</h1></body></html>\n", "1.300", "0"},
        {"an empty body", "", "1.300", "0"},
        // A marker on the last, unended line is no line at all.
        {"a marker without line feed", "Version=2.0.1.3\n[data]", "1.300", "0"},
    };
    for (const Case& c : cases) {
        // "1.300" is the running version; it comes back unchanged in ThisVersion for every row.
        const std::optional<TUpdateInfo> info = ParseUpdateInfo(c.body, "1.300");
        ASSERT_TRUE(info) << c.name;
        EXPECT_EQ(info->ThisVersion, "1.300") << c.name;
        EXPECT_EQ(info->NetVersion.toStdString(), c.netVersion) << c.name;
        EXPECT_EQ(info->NetVersionSize.toStdString(), c.size) << c.name;
    }
}

// A marker that is found but lacks two line-feed-ended lines after it gives no result at all,
// unlike a missing marker. In the last body the Size line ends in a bare CR and so is not ended.
TEST(ParseUpdateInfo, AMarkerNotFollowedByTwoEndedLinesGivesNothing)
{
    for (const QByteArray& body : {QByteArray("[data]\nVersion=2.0.1.3\nSize=5120"), QByteArray("[data]\nVersion=2.0.1.3\n"),
                                  QByteArray("[data]\n"), QByteArray("x\n[data]\r\nVersion=2.0.1.3\r\nSize=5120\r")})
        EXPECT_FALSE(ParseUpdateInfo(body, "1.300")) << body.toStdString();
}

TEST(UpdateVersions, ShownAndComparedByFourDigits)
{
    struct Case {
        const char* version;
        std::optional<QString> shown;
        std::optional<int> offered;
    };
    const Case cases[] = {
        {"2.0.1.3", "2.013", 2013},
        {"1.3.0.1", "1.301", 1301},
        {"1.3.0.0", "1.300", 1300},
        // Two digits in a part are not supported: a dot lands on a digit's place.
        {"2.0.10.1", "2.01.", std::nullopt},
        {"2.0.1", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"2.x.1.3", "2.x13", std::nullopt},
        {"-.0.1.3", "-.013", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownVersion(c.version), c.shown) << c.version;
        EXPECT_EQ(OfferedNumber(c.version), c.offered) << c.version;
    }
    // The installed form must be one digit, a dot and exactly three digits.
    EXPECT_EQ(InstalledNumber("1.300"), 1300);
    EXPECT_EQ(InstalledNumber("2.013"), 2013);
    EXPECT_EQ(InstalledNumber("1.30"), std::nullopt);
    EXPECT_EQ(InstalledNumber("1.3a0"), std::nullopt);
}

// The limit is the size in KiB times 1024, plus a twentieth of that, plus 64 KiB. For "5120" that
// is 5242880 + 262144 + 65536 = 5570560; for " 1 " the blanks are ignored and it is 1024 + 51 +
// 65536. From 262143 upward, and for text, negative or empty sizes, the cap is LargestInstaller.
TEST(InstallerSizeLimit, TheAnnouncedSizeAndALittleMoreOrTheLargestInstaller)
{
    struct Case {
        const char* size;
        qint64 limit;
    };
    const Case cases[] = {
        {"5120", 5120 * 1024 + 5120 * 1024 / 20 + 64 * 1024},
        {" 1 ", 1024 + 51 + 64 * 1024},
        {"262143", LargestInstaller},
        {"10000000", LargestInstaller},
        {"5 MB", LargestInstaller},
        {"-5", LargestInstaller},
        {"", LargestInstaller},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstallerSizeLimit(c.size), c.limit) << c.size;
}
