// The reminder's command line, written by the main program and read back by the reminder.
#include "core/ReminderParameters.h"

#include "core/StoreError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace horalux;

TEST(ReminderParameters, TheArgumentsNameTheReminder)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        ReminderMode mode;
        std::string title;
    };
    const Case cases[] = {
        {"quoted", {"/task=\"Zahnarzt\""}, ReminderMode::Task, "Zahnarzt"},
        {"spaces kept", {"/task=\" Tee kochen \""}, ReminderMode::Task, " Tee kochen "},
        {"the countdown's switch inside a title", {"/task=\"x /single\""}, ReminderMode::Task, "x /single"},
        {"first switch counts", {"x", "/task=\"Erste\"", "/task=\"Zweite\""}, ReminderMode::Task, "Erste"},
        {"single wins", {"/task=\"A\"", "/single"}, ReminderMode::Single, ""},
        // The title runs from the opening quote to a closing one that ends the argument, and
        // holds none: anything else may be a title cut short, which would name another task.
        {"a quote inside", {"/task=\"a\"b\""}, ReminderMode::None, ""},
        {"text after the closing quote", {"/task=\"a\" b"}, ReminderMode::None, ""},
        {"no closing quote", {"/task=\"Offen bis zum Ende"}, ReminderMode::None, ""},
        {"a malformed first switch", {"/task=\"Kaputt", "/task=\"Zweite\""}, ReminderMode::None, ""},
        {"no opening quote", {"/task=Zahnarzt\""}, ReminderMode::None, ""},
        {"nothing after the switch", {"/task="}, ReminderMode::None, ""},
        {"only the opening quote", {"/task=\""}, ReminderMode::None, ""},
        {"empty title", {"/task=\"\""}, ReminderMode::None, ""},
        {"the switch split off", {"/task=", "\"Zahnarzt\""}, ReminderMode::None, ""},
        {"single inside another argument", {"x/single"}, ReminderMode::None, ""},
        {"switches are lower case", {"/SINGLE", "/Task=\"A\""}, ReminderMode::None, ""},
        {"nothing", {}, ReminderMode::None, ""},
    };
    for (const Case& c : cases) {
        const ReminderRequest request = ParseReminderParameters(c.arguments);
        EXPECT_EQ(request.mode, c.mode) << c.what;
        EXPECT_EQ(request.title, c.title) << c.what;
    }
}

// What the main program writes, the reminder reads back as the same task; a title the command
// line cannot carry is never written.
TEST(ReminderParameters, AWrittenTitleReadsBackAsItself)
{
    for (const char* title : {"Zahnarzt", " Tee kochen ", "x /single", "Zahnärztin", "/task=x", "Rechnung \\ Mahnung",
                              "\xe2\x82\xac 100"}) {
        const ReminderRequest request = ParseReminderParameters({"--style", TaskReminderParameters(title)});
        EXPECT_EQ(request.mode, ReminderMode::Task) << title;
        EXPECT_EQ(request.title, title);
    }
    EXPECT_EQ(ParseReminderParameters({std::string(SingleReminderParameters)}).mode, ReminderMode::Single);

    for (const char* title : {"", "Ein \"Zitat\"", "Tab\tKante", "C1 \xc2\x85", "kaputt \xff", "DEL \x7f"}) {
        EXPECT_FALSE(ReminderCanCarryTitle(title)) << title;
        try {
            TaskReminderParameters(title);
            ADD_FAILURE() << title << " was written";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.fault(), StoreFault::TitleNotCarried) << title;
        }
    }
}

// A title read back names a task only when the main program could have fired it: one the line
// carries, without a backslash that leads into another key, no longer than a key's name.
TEST(ReminderParameters, ATitleReadBackNamesATaskOnlyWhenItCanBeOne)
{
    EXPECT_TRUE(ReminderTitleNamesTask("Zahnarzt"));
    EXPECT_TRUE(ReminderTitleNamesTask(std::string(255, 'a')));
    EXPECT_FALSE(ReminderTitleNamesTask(std::string(256, 'a')));
    // Characters are counted, not bytes: 255 umlauts are 510 bytes and one name.
    std::string umlauts;
    for (int i = 0; i < 255; ++i)
        umlauts += "\xc3\xa4";
    EXPECT_TRUE(ReminderTitleNamesTask(umlauts));
    EXPECT_FALSE(ReminderTitleNamesTask("Arzt\\Unter"));
    EXPECT_FALSE(ReminderTitleNamesTask("Ein \"Zitat\""));
    EXPECT_FALSE(ReminderTitleNamesTask(""));
}
