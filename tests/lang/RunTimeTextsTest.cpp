#include "RunTimeTexts.h"

#include <QVariant>

#include <gtest/gtest.h>

using namespace horalux;

TEST(RunTimeTexts, HoldsTheFortyNineGermanTextsAtTheirNumbers)
{
    TRunTimeTexts texts;
    EXPECT_EQ(texts.objectName(), "ListBoxLangStrings");
    EXPECT_EQ(texts.Items().size(), TRunTimeTexts::Count);
    const std::pair<int, const char*> samples[] = {
        {0, "Erinnerungstext:"}, {7, "deaktiviert"}, {18, "Version "}, {19, "nicht ausgeführt"},
        {33, "Anzeigen"},        {34, "Beenden"},    {35, "Eigene Audiodatei..."},
        {39, "Horalux - Fehlerreport"}, {48, "Anwendung beenden"},
    };
    for (const auto& [number, text] : samples)
        EXPECT_EQ(texts.Text(number).toStdString(), text) << number;
    EXPECT_TRUE(texts.Text(23).endsWith("wählen Sie \"Beenden\"."));
    for (int n = 36; n <= 38; ++n)
        EXPECT_FALSE(texts.Text(n).isEmpty());
    EXPECT_EQ(TRunTimeTexts::EntryKey(14), "ListBoxLangStrings_Items[14]");
}

TEST(RunTimeTexts, ATranslationReplacesLinesThroughTheItemsProperty)
{
    TRunTimeTexts texts;
    QStringList items = texts.property("Items").toStringList();
    items[7] = "disabled";
    items.removeLast();  // a shorter list leaves the rest alone
    ASSERT_TRUE(texts.setProperty("Items", items));
    EXPECT_EQ(texts.Text(7), "disabled");
    EXPECT_EQ(texts.Text(48), "Anwendung beenden");
    EXPECT_EQ(texts.Items().size(), TRunTimeTexts::Count);
}
