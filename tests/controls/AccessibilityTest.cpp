/*
 * Checks what the custom image buttons, tabs, check boxes, radio buttons and drop-down lists tell
 * assistive tools: their role and name, their states, the actions they offer, and the events they
 * send when they change. NewControl builds each kind of control from the Kind enum on a
 * TestWindow, and the data-driven slots feed it rows of captions, hints and setups. Announcements
 * follow one path: the statically imported bridge plugin hands Qt a RecordingBridge, and that
 * bridge passes every event to whichever EventRecorder is alive at the time. Events are kept only
 * while a recorder lives, so a test must create its recorder before the changes it counts.
 */
#include "controls/AccessibleControls.h"
#include "controls/CaptionGap.h"
#include "controls/MyCheckBox.h"
#include "controls/MyImgButton.h"
#include "controls/MyRadioButton.h"
#include "tests/controls/ControlTests.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QAccessibleBridge>
#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace horalux::test {
namespace {
class EventRecorder;
}
}  // namespace horalux::test

// Qt hands an update handler nothing while no assistive tool is active, and only the platform
// can say one is; a bridge, the piece that carries events to the desktop's accessibility layer,
// hears every event. This one, built into the test program, passes them to the recorder.
class RecordingAccessibleBridgePlugin : public QAccessibleBridgePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "RecordingBridge.json")
public:
    // Returns one shared bridge for the key "recorder" and null for any other key.
    QAccessibleBridge* create(const QString& key) override;
};

namespace horalux::test {
namespace {

// The events the controls send to assistive tools while a recorder lives, as the recording
// bridge below passes them on.
class EventRecorder {
public:
    // Changed holds the changed states only for StateChanged events; for every other type it stays
    // an empty state set.
    struct Event {
        QAccessible::Event Type;
        QObject* Object;
        QAccessible::State Changed;
    };

    // Only one recorder receives events at a time: a new recorder replaces the current one, and
    // destroying any recorder clears the pointer, so events sent afterwards are dropped.
    EventRecorder() { current_ = this; }
    ~EventRecorder() { current_ = nullptr; }

    // Keeps only the event type, the object pointer and the changed states, because Qt's event
    // does not outlive this call. The object pointer is only compared for identity and is never
    // dereferenced.
    static void Record(QAccessibleEvent* event)
    {
        if (!current_)
            return;
        Event seen{event->type(), event->object(), {}};
        // Qt sends StateChanged as a QAccessibleStateChangeEvent, which is what makes this
        // downcast valid.
        if (event->type() == QAccessible::StateChanged)
            seen.Changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        current_->events_.append(seen);
    }

    // How many state changes touching `checked` were sent for `object`.
    int CheckedChanges(QObject* object) const
    {
        // Each matching event adds a bool, counting as 1, so the result is the number of matches.
        int count = 0;
        for (const Event& event : events_)
            count += event.Type == QAccessible::StateChanged && event.Object == object &&
                     event.Changed.checked;
        return count;
    }
    int NameChanges(QObject* object) const
    {
        int count = 0;
        for (const Event& event : events_)
            count += event.Type == QAccessible::NameChanged && event.Object == object;
        return count;
    }

private:
    // Inline static, so no definition outside the class is needed; null whenever no recorder
    // lives.
    static inline EventRecorder* current_ = nullptr;
    QList<Event> events_;
};

// Ignores the root object; its only job is to forward each update to the recorder.
class RecordingBridge : public QAccessibleBridge {
public:
    void setRootObject(QAccessibleInterface*) override {}
    void notifyAccessibilityUpdate(QAccessibleEvent* event) override { EventRecorder::Record(event); }
};

// Null when Qt has no accessible interface for the widget.
QAccessibleInterface* Accessible(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

// Null when the widget has no accessible interface or that interface offers no actions.
QAccessibleActionInterface* Actions(QWidget* widget)
{
    QAccessibleInterface* accessible = Accessible(widget);
    return accessible ? accessible->actionInterface() : nullptr;
}

}  // namespace

// Each slot builds its own window and controls, so the rows do not share any control state.
class AccessibilityTest : public QObject {
    Q_OBJECT
public:
    // Tab is an image button the window marks as one of its page tabs, latching in group 1
    // with AllowAllUp as the main window's tabs do; GroupButton latches in group 2 without it.
    enum Kind { Button, Tab, GroupButton, CheckBox, Radio };
    Q_ENUM(Kind)
    enum Setup { AtRest, On, Disabled, DisabledOn };
    Q_ENUM(Setup)

private:
    // Buttons of all three kinds use image 0 from the shared button list. Group index 0 makes a
    // plain button that does not latch. Only a Tab gets AllowAllUp and the "Tab" property. Glyph
    // controls show image 0 unchecked and image 1 checked. The parent owns the control.
    QWidget* NewControl(Kind kind, QWidget* parent, QPoint at)
    {
        QWidget* control = nullptr;
        switch (kind) {
        case Button:
        case Tab:
        case GroupButton: {
            auto* button = new TMyImgButton(parent);
            button->SetImages(buttonPictures_.get());
            button->SetImageIndex(0);
            button->SetGroupIndex(kind == Button ? 0 : kind == Tab ? 1 : 2);
            button->SetAllowAllUp(kind == Tab);
            button->setProperty("Tab", kind == Tab);
            control = button;
            break;
        }
        case CheckBox:
        case Radio: {
            TMyGlyphControl* glyph = kind == CheckBox ? static_cast<TMyGlyphControl*>(new TMyCheckBox(parent))
                                                      : new TMyRadioButton(parent);
            glyph->SetImages(glyphPictures_.get());
            glyph->SetImageIndex(0);
            glyph->SetCheckedImageIndex(1);
            control = glyph;
            break;
        }
        }
        // Glyph controls are 150 pixels wide to leave room for a caption beside the glyph; buttons
        // are 30 by 22, the size of their pictures.
        control->setGeometry(QRect(at, QSize(kind == CheckBox || kind == Radio ? 150 : 30, 22)));
        control->show();
        return control;
    }

    // Any control that is not a TMyImgButton is taken to be a TMyGlyphControl, which holds for
    // everything NewControl builds.
    static void SetCaption(QWidget* control, const QString& caption)
    {
        if (auto* button = qobject_cast<TMyImgButton*>(control))
            button->SetCaption(caption);
        else
            qobject_cast<TMyGlyphControl*>(control)->SetCaption(caption);
    }

    // Whether a control is down or checked, as the user sees it.
    static bool IsOn(QWidget* control)
    {
        if (auto* button = qobject_cast<TMyImgButton*>(control))
            return button->Down();
        return qobject_cast<TMyGlyphControl*>(control)->Checked();
    }

    // A check box is toggled; buttons, tabs and radio buttons are pressed.
    static QString MainAction(Kind kind)
    {
        return kind == CheckBox ? QAccessibleActionInterface::toggleAction()
                                : QAccessibleActionInterface::pressAction();
    }

    // Two colours that differ, so the unchecked and checked pictures, index 0 and index 1, can be
    // told apart.
    std::unique_ptr<TImageList> buttonPictures_ = SolidList({30, 22}, DistinctColours(2));
    std::unique_ptr<TImageList> glyphPictures_ = SolidList({20, 17}, DistinctColours(2));

private slots:
    // The name follows this order: the accessible name, then the caption, then the hint. The
    // caption loses its accelerator marks, so "&Ton && Licht" reads "Ton & Licht". A run of
    // spaces, the gap where another control sits, reads as " … ", so "In …spaces… Minuten" reads
    // "In … Minuten".
    void roleAndName_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        const QString none;
        QTest::newRow("button") << Button << "Speichern" << none << none << QAccessible::Button
                                << "Speichern";
        QTest::newRow("button, accelerator") << Button << "&Speichern" << none << none
                                             << QAccessible::Button << "Speichern";
        QTest::newRow("button, caption before hint")
            << Button << "Hilfe" << "Zeigt die Hilfe" << none << QAccessible::Button << "Hilfe";
        QTest::newRow("picture button, hint") << Button << none << "Schließen" << none
                                              << QAccessible::Button << "Schließen";
        QTest::newRow("accessible name first") << Button << "?" << "Hilfe" << "Hilfe öffnen"
                                               << QAccessible::Button << "Hilfe öffnen";
        QTest::newRow("tab") << Tab << "Einmalige Aufgabe" << none << none
                             << QAccessible::PageTab << "Einmalige Aufgabe";
        QTest::newRow("latching button, no tab") << GroupButton << "Ton" << none << none
                                                 << QAccessible::Button << "Ton";
        QTest::newRow("check box") << CheckBox << "Hinweisfenster" << none << none
                                   << QAccessible::CheckBox << "Hinweisfenster";
        QTest::newRow("check box, caption gap")
            << CheckBox << "In                   Minuten" << none << none
            << QAccessible::CheckBox << QString("In \u2026 Minuten");
        QTest::newRow("check box, ampersands") << CheckBox << "&Ton && Licht" << none << none
                                               << QAccessible::CheckBox << "Ton & Licht";
        QTest::newRow("radio button, caption gap")
            << Radio << "Um                   Uhr" << none << none << QAccessible::RadioButton
            << QString("Um \u2026 Uhr");
        QTest::newRow("radio button, hint") << Radio << none << "Täglich" << none
                                            << QAccessible::RadioButton << "Täglich";
    }
    void roleAndName()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QString, accessibleName);
        // An empty hint or accessible name from a row leaves that text blank, so the next source
        // in the order decides the name.
        TestWindow window;
        QWidget* control = NewControl(kind, &window, {10, 10});
        SetCaption(control, caption);
        control->setToolTip(hint);
        control->setAccessibleName(accessibleName);

        QAccessibleInterface* accessible = Accessible(control);
        QVERIFY(accessible);
        QTEST(accessible->role(), "role");
        QTEST(accessible->text(QAccessible::Name), "name");
    }

    // Tabs and latching buttons are checkable and read both checked and pressed while down. Glyph
    // controls read checked but never pressed. A plain button is not checkable at all.
    void states_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("disabled");
        QTest::newRow("button") << Button << AtRest << false << false << false << false;
        QTest::newRow("disabled button") << Button << Disabled << false << false << false << true;
        QTest::newRow("tab up") << Tab << AtRest << true << false << false << false;
        QTest::newRow("tab down") << Tab << On << true << true << true << false;
        QTest::newRow("latching button down") << GroupButton << On << true << true << true
                                              << false;
        QTest::newRow("check box") << CheckBox << AtRest << true << false << false << false;
        QTest::newRow("check box ticked") << CheckBox << On << true << true << false << false;
        QTest::newRow("disabled check box ticked")
            << CheckBox << DisabledOn << true << true << false << true;
        QTest::newRow("radio button checked") << Radio << On << true << true << false << false;
    }
    void states()
    {
        QFETCH(Kind, kind);
        QFETCH(Setup, setup);
        TestWindow window;
        QWidget* control = NewControl(kind, &window, {10, 10});
        // The control is put down or checked before it is disabled, so DisabledOn tests a disabled
        // control that keeps its checked state.
        if (setup == On || setup == DisabledOn) {
            if (auto* button = qobject_cast<TMyImgButton*>(control))
                button->SetDown(true);
            else
                qobject_cast<TMyGlyphControl*>(control)->SetChecked(true);
        }
        control->setEnabled(setup != Disabled && setup != DisabledOn);

        const QAccessible::State state = Accessible(control)->state();
        QTEST(bool(state.checkable), "checkable");
        QTEST(bool(state.checked), "checked");
        QTEST(bool(state.pressed), "pressed");
        QTEST(bool(state.disabled), "disabled");
        // Every row, disabled ones included, must stay focusable.
        QVERIFY(state.focusable);
    }

    // The same clicks, once with the mouse and once through the control's action: after each,
    // both rows of controls are in the same state and have reported the same clicks.
    void theActionClicksAsTheMouseDoes_data()
    {
        QTest::addColumn<QList<Kind>>("row");
        QTest::addColumn<QList<int>>("clicks");  // indexes into the row
        // Index 2 is a plain button among two tabs. Clicking a tab twice in a row tests how the
        // action and the mouse treat a second click on a tab that is already down.
        QTest::newRow("tabs") << QList<Kind>{Tab, Tab, Button} << QList<int>{0, 1, 1, 2, 0, 0};
        QTest::newRow("latching buttons") << QList<Kind>{GroupButton, GroupButton}
                                          << QList<int>{0, 0, 1, 1, 0};
        QTest::newRow("check box and radio buttons")
            << QList<Kind>{CheckBox, Radio, Radio} << QList<int>{0, 1, 2, 2, 0, 1, 0};
    }
    void theActionClicksAsTheMouseDoes()
    {
        QFETCH(QList<Kind>, row);
        QFETCH(QList<int>, clicks);
        TestWindow window;
        // Mouse clicks reach only a window that has been exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* mouseRow = new QWidget(&window);
        mouseRow->setGeometry(0, 0, 400, 40);
        auto* actionRow = new QWidget(&window);
        actionRow->setGeometry(0, 50, 400, 40);
        mouseRow->show();
        actionRow->show();
        QList<QWidget*> byMouse;
        QList<QWidget*> byAction;
        QList<std::shared_ptr<QSignalSpy>> mouseSpies;
        QList<std::shared_ptr<QSignalSpy>> actionSpies;
        // Controls sit 160 pixels apart, so the three in a row fit the 400-pixel width even at 150
        // pixels each.
        for (int i = 0; i < row.size(); ++i) {
            byMouse << NewControl(row[i], mouseRow, {i * 160, 0});
            byAction << NewControl(row[i], actionRow, {i * 160, 0});
            // The old SIGNAL string form lets one spy connect to clicked() on controls of
            // different classes.
            mouseSpies << std::make_shared<QSignalSpy>(byMouse[i], SIGNAL(clicked()));
            actionSpies << std::make_shared<QSignalSpy>(byAction[i], SIGNAL(clicked()));
        }

        bool anyOn = false;
        for (int step = 0; step < clicks.size(); ++step) {
            const int i = clicks[step];
            QTest::mouseClick(byMouse[i], Qt::LeftButton, {}, QPoint(5, 5));
            QAccessibleActionInterface* actions = Actions(byAction[i]);
            QVERIFY(actions);
            QVERIFY2(actions->actionNames().contains(MainAction(row[i])),
                     qPrintable(actions->actionNames().join(',')));
            actions->doAction(MainAction(row[i]));
            // Every control in the row is compared, not only the clicked one, because a group
            // releases its other members.
            for (int j = 0; j < row.size(); ++j) {
                const QByteArray where = QByteArray("step ") + QByteArray::number(step) +
                                         ", control " + QByteArray::number(j);
                QVERIFY2(IsOn(byAction[j]) == IsOn(byMouse[j]), where);
                QVERIFY2(actionSpies[j]->count() == mouseSpies[j]->count(), where);
                anyOn = anyOn || IsOn(byAction[j]);
            }
        }
        // Without this check the test would also pass if no click ever latched or checked
        // anything, since all-off rows compare equal.
        QVERIFY2(anyOn, "the clicks latched or checked something");
    }

    void aDisabledControlOffersNoAction_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("button") << Button;
        QTest::newRow("tab") << Tab;
        QTest::newRow("check box") << CheckBox;
        QTest::newRow("radio button") << Radio;
    }
    void aDisabledControlOffersNoAction()
    {
        QFETCH(Kind, kind);
        TestWindow window;
        QWidget* control = NewControl(kind, &window, {10, 10});
        QSignalSpy clicks(control, SIGNAL(clicked()));
        QAccessibleActionInterface* actions = Actions(control);
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(MainAction(kind)));

        // Disabling the control must remove the main action from the list it offers, and a call to
        // doAction must still do nothing.
        control->setEnabled(false);
        QVERIFY(!actions->actionNames().contains(MainAction(kind)));
        actions->doAction(MainAction(kind));
        QCOMPARE(clicks.count(), 0);
        QVERIFY(!IsOn(control));
    }

    // Lists in the gaps of one caption are told apart by the words around each gap, and the
    // entry they show is their value, not their name.
    void aDropDownListIsReadByItsCaption()
    {
        TestWindow window;
        // Widened to 380 pixels so the caption with its two gaps fits. NameAfterCaption names a
        // list by the words on both sides of gap 0 or gap 1.
        auto* radio = static_cast<TMyRadioButton*>(NewControl(Radio, &window, {10, 10}));
        radio->resize(380, 22);
        radio->SetCaption("Von                           bis                         ausführen");
        const QStringList days{"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag"};
        auto* first = new QComboBox(&window);
        auto* last = new QComboBox(&window);
        auto* unnamed = new QComboBox(&window);
        for (QComboBox* list : {first, last, unnamed})
            list->addItems(days);
        last->setCurrentIndex(4);
        unnamed->setCurrentIndex(2);
        NameAfterCaption(radio, first, 0);
        NameAfterCaption(radio, last, 1);

        const auto read = [](QComboBox* list, QAccessible::Text kind) { return Accessible(list)->text(kind); };
        QCOMPARE(Accessible(first)->role(), QAccessible::ComboBox);
        QCOMPARE(read(first, QAccessible::Name), QString("Von \u2026 bis"));
        QCOMPARE(read(first, QAccessible::Value), QString("Montag"));
        QCOMPARE(read(last, QAccessible::Name), QString("bis \u2026 ausführen"));
        QCOMPARE(read(last, QAccessible::Value), QString("Freitag"));
        // A list named by no caption falls back to its current entry for its name.
        QCOMPARE(read(unnamed, QAccessible::Name), QString("Mittwoch"));
        // The list it drops down is its child, so a screen reader still finds the entries.
        QCOMPARE(Accessible(first)->childCount(), 1);
        QCOMPARE(Accessible(first)->child(0)->object(), static_cast<QObject*>(first->view()));
    }

    // A screen reader hears a box ticked, a radio button of the group give way, a tab come up
    // as another goes down, and a caption change.
    void changesAreAnnounced()
    {
        // Setup for changesAreAnnounced.
        TestWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* box = NewControl(CheckBox, &window, {0, 0});
        QWidget* first = NewControl(Radio, &window, {0, 30});
        QWidget* second = NewControl(Radio, &window, {0, 60});
        QWidget* tab = NewControl(Tab, &window, {200, 0});
        QWidget* otherTab = NewControl(Tab, &window, {240, 0});
        // These initial states are set before the recorder exists, so the events they send are not
        // counted.
        qobject_cast<TMyRadioButton*>(first)->SetChecked(true);
        qobject_cast<TMyImgButton*>(tab)->SetDown(true);
        EventRecorder recorder;

        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
        // Each click on the box toggles it and sends exactly one checked change, so two clicks
        // give a count of 2.
        QCOMPARE(recorder.CheckedChanges(box), 1);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(recorder.CheckedChanges(box), 2);

        QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(recorder.CheckedChanges(second), 1);
        // The first radio button gives way, which counts as its own checked change.
        QCOMPARE(recorder.CheckedChanges(first), 1);
        // Clicking the checked one changes nothing, so nothing is announced.
        QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(recorder.CheckedChanges(second), 1);

        QTest::mouseClick(otherTab, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(recorder.CheckedChanges(otherTab), 1);
        // Pressing the other tab raises the first tab, and each tab reports one change.
        QCOMPARE(recorder.CheckedChanges(tab), 1);

        SetCaption(box, "Hinweiston");
        SetCaption(tab, "Aufgabenliste");
        // Each caption change sends exactly one name change for that control.
        QCOMPARE(recorder.NameChanges(box), 1);
        QCOMPARE(recorder.NameChanges(tab), 1);
        QCOMPARE(Accessible(box)->text(QAccessible::Name), QString("Hinweiston"));
    }
};

// Hands the runner a fresh test object, which the caller then owns.
std::unique_ptr<QObject> NewAccessibilityTest()
{
    return std::make_unique<AccessibilityTest>();
}

}  // namespace horalux::test

// Runs when Qt loads the plugin's bridges.
QAccessibleBridge* RecordingAccessibleBridgePlugin::create(const QString& key)
{
    if (key != QLatin1String("recorder"))
        return nullptr;
    // Qt keeps the bridges it loads to the end of the process and never deletes them: the
    // plugin owns what it makes.
    static std::unique_ptr<horalux::test::RecordingBridge> bridge;
    if (!bridge)
        bridge = std::make_unique<horalux::test::RecordingBridge>();
    return bridge.get();
}

// Makes the statically built plugin known to Qt's plugin loader.
Q_IMPORT_PLUGIN(RecordingAccessibleBridgePlugin)

#include "AccessibilityTest.moc"
