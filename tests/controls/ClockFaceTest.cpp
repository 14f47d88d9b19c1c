#include "controls/AccessibleControls.h"
#include "controls/ClockFace.h"
#include "controls/DropDown.h"
#include "tests/controls/ControlTests.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

namespace horalux::test {

namespace {

const TClockTexts German{"Wählen", "AM", "PM", "Zifferblatt", "Zifferblatt öffnen"};

// A time editor with its clock on a shown window, holding `time`.
struct TTimeEditorFixture {
    explicit TTimeEditorFixture(QTime time)
    {
        editor = new QTimeEdit(&window);
        editor->setDisplayFormat("hh:mm");
        editor->setGeometry(10, 10, 64, 22);
        editor->setTime(time);
        AttachClockFace(editor);
        SetClockTexts(editor, German);
        editor->show();
        editor->setFocus();
    }

    TClockFace* Face() const { return editor->findChild<TClockFace*>(); }
    bool ClockOpen() const { return Face() && Face()->window()->isVisible(); }
    QPushButton* Button(const QString& text) const
    {
        for (auto* button : editor->findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    TestWindow window;
    QTimeEdit* editor;
};

}  // namespace

class ClockFaceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallAccessibleControls(); }

    // The left button points the hour hand and keeps the half of the day, the right button points
    // the minute hand; the face is 140 pixels wide, its centre at 70,70.
    void theHandsFollowThePointer_data()
    {
        QTest::addColumn<QTime>("before");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QTime>("after");
        QTest::newRow("left at three, afternoon") << QTime(14, 20) << Qt::LeftButton << QPoint(120, 70) << QTime(15, 20);
        QTest::newRow("left at twelve, morning") << QTime(9, 5) << Qt::LeftButton << QPoint(70, 20) << QTime(0, 5);
        QTest::newRow("left at twelve, afternoon") << QTime(13, 5) << Qt::LeftButton << QPoint(70, 20) << QTime(12, 5);
        QTest::newRow("left near eight") << QTime(3, 0) << Qt::LeftButton << QPoint(28, 96) << QTime(8, 0);
        QTest::newRow("right at nine") << QTime(14, 20) << Qt::RightButton << QPoint(20, 70) << QTime(14, 45);
        QTest::newRow("right at six") << QTime(7, 0) << Qt::RightButton << QPoint(70, 120) << QTime(7, 30);
    }
    void theHandsFollowThePointer()
    {
        QFETCH(QTime, before);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, at);
        QFETCH(QTime, after);
        TestWindow window;
        auto* face = new TClockFace(&window);
        face->move(0, 0);
        face->SetTime(before);
        face->show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(&window, button, Qt::NoModifier, face->mapTo(&window, at));
        QCOMPARE(face->Time(), after);
    }

    // From the keyboard alone: F4 or Alt+Down opens the clock at the editor's time, the arrows
    // move the hands, "PM" moves to the afternoon, Return takes the time; Escape takes nothing.
    void theKeyboardSetsTheTime_data()
    {
        QTest::addColumn<QKeyCombination>("open");
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<QTime>("taken");
        using K = QList<QKeyCombination>;
        QTest::newRow("F4, hours and minutes")
            << QKeyCombination(Qt::Key_F4) << K{Qt::Key_Up, Qt::Key_Up, Qt::Key_Left, Qt::Key_Return} << QTime(12, 29);
        QTest::newRow("Alt+Down, an hour back and a minute on")
            << QKeyCombination(Qt::AltModifier, Qt::Key_Down) << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_Enter}
            << QTime(9, 31);
        QTest::newRow("PM by Tab and an arrow")
            << QKeyCombination(Qt::Key_F4) << K{Qt::Key_Tab, Qt::Key_Right, Qt::Key_Return}
            << QTime(22, 30);
        QTest::newRow("Escape takes nothing")
            << QKeyCombination(Qt::Key_F4) << K{Qt::Key_Up, Qt::Key_Escape} << QTime(10, 30);
    }
    void theKeyboardSetsTheTime()
    {
        QFETCH(QKeyCombination, open);
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(QTime, taken);
        TTimeEditorFixture fixture(QTime(10, 30));
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
        QTest::keyClick(fixture.editor, open.key(), open.keyboardModifiers());
        QTRY_VERIFY(fixture.ClockOpen());
        QCOMPARE(fixture.Face()->Time(), QTime(10, 30));
        QTRY_VERIFY(fixture.Face()->hasFocus());
        for (const QKeyCombination key : keys)
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        QTRY_VERIFY(!fixture.ClockOpen());
        QCOMPARE(fixture.editor->time(), taken);
    }

    // The set button takes the time the hands show; "AM" and "PM" show which half of the day.
    void theSetButtonTakesTheTime()
    {
        TTimeEditorFixture fixture(QTime(15, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
        QTest::keyClick(fixture.editor, Qt::Key_F4);
        QTRY_VERIFY(fixture.ClockOpen());
        QVERIFY(fixture.Button("PM")->isChecked());
        QVERIFY(!fixture.Button("AM")->isChecked());
        fixture.Button("AM")->click();
        QCOMPARE(fixture.Face()->Time(), QTime(3, 10));
        fixture.Button("Wählen")->click();
        QTRY_VERIFY(!fixture.ClockOpen());
        QCOMPARE(fixture.editor->time(), QTime(3, 10));
    }

    // A screen reader finds the button that opens the clock by its name, and reads the face as a
    // dial that tells its time; the words follow a new language, also while the clock is open.
    void theClockIsNamed()
    {
        TTimeEditorFixture fixture(QTime(8, 5));
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
        auto* opener = fixture.editor->findChild<QAbstractButton*>();
        QVERIFY(opener);
        QCOMPARE(QAccessible::queryAccessibleInterface(opener)->text(QAccessible::Name), "Zifferblatt öffnen");
        opener->click();
        QTRY_VERIFY(fixture.ClockOpen());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(fixture.Face());
        QCOMPARE(face->role(), QAccessible::Dial);
        QCOMPARE(face->text(QAccessible::Name), "Zifferblatt 08:05");
        SetClockTexts(fixture.editor, {"Select", "AM", "PM", "Clock face", "Open the clock face"});
        QCOMPARE(face->text(QAccessible::Name), "Clock face 08:05");
        QVERIFY(fixture.Button("Select"));
        QCOMPARE(QAccessible::queryAccessibleInterface(opener)->text(QAccessible::Name), "Open the clock face");
    }

    // F4 opens the calendar, as it opens the clock. Under the calendar: "Heute" takes today, "Zurücksetzen" puts back the date the editor held
    // when the calendar opened, also after the arrows have moved the editor's date meanwhile.
    void theCalendarTakesTodayOrGoesBack_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("taken");
        QTest::newRow("today") << "Heute" << QDate::currentDate();
        QTest::newRow("reset") << "Zurücksetzen" << QDate(2031, 5, 14);
    }
    void theCalendarTakesTodayOrGoesBack()
    {
        QFETCH(QString, button);
        QFETCH(QDate, taken);
        TestWindow window;
        auto* editor = new QDateEdit(&window);
        editor->setDisplayFormat("dd.MM.yyyy");
        editor->setCalendarPopup(true);
        editor->setGeometry(10, 10, 104, 22);
        editor->setDate(QDate(2031, 5, 14));
        DressCalendar(editor);
        SetCalendarTexts(editor, "Heute", "Zurücksetzen");
        editor->show();
        editor->setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTest::keyClick(editor, Qt::Key_F4);
        QCalendarWidget* calendar = editor->calendarWidget();
        QTRY_VERIFY(calendar->window()->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTRY_COMPARE(calendar->selectedDate(), QDate(2031, 5, 22));

        QPushButton* pressed = nullptr;
        for (auto* candidate : calendar->findChildren<QPushButton*>())
            if (candidate->text() == button)
                pressed = candidate;
        QVERIFY2(pressed, qPrintable(button + " is not under the calendar"));
        QTRY_VERIFY(pressed->isVisible());
        QCOMPARE(QAccessible::queryAccessibleInterface(pressed)->text(QAccessible::Name), button);
        // By keyboard, as a user reaches it: the focus on the button, then Return.
        pressed->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pressed, Qt::Key_Return);
        QTRY_VERIFY(!calendar->window()->isVisible());
        QCOMPARE(editor->date(), taken);
    }
};

std::unique_ptr<QObject> NewClockFaceTest()
{
    return std::make_unique<ClockFaceTest>();
}

}  // namespace horalux::test

#include "ClockFaceTest.moc"
