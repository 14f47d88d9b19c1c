/*
 * Checks that LanguageLocale turns a stored language name and the system locale into a Qt locale,
 * and that UseQtLanguage switches Qt's own texts and the calendar of date edits. The data-driven
 * test feeds rows of language, system locale and expected locale name into one comparison. The
 * switching test builds a window with a date edit and a line edit, sets an English default, then
 * switches to German and back. After each switch it reads message-box buttons, the line edit's
 * context menu, an already existing calendar pop-up and a freshly made date edit.
 */
#include "lang/QtLanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

#include <memory>

using namespace horalux;

namespace {

// Joins the text of every non-separator action in the field's standard context menu with "|", so
// that one contains check finds a translated entry and the whole string can serve as the failure
// message.
QString MenuTexts(QLineEdit& field)
{
    // The unique_ptr owns the menu and deletes it when the function returns.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    return texts.join('|');
}

}  // namespace

class QtLanguageTest : public QObject {
    Q_OBJECT
private slots:
    void localeOfALanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("German on an English system") << "deutsch" << "en_US" << "de_DE";
        QTest::newRow("German keeps the Austrian forms") << "deutsch" << "de_AT" << "de_AT";
        // The name is matched regardless of case; with a "C" system locale German yields plain
        // de_DE.
        QTest::newRow("stored in capitals") << "Deutsch" << "C" << "de_DE";
        QTest::newRow("English on a German system") << "english" << "de_DE" << "en_US";
        QTest::newRow("English keeps the British forms") << "english" << "en_GB" << "en_GB";
        // A name outside the known languages falls back to en_US, even on a German system.
        QTest::newRow("a language of the user's own") << "klingonisch" << "de_DE" << "en_US";
    }
    void localeOfALanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, system);
        QFETCH(QString, expected);
        // Comparing name() checks the territory as well as the language, e.g. de_AT stays de_AT
        // rather than becoming de_DE.
        QCOMPARE(LanguageLocale(language, QLocale(system)).name(), expected);
    }

    // Qt's texts and the calendar of a window that is open already, and of one opened later,
    // switch with the language, both ways.
    void qtsTextsAndCalendarFollowTheLanguage()
    {
        QWidget window;
        auto* date = new QDateEdit(QDate(2026, 3, 2), &window);
        date->setCalendarPopup(true);
        auto* field = new QLineEdit(&window);
        window.show();
        // The pop-up exists before the switch, as it does once a user has opened it.
        QCalendarWidget* calendar = date->calendarWidget();
        QVERIFY(calendar);
        const QLocale englishSystem(QLocale::English, QLocale::UnitedStates);
        // The default is English first, so German results after the switch can only come from
        // UseQtLanguage.
        QLocale::setDefault(englishSystem);

        UseQtLanguage("deutsch");
        QMessageBox box(QMessageBox::Question, "Horalux", "?", QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QString("&Ja"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QString("&Nein"));
        QVERIFY2(MenuTexts(*field).contains(QString::fromUtf8("&Rückgängig")), qPrintable(MenuTexts(*field)));
        QCOMPARE(calendar->locale().language(), QLocale::German);
        QCOMPARE(calendar->locale().monthName(3), QString::fromUtf8("März"));
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
        // A date edit made after the switch shows that new widgets take the new language too.
        QCOMPARE(QDateEdit().locale().language(), QLocale::German);

        // Switching back must undo everything on the same field and the same calendar.
        UseQtLanguage("english");
        QMessageBox later(QMessageBox::Question, "Horalux", "?", QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(later.button(QMessageBox::Yes)->text(), QString("&Yes"));
        QVERIFY2(MenuTexts(*field).contains("&Undo"), qPrintable(MenuTexts(*field)));
        QCOMPARE(calendar->locale().language(), QLocale::English);
        QCOMPARE(calendar->locale().monthName(3), QString("March"));
        QCOMPARE(QDateEdit().locale().language(), QLocale::English);
    }
};

QTEST_MAIN(QtLanguageTest)
#include "QtLanguageTest.moc"
