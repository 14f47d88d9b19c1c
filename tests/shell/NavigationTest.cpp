/*
 * Drives the main window through its tabs, version label, keyboard and accessibility layer, and
 * checks which panel shows and which tab stays down. Each test gets a new window from init,
 * deleted again in cleanup, over a private home that initTestCase sets up once, so a panel chosen
 * in one test never carries into the next. The private helpers click a widget's centre, press at a
 * point of the whole window so the press lands on whatever lies there, and count the panels left
 * shown. WindowPresses only watches the window's own presses and never takes them.
 */
#include "controls/AccessibleControls.h"
#include "controls/ClickLabel.h"
#include "controls/MyImgButton.h"
#include "shell/PanelMulti.h"
#include "shell/PanelMultiStep1.h"
#include "shell/PanelMultiStep2.h"
#include "shell/PanelSettings.h"
#include "shell/PanelSingle.h"
#include "shell/PanelUpdate.h"
#include "shell/UnitMain.h"
#include "tests/support/PrivateHome.h"

#include <QAccessible>
#include <QTest>
#include <QWindow>

using namespace horalux;

namespace {

// Counts the left presses that reach the window itself: each of them starts a drag of it.
class WindowPresses : public QObject {
public:
    // Starts at zero for each filter object, so it only counts presses made after the filter is
    // installed.
    int count = 0;

protected:
    // Returning false lets every event go on to the window, so the drag still happens. Only
    // presses are counted, so one press and release make one.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++count;
        return false;
    }
};

}  // namespace

// The main window's tabs, version label and panels, clicked as a user would.
class NavigationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The window reads its settings and language from the user's folders: fresh ones here.
        QVERIFY(UsePrivateHome(home));
        // Runs once, before init builds any window.
        InstallAccessibleControls();
    }

    void init()
    {
        // A new window for each test; cleanup deletes it, so the state at start is always the one
        // checked in TheWindowOpensOnTheCountdown.
        form = new TFormMain(false, QString());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    void cleanup() { delete form; }

    void TheWindowOpensOnTheCountdown()
    {
        QCOMPARE(form->VisiblePanel(), form->RzPanelSingle);
        QVERIFY(form->MyImgButtonSingle->Down());
        QVERIFY(!form->MyImgButtonMulti->Down());
        QVERIFY(!form->MyImgButtonSettings->Down());
    }

    void EachTabShowsItsPanelAndReleasesTheOthers()
    {
        Click(form->MyImgButtonSettings);
        QCOMPARE(form->VisiblePanel(), form->RzPanelSettings);
        Click(form->MyImgButtonMulti);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMulti);
        QVERIFY(form->MyImgButtonMulti->Down());
        QVERIFY(!form->MyImgButtonSettings->Down());
        QVERIFY(!form->MyImgButtonSingle->Down());
        QCOMPARE(VisibleCount(), 1);
    }

    // A tab that is already down is released by a click, yet its panel stays, so Down() and
    // VisiblePanel() can disagree.
    void PressingTheDownTabReleasesItAndKeepsItsPanel()
    {
        Click(form->MyImgButtonSingle);
        QVERIFY(!form->MyImgButtonSingle->Down());
        QCOMPARE(form->VisiblePanel(), form->RzPanelSingle);
    }

    void TheVersionLabelOpensTheUpdatePanelWithNoTabDown()
    {
        // The update panel has no tab of its own, so every tab is up until one is clicked again.
        QTest::mouseClick(form->RzLabelUpdate, Qt::LeftButton);
        QCOMPARE(form->VisiblePanel(), form->RzPanelUpdate);
        for (TMyImgButton* tab : {form->MyImgButtonSingle, form->MyImgButtonMulti, form->MyImgButtonSettings})
            QVERIFY(!tab->Down());
        Click(form->MyImgButtonMulti);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMulti);
        QVERIFY(form->MyImgButtonMulti->Down());
    }

    void TheVersionLabelIsAsWideAsItsText()
    {
        TClickLabel* label = form->RzLabelUpdate;
        const QPoint place = label->pos();
        const int height = label->height();
        // The one-letter text checks that the label shrinks as well as grows.
        for (const QString text : {"Version 1.000", "Version 12.3456 (Vorabversion)", "V"}) {
            label->setText(text);
            const int textWidth = label->fontMetrics().horizontalAdvance(text);
            // Up to 4 pixels beyond the text are allowed: a text 80 pixels wide needs a label from
            // 80 to 84 wide.
            QVERIFY2(label->width() >= textWidth && label->width() <= textWidth + 4,
                     qPrintable(QString("'%1': label %2 wide, text %3").arg(text).arg(label->width()).arg(textWidth)));
            QCOMPARE(label->pos(), place);
            QCOMPARE(label->height(), height);
        }
    }

    void ThePressesBesideTheVersionLabelDragTheWindow()
    {
        TClickLabel* label = form->RzLabelUpdate;
        label->setText("Version 1.000");
        WindowPresses presses;
        form->installEventFilter(&presses);
        // A little right of where the text ends, on the bare bottom bar.
        const QPoint beside(label->x() + label->fontMetrics().horizontalAdvance(label->text()) + 15,
                            label->geometry().center().y());
        // The point must miss the link picture, or the press would go to it instead of the bare
        // bar.
        QVERIFY(!form->ImageLink->geometry().contains(beside));

        PressThroughWindow(beside);
        QCOMPARE(presses.count, 1);
        PressThroughWindow(label->geometry().center());
        // The press at the label's centre is taken by the label, so the filter on the window never
        // sees it and the count stays at 1.
        QCOMPARE(presses.count, 1);  // the label's own press opens the update panel, not a drag
        QCOMPARE(form->VisiblePanel(), form->RzPanelUpdate);

        // A longer text (another language, a longer version) reaches over that point now.
        label->setText("Version 1.000 (Vorabversion)");
        // The same point is now inside the longer label, so the press goes to the label and no
        // drag starts.
        QVERIFY(label->geometry().contains(beside));
        PressThroughWindow(beside);
        QCOMPARE(presses.count, 1);
    }

    // What a screen reader reads of the window's own pieces: the tabs as tabs, the editors and
    // lists in a caption's gap by that caption, the display by what it shows, the pictures by a
    // name.
    void AScreenReaderReadsTheWindowsPieces_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        const auto row = [](const char* object, QAccessible::Role role, const QString& name,
                            const QString& description = {}) {
            // The row is named after the object; an empty description means the test below skips
            // that check.
            QTest::newRow(object) << object << int(role) << name << description;
        };
        row("MyImgButtonMulti", QAccessible::PageTab, "Aufgabenliste");
        row("MyImgButtonClose", QAccessible::Button, "In den Infobereich schließen");
        row("RzSpinnerSingleMinutes", QAccessible::SpinBox, QString::fromUtf8("In … Minuten"));
        row("RzDateTimeEditSingleTime", QAccessible::SpinBox, QString::fromUtf8("Um … Uhr"));
        row("RzComboBoxSingleAcustic", QAccessible::ComboBox, "Hinweiston:");
        row("RzLEDDisplaySingle", QAccessible::StaticText, "Verbleibende Zeit: 00:00:00");
        row("ImageLink", QAccessible::Link, "Horalux im Web");
    }
    void AScreenReaderReadsTheWindowsPieces()
    {
        QFETCH(QString, object);
        auto* widget = form->findChild<QWidget*>(object);
        QVERIFY(widget);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        // Compared as int because the column holds the role as int.
        QCOMPARE(int(accessible->role()), role);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        if (!description.isEmpty())
            QCOMPARE(accessible->text(QAccessible::Description), description);
    }

    void CtrlTabTurnsTheTabsAsAClickWould()
    {
        // Ctrl+Tab and Ctrl+PageDown step forward and wrap: countdown, list, settings, then
        // countdown again; Ctrl+PageUp and Ctrl+Shift+Backtab step back.
        QTest::keyClick(form, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMulti);
        QVERIFY(form->MyImgButtonMulti->Down());
        QVERIFY(!form->MyImgButtonSingle->Down());
        QTest::keyClick(form, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(form->VisiblePanel(), form->RzPanelSettings);
        QTest::keyClick(form, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(form->VisiblePanel(), form->RzPanelSingle);
        QTest::keyClick(form, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(form->VisiblePanel(), form->RzPanelSettings);
        // Keyboard switching also moves the focus onto the tab that is now down.
        QVERIFY(form->MyImgButtonSettings->hasFocus());
        QTest::keyClick(form, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMulti);
    }

    // Tab follows the eye: the tabs and window buttons, the panel, then the bottom bar.
    void TabGoesThroughTheWindowInReadingOrder()
    {
        QStringList order;
        QWidget* widget = form->MyImgButtonSingle;
        // Walks the focus chain once round from the countdown tab, keeping only widgets that Tab
        // can reach and that are visible and enabled.
        do {
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled())
                order << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != form->MyImgButtonSingle);
        const auto at = [&](const char* name) { return order.indexOf(name); };
        QVERIFY2(at("MyImgButtonSettings") < at("MyImgButtonSingleStart"), qPrintable(order.join(" ")));
        QVERIFY2(at("MyImgButtonSingleStart") < at("RzSpinnerSingleMinutes"), qPrintable(order.join(" ")));
        QVERIFY2(at("MyCheckBoxSingleFetch") < at("RzLabelUpdate"), qPrintable(order.join(" ")));
        QVERIFY2(at("RzLabelUpdate") < at("ImageLink"), qPrintable(order.join(" ")));
    }

    void TheVersionLabelIsReachedAndOpenedByKeyboard()
    {
        // The label reports itself as a link, and Space on it opens the update panel as a click
        // does.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form->RzLabelUpdate);
        QCOMPARE(accessible->role(), QAccessible::Link);
        form->RzLabelUpdate->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->RzLabelUpdate, Qt::Key_Space);
        QCOMPARE(form->VisiblePanel(), form->RzPanelUpdate);
    }

    void HidingAndShowingKeepsThePanel()
    {
        Click(form->MyImgButtonSettings);
        form->hide();
        // Showing again from the tray must bring back the panel that was open before hiding.
        form->TrayShowClick();
        QCOMPARE(form->VisiblePanel(), form->RzPanelSettings);
    }

private:
    // Clicks at the centre of the widget's own rectangle, in its own coordinates.
    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    // A left press and release at a point of the window, given to whatever lies there, as the
    // pointer would.
    void PressThroughWindow(QPoint at) const
    {
        // Sent to the window handle rather than a widget, so the window picks the child under the
        // point as a real pointer press would.
        QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, at);
    }

    int VisibleCount() const
    {
        int count = 0;
        // Counts panels not explicitly hidden among the six that the window switches between.
        for (QWidget* panel : std::initializer_list<QWidget*>{form->RzPanelSingle, form->RzPanelMulti,
                                                              form->RzPanelMultiStep1, form->RzPanelMultiStep2,
                                                              form->RzPanelUpdate, form->RzPanelSettings})
            count += panel->isHidden() ? 0 : 1;
        return count;
    }

    // Deleted with the test object, taking the private home with it.
    QTemporaryDir home;
    TFormMain* form = nullptr;
};

QTEST_MAIN(NavigationTest)
#include "NavigationTest.moc"
