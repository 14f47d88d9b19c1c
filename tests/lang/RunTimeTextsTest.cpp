#include "lang/RunTimeTexts.h"

#include "tests/support/TempFolder.h"

#include <QFile>
#include <QVariant>

#include <gtest/gtest.h>

#include <fstream>

using namespace horalux;

namespace {

// The German table as the program must hold it, text N on line N + 1. Each line ends in "|", so
// that the texts that end in a space keep it whatever an editor does to the file.
QStringList ExpectedGermanTexts()
{
    QFile file(LANG_FIXTURES "/german-texts.txt");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            texts << QString::fromUtf8(line.endsWith('|') ? line.chopped(1) : line + " (no closing |)");
    }
    return texts;
}

}  // namespace

TEST(RunTimeTexts, HoldsTheGermanTextsAtTheirNumbers)
{
    const QStringList expected = ExpectedGermanTexts();
    ASSERT_EQ(expected.size(), TRunTimeTexts::Count) << "fixture lines";
    TRunTimeTexts texts;
    EXPECT_EQ(texts.objectName(), "ListBoxLangStrings");
    ASSERT_EQ(texts.Items().size(), TRunTimeTexts::Count);
    for (int number = 0; number < TRunTimeTexts::Count; ++number)
        EXPECT_EQ(texts.Text(number).toStdString(), expected[number].toStdString()) << "text " << number;
    EXPECT_TRUE(texts.Text(TRunTimeTexts::Count).isEmpty());
    EXPECT_EQ(TRunTimeTexts::EntryKey(14), "ListBoxLangStrings_Items[14]");
}

TEST(RunTimeTexts, ATranslationReplacesLinesThroughTheItemsProperty)
{
    TRunTimeTexts texts;
    QStringList items = texts.property("Items").toStringList();
    items[7] = "disabled";
    items.removeLast();  // a shorter list leaves the rest alone
    ASSERT_TRUE(texts.setProperty("Items", items));
    EXPECT_EQ(texts.Text(txDisabled), "disabled");
    EXPECT_EQ(texts.Text(txCrashLast), "Anwendung beenden");
    EXPECT_EQ(texts.Items().size(), TRunTimeTexts::Count);
}

// Before any window exists a start reads a text straight from the language file, with the rule
// of every translation: an entry in angle brackets is untranslated, no entry leaves German.
TEST(RunTimeTexts, ATextFromAFileBeforeAnyWindow)
{
    TempFolder folder;
    const std::string file = (folder / "english.ini").string();
    std::ofstream(file) << "[FormMain]\n"
                        << "ListBoxLangStrings_Items[71]=Horalux cannot create its runtime folder:\n"
                        << "ListBoxLangStrings_Items[72]=<untranslated>\n";
    const QString english = QString::fromStdString(file);
    const TRunTimeTexts german;
    EXPECT_EQ(TRunTimeTexts::FromFile(english, txNoRuntimeFolder).toStdString(),
              "Horalux cannot create its runtime folder:");
    EXPECT_EQ(TRunTimeTexts::FromFile(english, txCannotTellRunning).toStdString(), "untranslated");
    EXPECT_EQ(TRunTimeTexts::FromFile(english, txDisabled), german.Text(txDisabled));
    EXPECT_EQ(TRunTimeTexts::FromFile(QString::fromStdString((folder / "missing.ini").string()), txNoRuntimeFolder),
              german.Text(txNoRuntimeFolder));
    EXPECT_EQ(TRunTimeTexts::FromFile(QString(), txNoRuntimeFolder), german.Text(txNoRuntimeFolder));
}
