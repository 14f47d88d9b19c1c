/*
 * Drives TMyImgButton through pointer, click, enable and code changes, then checks its reported
 * state, chosen picture, caption colour, caption place and rendered pixels. Each data-driven slot
 * pairs a _data table of expectations with a body that builds a fresh TestWindow, a solid-colour
 * image list and buttons made by NewButton, then replays a scripted sequence of events before
 * comparing. The group tests place buttons under shared and separate parents, so latching, the
 * AllowAllUp hand-over and untouched groups can be seen side by side. PlaceCaption is checked as a
 * plain function. CaptionImage renders captions on a transparent picture, so only text ink is
 * measured.
 */
#include "controls/MyImgButton.h"
#include "tests/controls/ControlTests.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

namespace horalux::test {
namespace {

using State = TMyImgButton::TButtonState;

// Three clearly different caption colours, so comparing the caption colour against one of them
// shows whether the button chose its rest, hot or down colour.
const QColor FontColour(16, 32, 48);
const QColor HotColour(0, 200, 0);
const QColor DownColour(200, 0, 0);

// A 30 x 22 button with a list of six pictures of that size, as the window buttons have.
TMyImgButton* NewButton(QWidget* parent, QPoint at, TImageList* list, int group = 0,
                        bool allowAllUp = false)
{
    auto* button = new TMyImgButton(parent);
    button->setGeometry(QRect(at, QSize(30, 22)));
    button->SetImages(list);
    button->SetGroupIndex(group);
    button->SetAllowAllUp(allowAllUp);
    button->show();
    return button;
}

// The list holds the normal, hot, pressed, selected and disabled indexes in that order and needs
// at least five entries; -1 leaves that picture unset, as the rows that fall back to another
// picture show.
void SetIndexes(TMyImgButton& button, const QList<int>& indexes)
{
    button.SetImageIndex(indexes[0]);
    button.SetHotImageIndex(indexes[1]);
    button.SetPressedImageIndex(indexes[2]);
    button.SetSelectedImageIndex(indexes[3]);
    button.SetDisabledImageIndex(indexes[4]);
}

// The button rendered with the given caption on a transparent picture.
QImage CaptionImage(const QString& caption)
{
    // A single fully transparent 99 x 29 picture, so every inked pixel of the result comes from
    // the caption alone; the button is never shown and is only rendered.
    TImageList list({99, 29});
    QImage clear(list.Size(), QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    list.Add("clear", clear);
    TMyImgButton button;
    button.resize(list.Size());
    button.SetImages(&list);
    button.SetImageIndex(0);
    button.SetCaption(caption);
    return Rendered(button);
}

}  // namespace

// Qt Test slots for the image button; each slot ending in _data feeds its rows to the slot of the
// same name without the suffix.
class ImgButtonTest : public QObject {
    Q_OBJECT
public:
    // Each Situation names the pointer, click and enable steps that stateAndPicture replays before
    // it compares; Pressed and PressedOut keep the left button held until the end of the row.
    enum Situation {
        Rest, Hot, Pressed, PressedOut, Latched, LatchedHot, Disabled, DisabledHot,
        EnabledAgain, EnabledAgainLatched
    };
    // Registers the enum with the meta-object system, which addColumn and QFETCH need in order to
    // use it as a column type.
    Q_ENUM(Situation)
    enum Tone { FontTone, HotTone, DownTone, GreyTone };
    Q_ENUM(Tone)

private slots:
    void stateAndPicture_data()
    {
        QTest::addColumn<QList<int>>("indexes");  // normal, hot, pressed, selected, disabled
        QTest::addColumn<int>("group");
        QTest::addColumn<Situation>("situation");
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("picture");
        QTest::addColumn<bool>("greyed");
        QTest::addColumn<Tone>("tone");
        // shifted means the caption rect starts at (1, 1) instead of the origin, the one-pixel
        // move that SetDownOffset asks for.
        QTest::addColumn<bool>("shifted");

        // window has no selected or disabled picture, tab latches on its pressed picture,
        // tabWithoutSelected puts its pictures at 3 to 5 with no selected one, and action has a
        // disabled picture of its own.
        const QList<int> window{0, 1, 2, -1, -1};
        const QList<int> tab{0, 1, 2, 2, -1};
        const QList<int> tabWithoutSelected{3, 4, 5, -1, -1};
        const QList<int> action{0, 1, 2, 2, 3};
        auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
        row("at rest") << window << 0 << Rest << State::bsUp << 0 << false << FontTone << false;
        row("hot") << window << 0 << Hot << State::bsUp << 1 << false << HotTone << false;
        row("pressed") << window << 0 << Pressed << State::bsDown << 2 << false << DownTone
                       << true;
        row("pressed, pointer gone")
            << window << 0 << PressedOut << State::bsUp << 0 << false << FontTone << false;
        row("tab pressed") << tab << 1 << Pressed << State::bsDown << 2 << false << DownTone
                           << true;
        row("tab latched") << tab << 1 << Latched << State::bsExclusive << 2 << false
                           << DownTone << true;
        row("tab latched, hot") << tab << 1 << LatchedHot << State::bsExclusive << 2 << false
                                << DownTone << true;
        // With no selected picture a latched button shows its normal picture 3, or its hot picture
        // 4 under the pointer, yet its caption still takes the down colour and the offset.
        row("latched without selected picture")
            << tabWithoutSelected << 1 << Latched << State::bsExclusive << 3 << false
            << DownTone << true;
        row("latched without selected picture, hot")
            << tabWithoutSelected << 1 << LatchedHot << State::bsExclusive << 4 << false
            << DownTone << true;
        // A disabled picture is drawn as it is, not greyed, and the pointer over the button does
        // not swap in the hot picture.
        row("disabled with disabled picture")
            << action << 0 << Disabled << State::bsDisabled << 3 << false << GreyTone << false;
        row("disabled with disabled picture, hot")
            << action << 0 << DisabledHot << State::bsDisabled << 3 << false << GreyTone
            << false;
        // Without a disabled picture the normal picture is drawn greyed instead; with the pointer
        // over it, the hot picture 1 is the one greyed.
        row("disabled without disabled picture")
            << tab << 0 << Disabled << State::bsDisabled << 0 << true << GreyTone << false;
        row("disabled without disabled picture, hot")
            << tab << 0 << DisabledHot << State::bsDisabled << 1 << true << GreyTone << false;
        row("enabled again") << tab << 1 << EnabledAgain << State::bsUp << 0 << false
                             << FontTone << false;
        row("enabled again, latched") << tab << 1 << EnabledAgainLatched << State::bsExclusive
                                      << 2 << false << DownTone << true;
        // Index 7 with six pictures: CurrentImageIndex still reports 7, and the body then expects
        // a transparent corner with only the caption drawn.
        row("picture beyond the list") << QList<int>{7, -1, -1, -1, -1} << 0 << Rest
                                       << State::bsUp << 7 << false << FontTone << false;
        row("hot picture beyond the list") << QList<int>{0, 9, -1, -1, -1} << 0 << Hot
                                           << State::bsUp << 9 << false << HotTone << false;
    }
    void stateAndPicture()
    {
        QFETCH(QList<int>, indexes);
        QFETCH(int, group);
        QFETCH(Situation, situation);
        TestWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The pointer starts outside, so no row begins hot from wherever an earlier row left it.
        QTest::mouseMove(&window, TestWindow::Away());
        const auto list = SolidList({30, 22}, DistinctColours(6));
        TMyImgButton* button = NewButton(&window, {10, 10}, list.get(), group);
        SetIndexes(*button, indexes);
        button->SetCaption("Ok");
        button->SetDownOffset(true);
        QPalette palette = button->palette();
        // QPalette::setColor without a group sets every group, so the grey expected for disabled
        // rows is read from the application palette, not from this one.
        palette.setColor(QPalette::WindowText, FontColour);
        button->setPalette(palette);
        button->SetCaptionHotColor(HotColour);
        button->SetCaptionDownColor(DownColour);

        const bool held = situation == Pressed || situation == PressedOut;
        if (situation == Hot || situation == LatchedHot || held)
            QTest::mouseMove(button);
        if (held)
            QTest::mousePress(button, Qt::LeftButton);
        // (-5, 5) lies left of the button, so the press is still held but the pointer has left it.
        if (situation == PressedOut)
            QTest::mouseMove(button, QPoint(-5, 5));
        if (situation == Latched || situation == LatchedHot || situation == EnabledAgainLatched)
            QTest::mouseClick(button, Qt::LeftButton);
        // Moving away turns a latched button from hot back to plain; LatchedHot skips this step to
        // keep the pointer over it.
        if (situation == Latched || situation == EnabledAgainLatched)
            QTest::mouseMove(&window, TestWindow::Away());
        if (situation == Disabled || situation == DisabledHot || situation == EnabledAgain ||
            situation == EnabledAgainLatched) {
            button->setEnabled(false);
            // The face is painted once while disabled, so the EnabledAgain rows check the state
            // after a disabled paint, not only after the flag changes.
            Rendered(*button);
        }
        if (situation == DisabledHot)
            QTest::mouseMove(button);
        if (situation == EnabledAgain || situation == EnabledAgainLatched)
            button->setEnabled(true);

        QFETCH(State, state);
        QFETCH(int, picture);
        QFETCH(bool, greyed);
        QFETCH(Tone, tone);
        QFETCH(bool, shifted);
        // Ordered like the Tone enum, whose value picks the expected caption colour from this
        // array.
        const QColor tones[] = {
            FontColour, HotColour, DownColour,
            QApplication::palette().color(QPalette::Disabled, QPalette::WindowText)};
        QCOMPARE(button->State(), state);
        QCOMPARE(button->CurrentImageIndex(), picture);
        QCOMPARE(button->DrawsGreyed(), greyed);
        QCOMPARE(button->CaptionColor(), tones[tone]);
        QCOMPARE(button->CaptionPlacement().Rect.topLeft(), shifted ? QPoint(1, 1) : QPoint());

        const QImage face = Rendered(*button);
        // The pixel at (1, 1) is expected to show the picture's colour, as DrawnPixel gives it
        // greyed or not; a picture past the end of the list leaves that corner transparent.
        if (picture < list->Count()) {
            QCOMPARE(face.pixel(1, 1), DrawnPixel(*list, picture, greyed));
        } else {
            QCOMPARE(qAlpha(face.pixel(1, 1)), 0);
            QVERIFY2(InkBounds(face).isValid(), "the caption is drawn without a picture");
        }
        // The release lands away from the button, so no click follows and the mouse is not left
        // held for the next row.
        if (held)
            QTest::mouseRelease(&window, Qt::LeftButton, {}, TestWindow::Away());
    }

    void aPressThatLeavesGivesNoClick_data()
    {
        QTest::addColumn<int>("group");
        QTest::newRow("push button") << 0;
        QTest::newRow("group button") << 1;
    }
    void aPressThatLeavesGivesNoClick()
    {
        QFETCH(int, group);
        TestWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto list = SolidList({30, 22}, DistinctColours(3));
        TMyImgButton* button = NewButton(&window, {10, 10}, list.get(), group);
        SetIndexes(*button, {0, 1, 2, -1, -1});
        QSignalSpy clicks(button, &TMyImgButton::clicked);

        QTest::mouseMove(button);
        QTest::mousePress(button, Qt::LeftButton);
        // The button is 30 wide, so (35, 5) is 5 px past its right edge; moving out lifts it to up
        // with the normal picture while the press stays held, and moving back to (5, 5) presses it
        // again with picture 2.
        QTest::mouseMove(button, QPoint(35, 5));
        QCOMPARE(button->State(), State::bsUp);
        QVERIFY(!button->MouseInControl());
        QCOMPARE(button->CurrentImageIndex(), 0);
        QTest::mouseMove(button, QPoint(5, 5));
        QCOMPARE(button->State(), State::bsDown);
        QCOMPARE(button->CurrentImageIndex(), 2);
        QTest::mouseMove(button, QPoint(35, 5));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(35, 5));
        // Released outside, so no clicked signal for either a push button or a group button.
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(button->State(), State::bsUp);
        QVERIFY(!button->Down());
        QCOMPARE(button->CurrentImageIndex(), 0);

        // The button is not left in a half-pressed state: the next click counts.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        // After a real click a group button latches down while a push button comes back up.
        QCOMPARE(button->Down(), group != 0);
    }

    void groupButtonsLatch_data()
    {
        QTest::addColumn<bool>("allowAllUp");
        QTest::newRow("AllowAllUp") << true;
        QTest::newRow("no AllowAllUp") << false;
    }
    void groupButtonsLatch()
    {
        QFETCH(bool, allowAllUp);
        TestWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto list = SolidList({30, 22}, DistinctColours(3));
        auto* tabs = new QWidget(&window);
        tabs->setGeometry(0, 0, 200, 40);
        auto* elsewhere = new QWidget(&window);
        elsewhere->setGeometry(0, 50, 200, 40);
        TMyImgButton* first = NewButton(tabs, {0, 0}, list.get(), 1, allowAllUp);
        TMyImgButton* second = NewButton(tabs, {40, 0}, list.get(), 1, allowAllUp);
        // otherGroup shares the parent but has index 2, and otherParent has index 1 under another
        // parent; both are set down and must stay down, so a group is matched by both parent and
        // index.
        TMyImgButton* otherGroup = NewButton(tabs, {80, 0}, list.get(), 2);
        TMyImgButton* otherParent = NewButton(elsewhere, {0, 0}, list.get(), 1);
        tabs->show();
        elsewhere->show();
        otherGroup->SetDown(true);
        otherParent->SetDown(true);
        QSignalSpy firstClicks(first, &TMyImgButton::clicked);
        QSignalSpy secondClicks(second, &TMyImgButton::clicked);

        QTest::mouseClick(first, Qt::LeftButton);
        QVERIFY(first->Down());
        QCOMPARE(first->State(), State::bsExclusive);
        QTest::mouseClick(second, Qt::LeftButton);
        QVERIFY(second->Down());
        QVERIFY(!first->Down());
        QCOMPARE(first->State(), State::bsUp);

        // A second click on the latched button still emits clicked, so the second button's count
        // reaches 2; AllowAllUp alone decides whether it comes up.
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(second->Down(), !allowAllUp);
        QCOMPARE(second->State(), allowAllUp ? State::bsUp : State::bsExclusive);
        QCOMPARE(firstClicks.count(), 1);
        QCOMPARE(secondClicks.count(), 2);
        QVERIFY2(otherGroup->Down() && otherParent->Down(), "other groups are left alone");
    }

    // Going down, a button hands its AllowAllUp to every other button of its group, so the
    // group behaves by the rule of the button pressed last.
    void theGroupTakesOverAllowAllUp_data()
    {
        QTest::addColumn<bool>("pressedAllows");
        QTest::newRow("pressed button allows all up") << true;
        QTest::newRow("pressed button keeps one down") << false;
    }
    void theGroupTakesOverAllowAllUp()
    {
        QFETCH(bool, pressedAllows);
        TestWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto list = SolidList({30, 22}, DistinctColours(3));
        // other and third start with the opposite setting, so after the click their AllowAllUp
        // must have been overwritten with the pressed button's value.
        TMyImgButton* pressed = NewButton(&window, {0, 0}, list.get(), 1, pressedAllows);
        TMyImgButton* other = NewButton(&window, {40, 0}, list.get(), 1, !pressedAllows);
        TMyImgButton* third = NewButton(&window, {80, 0}, list.get(), 1, !pressedAllows);

        QTest::mouseClick(pressed, Qt::LeftButton);
        QCOMPARE(other->AllowAllUp(), pressedAllows);
        QCOMPARE(third->AllowAllUp(), pressedAllows);
        QTest::mouseClick(other, Qt::LeftButton);
        QVERIFY(other->Down());
        // The second click on other raises it only if the group took AllowAllUp true.
        QTest::mouseClick(other, Qt::LeftButton);
        QCOMPARE(other->Down(), !pressedAllows);
    }

    void downFromCode_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("allowAllUp");
        QTest::addColumn<bool>("downBefore");
        QTest::addColumn<bool>("request");
        QTest::addColumn<bool>("down");
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("siblingDown");
        QTest::newRow("push button can't latch")
            << 0 << false << false << true << false << State::bsUp << false;
        QTest::newRow("group button latches, sibling goes up")
            << 1 << false << false << true << true << State::bsExclusive << false;
        QTest::newRow("raised with AllowAllUp")
            << 1 << true << true << false << false << State::bsUp << false;
        QTest::newRow("stays down without AllowAllUp but is drawn up")
            << 1 << false << true << false << true << State::bsUp << false;
    }
    void downFromCode()
    {
        QFETCH(int, group);
        QFETCH(bool, allowAllUp);
        QFETCH(bool, downBefore);
        QFETCH(bool, request);
        TestWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto list = SolidList({30, 22}, DistinctColours(3));
        TMyImgButton* sibling = NewButton(&window, {40, 0}, list.get(), group, allowAllUp);
        TMyImgButton* button = NewButton(&window, {0, 0}, list.get(), group, allowAllUp);
        // The sibling is put in the opposite position first; when the button goes down it raises
        // the sibling, so siblingDown ends false in every row, and a push button ignores
        // SetDown(true) altogether.
        sibling->SetDown(!downBefore);
        button->SetDown(downBefore);
        QCOMPARE(button->Down(), downBefore);
        QSignalSpy clicks(button, &TMyImgButton::clicked);

        // In the last row a group button without AllowAllUp is down, SetDown(false) is refused so
        // Down stays true, yet State reports bsUp; a change from code never emits clicked.
        button->SetDown(request);
        QFETCH(bool, down);
        QFETCH(State, state);
        QFETCH(bool, siblingDown);
        QCOMPARE(button->Down(), down);
        QCOMPARE(button->State(), state);
        QCOMPARE(sibling->Down(), siblingDown);
        QCOMPARE(clicks.count(), 0);
    }

    void captionPlacement_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("margin");
        QTest::addColumn<bool>("shifted");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("alignment");
        const QRect client(0, 0, 99, 29);
        const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
        const int leftCentred = Qt::AlignLeft | Qt::AlignVCenter;
        const int topCentred = Qt::AlignHCenter | Qt::AlignTop;
        const int topLeft = Qt::AlignLeft | Qt::AlignTop;
        QTest::newRow("centred") << -1 << -1 << false << 1.0 << client << centred;
        QTest::newRow("centred, shifted") << -1 << -1 << true << 1.0 << client.translated(1, 1)
                                          << centred;
        // Margin 5 at 150 % is 7.5 px and becomes 8, while margin 3 is 4.5 px and becomes 4, so
        // halves go to the even pixel; the right edge stays at 99 and the text turns left aligned.
        QTest::newRow("margin 5 at 150 %") << -1 << 5 << false << 1.5 << QRect(8, 0, 91, 29)
                                           << leftCentred;
        QTest::newRow("margin 3 at 150 %") << -1 << 3 << false << 1.5 << QRect(4, 0, 95, 29)
                                           << leftCentred;
        QTest::newRow("margin 3 at 150 %, shifted")
            << -1 << 3 << true << 1.5 << QRect(5, 1, 95, 29) << leftCentred;
        // Margin 0 keeps the whole client area but still switches to left alignment; only -1 means
        // no margin.
        QTest::newRow("margin 0") << -1 << 0 << false << 1.0 << client << leftCentred;
        // An offset gives a band textHeight 15 high that starts at the scaled offset (3 at 150 %
        // is 4.5, so top 4) with the text at its top; the text height itself is not scaled.
        QTest::newRow("offset 3 at 150 %") << 3 << -1 << false << 1.5 << QRect(0, 4, 99, 15)
                                           << topCentred;
        // The one-pixel shift is added after scaling, so 5 at 150 % gives 8, plus 1 makes 9 on
        // both axes.
        QTest::newRow("offset 5, margin 5 at 150 %, shifted")
            << 5 << 5 << true << 1.5 << QRect(9, 9, 91, 15) << topLeft;
        QTest::newRow("offset 0 at 125 %") << 0 << -1 << false << 1.25 << QRect(0, 0, 99, 15)
                                           << topCentred;
    }
    void captionPlacement()
    {
        QFETCH(int, offset);
        QFETCH(int, margin);
        QFETCH(bool, shifted);
        QFETCH(qreal, scale);
        QFETCH(QRect, rect);
        QFETCH(int, alignment);
        const int textHeight = 15;
        const TCaptionPlacement placement = TMyImgButton::PlaceCaption(
            QRect(0, 0, 99, 29), offset, margin, shifted, textHeight, scale);
        QCOMPARE(placement.Rect, rect);
        QCOMPARE(placement.Flags & Qt::AlignHorizontal_Mask,
                 alignment & Qt::AlignHorizontal_Mask);
        // Qt::AlignBaseline shares its bit with Qt::TextSingleLine, so the mask leaves it out.
        const int vertical = Qt::AlignTop | Qt::AlignVCenter | Qt::AlignBottom;
        QCOMPARE(placement.Flags & vertical, alignment & vertical);
        // TextSingleLine is expected in every row, whatever the alignment.
        QVERIFY(placement.Flags & Qt::TextSingleLine);
    }

    // "&H" shows the H where "H" alone has it, with an underline below it and no ampersand.
    void anAmpersandMarksTheAccelerator()
    {
        // Both images come from the same 99 x 29 setup, so their pixels can be compared position
        // by position.
        const QImage plain = CaptionImage("H");
        const QImage marked = CaptionImage("&H");
        const QRect letter = InkBounds(plain);
        QVERIFY(letter.isValid());
        // Every row from the top down to the letter's bottom must match across the full width, so
        // the ampersand draws nothing and the H does not move.
        for (int y = 0; y <= letter.bottom(); ++y) {
            for (int x = 0; x < plain.width(); ++x)
                QCOMPARE(marked.pixel(x, y), plain.pixel(x, y));
        }
        // The underline is looked for only in the strip below the letter and must span its width
        // with at most 2 px less.
        const QRect underline = InkBounds(marked.copy(0, letter.bottom() + 1, marked.width(),
                                                      marked.height() - letter.bottom() - 1));
        QVERIFY2(underline.isValid(), "the accelerator is underlined");
        QVERIFY(underline.width() >= letter.width() - 2);
    }
};

// Builds the suite for the test runner, which takes ownership through the returned pointer.
std::unique_ptr<QObject> NewImgButtonTest()
{
    return std::make_unique<ImgButtonTest>();
}

}  // namespace horalux::test

#include "ImgButtonTest.moc"
