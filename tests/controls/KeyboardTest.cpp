#include "controls/MyCheckBox.h"
#include "controls/MyImgButton.h"
#include "controls/MyRadioButton.h"
#include "tests/controls/ControlTests.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <cstdlib>

namespace horalux::test {
namespace {

// The pixels of `marked` that an eye tells apart from `plain` at once: far from it in lightness.
int StandingOut(const QImage& marked, const QImage& plain)
{
    int count = 0;
    for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x) {
            const int before = QColor::fromRgba(plain.pixel(x, y)).lightness();
            count += std::abs(QColor::fromRgba(marked.pixel(x, y)).lightness() - before) >= 100;
        }
    }
    return count;
}

// A window with an entry field that has the focus, followed in the focus chain by a latching
// image button, a check box and a radio button. The pictures are of colours far from the
// mark's green.
class Form {
public:
    enum Control { Button, CheckBox, Radio };

    explicit Form(QColor buttonColour = QColor(30, 30, 120))
        : buttonPictures_(SolidList({30, 22}, {buttonColour})),
          glyphPictures_(SolidList({20, 17}, {QColor(120, 30, 30), QColor(120, 30, 120)}))
    {
        edit = new QLineEdit(&window);
        edit->setGeometry(10, 10, 100, 22);
        button = new TMyImgButton(&window);
        button->setGeometry(10, 40, 30, 22);
        button->SetImages(buttonPictures_.get());
        button->SetImageIndex(0);
        button->SetGroupIndex(1);
        button->SetAllowAllUp(true);
        box = new TMyCheckBox(&window);
        box->setGeometry(10, 70, 150, 22);
        radio = new TMyRadioButton(&window);
        radio->setGeometry(10, 100, 150, 22);
        for (TMyGlyphControl* glyph : {static_cast<TMyGlyphControl*>(box),
                                       static_cast<TMyGlyphControl*>(radio)}) {
            glyph->SetImages(glyphPictures_.get());
            glyph->SetImageIndex(0);
            glyph->SetCheckedImageIndex(1);
            QPalette palette = glyph->palette();
            palette.setColor(QPalette::WindowText, Qt::white);
            glyph->setPalette(palette);
        }
        box->SetCaption("Hinweisfenster");
        radio->SetCaption("In                   Minuten");
        for (QWidget* widget : {static_cast<QWidget*>(edit), At(Button), At(CheckBox), At(Radio)})
            widget->show();
        window.activateWindow();
    }

    QWidget* At(Control control) const
    {
        switch (control) {
        case Button:
            return button;
        case CheckBox:
            return box;
        case Radio:
            return radio;
        }
        return nullptr;
    }

    // Whether the control is down or checked.
    bool IsOn(Control control) const
    {
        return control == Button ? button->Down()
                                 : static_cast<TMyGlyphControl*>(At(control))->Checked();
    }

    // Moves the focus with Tab from the entry field until it reaches `control`.
    bool TabTo(QWidget* control)
    {
        edit->setFocus(Qt::MouseFocusReason);
        for (int i = 0; i < 6 && QApplication::focusWidget() != control; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == control;
    }

    TestWindow window;
    QLineEdit* edit;
    TMyImgButton* button;
    TMyCheckBox* box;
    TMyRadioButton* radio;

private:
    std::unique_ptr<TImageList> buttonPictures_;
    std::unique_ptr<TImageList> glyphPictures_;
};

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
public:
    enum Control { Button = Form::Button, CheckBox = Form::CheckBox, Radio = Form::Radio };
    Q_ENUM(Control)

private slots:
    // Tab walks through the controls and back; a click works them but leaves the focus where
    // it was, so a mouse user sees no change.
    void focusComesByTabOnly()
    {
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.edit->setFocus(Qt::MouseFocusReason);
        QSignalSpy clicks(form.box, &TMyCheckBox::clicked);
        for (Form::Control control : {Form::Button, Form::CheckBox, Form::Radio}) {
            QTest::mouseClick(form.At(control), Qt::LeftButton, {}, QPoint(5, 5));
            QVERIFY(form.IsOn(control));
            QCOMPARE(QApplication::focusWidget(), form.edit);
        }
        QCOMPARE(clicks.count(), 1);

        QTest::keyClick(form.edit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.button);
        QTest::keyClick(form.button, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.box);
        QTest::keyClick(form.box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.radio);
        QTest::keyClick(form.radio, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form.box);
    }

    void keysWorkTheFocusedControl_data()
    {
        QTest::addColumn<Control>("control");
        QTest::addColumn<Qt::Key>("key");
        for (Control control : {Button, CheckBox, Radio}) {
            const QByteArray name = QMetaEnum::fromType<Control>().valueToKey(control);
            QTest::newRow(name + ", Space") << control << Qt::Key_Space;
            QTest::newRow(name + ", Return") << control << Qt::Key_Return;
            QTest::newRow(name + ", Enter") << control << Qt::Key_Enter;
        }
    }
    void keysWorkTheFocusedControl()
    {
        QFETCH(Control, control);
        QFETCH(Qt::Key, key);
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QWidget* target = form.At(Form::Control(control));
        QVERIFY(form.TabTo(target));
        QSignalSpy clicks(target, SIGNAL(clicked()));

        QTest::keyClick(target, key);
        QVERIFY(form.IsOn(Form::Control(control)));
        QCOMPARE(clicks.count(), 1);
        // Again, as a second click: the tab (AllowAllUp) comes up and the box is cleared, while
        // a checked radio button stays checked.
        QTest::keyClick(target, key);
        QCOMPARE(form.IsOn(Form::Control(control)), control == Radio);
        QCOMPARE(clicks.count(), 2);
        // A key held down clicks once, however often it repeats.
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(target, &repeat);
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(QApplication::focusWidget(), target);
    }

    void theFocusMarkShowsOnlyForTheKeyboard_data()
    {
        QTest::addColumn<Control>("control");
        QTest::newRow("button") << Button;
        QTest::newRow("check box") << CheckBox;
        QTest::newRow("radio button") << Radio;
    }
    void theFocusMarkShowsOnlyForTheKeyboard()
    {
        QFETCH(Control, control);
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QWidget* target = form.At(Form::Control(control));
        const QImage plain = Rendered(*target);

        // Focus given by the program, not by the user's keys, shows nothing.
        target->setFocus(Qt::OtherFocusReason);
        QVERIFY(target->hasFocus());
        QCOMPARE(Rendered(*target), plain);

        QVERIFY(form.TabTo(target));
        const QImage marked = Rendered(*target);
        QVERIFY2(StandingOut(marked, plain) >= 20, "a frame that stands out");
        // The frame surrounds what the control shows: it leaves the middle of the glyph and
        // of the button as they were.
        QCOMPARE(marked.pixel(15, 11), plain.pixel(15, 11));

        form.edit->setFocus(Qt::TabFocusReason);
        QCOMPARE(Rendered(*target), plain);
    }

    // The real buttons are green, light or dark, and lie on the dark ground: the mark must show
    // on each of them all round.
    void theFocusMarkStandsOutOnAnyGround_data()
    {
        QTest::addColumn<QColor>("ground");
        QTest::newRow("green button") << QColor(0x4f, 0xa7, 0x05);
        QTest::newRow("light field") << QColor(0xf1, 0xfe, 0xe7);
        QTest::newRow("dark ground") << QColor(50, 50, 50);
        QTest::newRow("grey tab") << QColor(0x8c, 0x8c, 0x8c);
    }
    void theFocusMarkStandsOutOnAnyGround()
    {
        QFETCH(QColor, ground);
        Form form(ground);
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        const QImage plain = Rendered(*form.button);
        QVERIFY(form.TabTo(form.button));
        const QImage marked = Rendered(*form.button);
        // Each side of the 30 x 22 button carries the mark along most of its length.
        const auto side = [&](QRect strip) { return StandingOut(marked.copy(strip), plain.copy(strip)); };
        QVERIFY2(side({0, 0, 30, 4}) >= 20, "top");
        QVERIFY2(side({0, 18, 30, 4}) >= 20, "bottom");
        QVERIFY2(side({0, 0, 4, 22}) >= 14, "left");
        QVERIFY2(side({26, 0, 4, 22}) >= 14, "right");
    }

    // "&X" in a caption makes Alt+X click the button, from wherever the focus is.
    void theCaptionAcceleratorClicks()
    {
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.edit->setFocus(Qt::MouseFocusReason);
        form.button->SetCaption("&Xylophon");
        QSignalSpy clicks(form.button, &TMyImgButton::clicked);

        QTest::keyClick(form.edit, Qt::Key_X, Qt::AltModifier);
        QCOMPARE(clicks.count(), 1);
        QVERIFY2(form.button->Down(), "the group latches as for a click");
        QCOMPARE(QApplication::focusWidget(), form.edit);

        form.button->SetCaption("&Yak");
        QTest::keyClick(form.edit, Qt::Key_X, Qt::AltModifier);
        QCOMPARE(clicks.count(), 1);
        QTest::keyClick(form.edit, Qt::Key_Y, Qt::AltModifier);
        QCOMPARE(clicks.count(), 2);
        QVERIFY(!form.button->Down());

        form.button->setEnabled(false);
        QTest::keyClick(form.edit, Qt::Key_Y, Qt::AltModifier);
        form.button->setEnabled(true);
        form.button->hide();
        QTest::keyClick(form.edit, Qt::Key_Y, Qt::AltModifier);
        QCOMPARE(clicks.count(), 2);
    }
};

std::unique_ptr<QObject> NewKeyboardTest()
{
    return std::make_unique<KeyboardTest>();
}

}  // namespace horalux::test

#include "KeyboardTest.moc"
