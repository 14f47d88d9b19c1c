/*
 * Checks, for three program languages, the help-desk address and the home-page link that
 * WebAddresses builds from a language name: German and English each get their own pages, while any
 * other language sends its first two letters as the lang parameter and points at the English
 * pages.
 */
#include "platform/WebAddresses.h"

#include <gtest/gtest.h>

using namespace horalux;

TEST(WebAddresses, HelpDeskAndHomePageFollowTheProgramLanguage)
{
    struct Case {
        const char* language;
        const char* helpDesk;
        const char* homePage;
    };
    const Case cases[] = {
        {"deutsch", "https://de.brenvik.example/chat/helpdesk/de/",
         "https://de.brenvik.example/extlink/index.php?progname=Horalux&lang=de"
         "&targeturl=https%3A%2F%2Fde.brenvik.example%2F"},
        {"english", "https://en.brenvik.example/chat/helpdesk/en/",
         "https://de.brenvik.example/extlink/index.php?progname=Horalux&lang=en"
         "&targeturl=https%3A%2F%2Fen.brenvik.example%2F"},
        // Any other language: its first two letters and the English pages.
        {"francais", "https://en.brenvik.example/chat/helpdesk/en/",
         "https://de.brenvik.example/extlink/index.php?progname=Horalux&lang=fr"
         "&targeturl=https%3A%2F%2Fen.brenvik.example%2F"},
    };
    // Streaming the language after each expectation names the failing case in the test output.
    for (const Case& c : cases) {
        EXPECT_EQ(WebAddresses::HelpDesk(c.language).toStdString(), c.helpDesk) << c.language;
        EXPECT_EQ(WebAddresses::HomePageLink(c.language).toStdString(), c.homePage) << c.language;
    }
}
