/*
 * Tests the glyph controls TMyCheckBox and TMyRadioButton: which of the glyph slots each mouse,
 * check and enabled state picks, how clicks, double clicks and drags toggle the check, how radio
 * buttons form groups, where the glyph and caption are placed, and how the caption is drawn.
 * Helpers in the anonymous namespace fill the slots, build pictures whose colour reveals their
 * source row, and judge whether rendered ink is grey. Most tests place controls in a shown
 * TestWindow so mouse events take the real path, then render them and compare pixels with what the
 * image list itself draws.
 */
#include "controls/MyCheckBox.h"
#include "controls/MyRadioButton.h"
#include "tests/controls/ControlTests.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

namespace horalux::test {
namespace {

using Align = TMyGlyphControl::TMyGlyphAlign;

// Counts the hook, as a window's own check box would use it.
class CountingCheckBox : public TMyCheckBox {
public:
    using TMyCheckBox::TMyCheckBox;
    // Incremented on each CheckedChanged call, so a test can tell state changes apart from clicked
    // signals.
    int changes = 0;

protected:
    void CheckedChanged() override
    {
        // The base hook runs first, so the box behaves exactly as a plain TMyCheckBox and only the
        // count is added.
        TMyCheckBox::CheckedChanged();
        ++changes;
    }
};

void SetIndexes(TMyGlyphControl& control, const QList<int>& indexes)
{
    // indexes needs one entry per slot, in slot order; every row here passes eight.
    for (int slot = 0; slot < TMyGlyphControl::GlyphSlotCount; ++slot)
        control.SetImageIndexAt(static_cast<TMyGlyphControl::TGlyphSlot>(slot), indexes[slot]);
}

// Glyph pictures whose rows tell where they are: row r has red value 10 * r + 5.
std::unique_ptr<TImageList> RowCodedList(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // Red 10 * y + 5 makes each row recoverable as (red − 5) / 10, e.g. red 35 is row 3; 8-bit
    // channels hold this for rows 0 to 25.
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(10 * y + 5, 0, 200));
    }
    auto list = std::make_unique<TImageList>(size);
    list->Add("glyph", picture);
    return list;
}

// Whether a rendered text's paint is grey (true) or keeps colour (false).
bool InkIsGrey(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        // Returns false at the first pixel above alpha 64 whose channels differ; faint
        // anti-aliased edges are ignored, and an image with no such pixel, even an empty one,
        // counts as grey.
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const bool coloured = qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel);
            if (qAlpha(pixel) > 64 && coloured)
                return false;
        }
    }
    return true;
}

}  // namespace

class GlyphControlTest : public QObject {
    Q_OBJECT
public:
    // The state a glyphChoice row sets up; DisabledHot is a disabled box with the pointer over it.
    enum Look { Normal, Hot, Pressed, Disabled, DisabledHot };
    // Q_ENUM registers Look with the meta-object system, so it can serve as a data column and
    // print by name in failures.
    Q_ENUM(Look)

private slots:
    void glyphChoice_data()
    {
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<Look>("look");
        QTest::addColumn<int>("glyph");
        // Indexes 10 to 17 make the chosen index name its slot: per the rows below, slots pair
        // unchecked and checked for normal, hot, pressed and disabled in turn.
        const QList<int> all{10, 11, 12, 13, 14, 15, 16, 17};
        const QList<int> twoPictures{0, 1, -1, -1, -1, -1, -1, -1};
        const QList<int> onePicture{0, -1, -1, -1, -1, -1, -1, -1};
        const QList<int> noCheckedHot{0, 1, 2, -1, 4, 5, 6, 7};
        const QList<int> none{-1, -1, -1, -1, -1, -1, -1, -1};
        QTest::newRow("unchecked") << all << false << Normal << 10;
        QTest::newRow("checked") << all << true << Normal << 11;
        QTest::newRow("hot") << all << false << Hot << 12;
        QTest::newRow("checked, hot") << all << true << Hot << 13;
        QTest::newRow("pressed") << all << false << Pressed << 14;
        QTest::newRow("checked, pressed") << all << true << Pressed << 15;
        QTest::newRow("disabled") << all << false << Disabled << 16;
        QTest::newRow("checked, disabled") << all << true << Disabled << 17;
        // Disabled beats hot: a checked, disabled box with the pointer over it still shows 17.
        QTest::newRow("disabled wins over hot") << all << true << DisabledHot << 17;
        // With only the two normal slots set, hot, pressed and disabled fall back to the plain
        // unchecked (0) or checked (1) picture.
        QTest::newRow("two pictures, hot") << twoPictures << false << Hot << 0;
        QTest::newRow("two pictures, checked, hot") << twoPictures << true << Hot << 1;
        QTest::newRow("two pictures, checked, pressed") << twoPictures << true << Pressed << 1;
        QTest::newRow("two pictures, disabled") << twoPictures << false << Disabled << 0;
        QTest::newRow("two pictures, checked, disabled") << twoPictures << true << Disabled << 1;
        // With no checked picture at all, a checked box shows the unchecked one.
        QTest::newRow("no checked picture") << onePicture << true << Normal << 0;
        QTest::newRow("no checked picture, hot") << onePicture << true << Hot << 0;
        // Only slot 3 is missing; a checked hot box expects the checked normal picture 1, not the
        // unchecked hot picture 2.
        QTest::newRow("no checked hot picture") << noCheckedHot << true << Hot << 1;
        // No slot set gives index −1, and the render below then expects a fully transparent pixel.
        QTest::newRow("no pictures") << none << true << Pressed << -1;
    }
    void glyphChoice()
    {
        QFETCH(QList<int>, indexes);
        QFETCH(bool, checked);
        QFETCH(Look, look);
        TestWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Moving the pointer off every control first keeps the box from starting out hot because
        // of where the pointer happened to be.
        QTest::mouseMove(&window, TestWindow::Away());
        // Eighteen colours cover indexes 0 to 17, so every expected glyph exists in the list and
        // has its own colour.
        const auto list = SolidList({20, 17}, DistinctColours(18));
        auto* box = new TMyCheckBox(&window);
        box->move(10, 10);
        box->SetImages(list.get());
        SetIndexes(*box, indexes);
        box->SetChecked(checked);
        box->show();

        if (look == Disabled || look == DisabledHot)
            box->setEnabled(false);
        // Hot, Pressed and DisabledHot all bring the pointer over the box.
        if (look != Normal && look != Disabled)
            QTest::mouseMove(box, QPoint(5, 5));
        if (look == Pressed)
            QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));

        QFETCH(int, glyph);
        QCOMPARE(box->GetGlyphIndex(), glyph);
        // Every look, the disabled one too, draws its own picture as it is, never greyed.
        const QRgb drawn = Rendered(*box).pixel(0, 0);
        QCOMPARE(drawn, glyph >= 0 ? DrawnPixel(*list, glyph, false) : qRgba(0, 0, 0, 0));
        // The release happens away from the box, so the press never becomes a click and the check
        // state must stay as it was set.
        if (look == Pressed)
            QTest::mouseRelease(&window, Qt::LeftButton, {}, TestWindow::Away());
        QCOMPARE(box->Checked(), checked);
    }

    void aCheckBoxClickToggles()
    {
        TestWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* box = new CountingCheckBox(&window);
        box->show();
        QList<bool> seen;
        // Records Checked at each clicked signal, so the list shows the state after the click has
        // already toggled it.
        connect(box, &TMyCheckBox::clicked, box, [&] { seen.append(box->Checked()); });

        QTest::mouseClick(box, Qt::LeftButton);
        QTest::mouseClick(box, Qt::LeftButton);
        // A right click neither toggles nor emits clicked, so seen keeps two entries and changes
        // stays at 2.
        QTest::mouseClick(box, Qt::RightButton);
        QCOMPARE(seen, (QList<bool>{true, false}));
        QCOMPARE(box->changes, 2);

        box->SetChecked(true);
        box->SetChecked(true);
        // Two SetChecked(true) calls change the state once, taking changes from 2 to 3: the hook
        // fires on a real change only.
        QCOMPARE(box->changes, 3);
        QCOMPARE(seen.size(), 2);  // setting Checked is no click
    }

    void aDoubleClickTogglesOnce()
    {
        TestWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* box = new TMyCheckBox(&window);
        box->show();
        QSignalSpy clicks(box, &TMyCheckBox::clicked);
        // The double-click event must not toggle a second time: the box ends checked and clicked
        // fires once.
        QTest::mouseDClick(box, Qt::LeftButton);
        QVERIFY(box->Checked());
        QCOMPARE(clicks.count(), 1);
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY2(!box->Checked(), "the next single click counts again");
    }

    void aPressThatLeavesAndComesBack_data()
    {
        QTest::addColumn<bool>("releaseInside");
        QTest::newRow("released over the box") << true;
        QTest::newRow("released outside") << false;
    }
    void aPressThatLeavesAndComesBack()
    {
        QFETCH(bool, releaseInside);
        TestWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(&window, TestWindow::Away());
        const auto list = SolidList({20, 17}, DistinctColours(8));
        auto* box = new TMyCheckBox(&window);
        box->move(10, 10);
        box->SetImages(list.get());
        SetIndexes(*box, {0, 1, 2, 3, 4, 5, 6, 7});
        box->show();
        QSignalSpy clicks(box, &TMyCheckBox::clicked);

        QTest::mouseMove(box, QPoint(5, 5));
        // Pressed while hot and unchecked shows slot 4.
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(box->GetGlyphIndex(), 4);
        // y 30 lies below the default height of 17, so the box loses hot and shows the plain
        // unchecked picture 0 while the button is still down.
        QTest::mouseMove(box, QPoint(5, 30));
        QVERIFY(!box->Hot());
        QCOMPARE(box->GetGlyphIndex(), 0);
        // Back over the box it is hot again but not pressed, showing hot picture 2.
        QTest::mouseMove(box, QPoint(6, 5));
        QVERIFY(box->Hot());
        QVERIFY(!box->Pressed());
        QCOMPARE(box->GetGlyphIndex(), 2);
        const QPoint end = releaseInside ? QPoint(6, 5) : QPoint(5, 30);
        QTest::mouseMove(box, end);
        // Only where the release happens decides: over the box it toggles and emits clicked,
        // outside it does neither.
        QTest::mouseRelease(box, Qt::LeftButton, {}, end);
        QCOMPARE(box->Checked(), releaseInside);
        QCOMPARE(clicks.count(), releaseInside ? 1 : 0);
    }

    void radioGroups()
    {
        TestWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* panel = new QWidget(&window);
        panel->setGeometry(0, 0, 400, 100);
        auto* otherPanel = new QWidget(&window);
        otherPanel->setGeometry(0, 100, 400, 100);
        auto newRadio = [](QWidget* parent, int y, int group) {
            auto* radio = new TMyRadioButton(parent);
            radio->move(0, y);
            radio->SetGroupIndex(group);
            radio->show();
            return radio;
        };
        // first and second share group 0 on panel; otherGroup has group 1 on the same panel;
        // otherPanelRadio has group 0 but another parent.
        TMyRadioButton* first = newRadio(panel, 0, 0);
        TMyRadioButton* second = newRadio(panel, 20, 0);
        TMyRadioButton* otherGroup = newRadio(panel, 40, 1);
        TMyRadioButton* otherPanelRadio = newRadio(otherPanel, 0, 0);
        panel->show();
        otherPanel->show();
        // Both outsiders are checked before the clicks, so the asserts below show the clicks left
        // them alone.
        otherGroup->SetChecked(true);
        otherPanelRadio->SetChecked(true);
        QSignalSpy secondClicks(second, &TMyRadioButton::clicked);

        QTest::mouseClick(first, Qt::LeftButton);
        QVERIFY(first->Checked());
        QTest::mouseClick(second, Qt::LeftButton);
        QVERIFY(second->Checked());
        QVERIFY(!first->Checked());
        QVERIFY2(otherGroup->Checked(), "another GroupIndex is another group");
        QVERIFY2(otherPanelRadio->Checked(), "another parent is another group");

        QTest::mouseClick(second, Qt::LeftButton);
        QVERIFY2(second->Checked(), "clicking a checked radio button keeps it checked");
        // Both clicks on second emitted clicked, the latter even though the state did not change.
        QCOMPARE(secondClicks.count(), 2);

        first->SetChecked(true);
        QVERIFY2(!second->Checked(), "code obeys the group too");
        // Unchecking by code leaves the group with nothing checked and emits no clicked signal.
        first->SetChecked(false);
        QVERIFY(!first->Checked() && !second->Checked());
        QCOMPARE(secondClicks.count(), 2);
    }

    void glyphTop_data()
    {
        QTest::addColumn<QSize>("glyph");
        QTest::addColumn<Align>("align");
        QTest::addColumn<int>("top");
        // The expected shift in the 17 pixel high box: centred is (17 − height) / 2 truncated, so
        // 15 gives 1, 14 gives 1 and 20 gives −3/2 = −1; bottom is 17 − 15 = 2.
        QTest::newRow("check glyph, centred") << QSize(20, 17) << Align::gaCenter << 0;
        QTest::newRow("radio glyph, centred") << QSize(15, 15) << Align::gaCenter << 1;
        QTest::newRow("radio glyph, bottom") << QSize(15, 15) << Align::gaBottom << 2;
        QTest::newRow("radio glyph, top") << QSize(15, 15) << Align::gaTop << 0;
        QTest::newRow("even gap, centred") << QSize(15, 14) << Align::gaCenter << 1;
        QTest::newRow("taller glyph, centred rounds toward zero")
            << QSize(15, 20) << Align::gaCenter << -1;
    }
    void glyphTop()
    {
        QFETCH(QSize, glyph);
        QFETCH(Align, align);
        QFETCH(int, top);
        const auto list = RowCodedList(glyph);
        TMyCheckBox box;
        // The default size is 17 pixels high, which every expected top relies on.
        QCOMPARE(box.size(), QSize(100, 17));
        box.SetImages(list.get());
        box.SetImageIndex(0);
        box.SetAlignmentVertical(align);
        const QImage image = Rendered(box);
        const int firstRow = InkBounds(image).top();
        QVERIFY(firstRow >= 0);
        // The first painted row minus the picture row it shows gives the glyph's offset; a 20
        // pixel glyph is clipped above, so row 0 shows picture row 1, for −1.
        const int pictureRow = (qRed(image.pixel(0, firstRow)) - 5) / 10;
        QCOMPARE(firstRow - pictureRow, top);
    }

    void textArea_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("withList");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("left");  // -1: no text is shown
        // The text starts after glyph and spacing, 20 + 4 = 24, or after the spacing alone (4)
        // with no list, and always ends at the last column; width 24 leaves no column, so no
        // rectangle, while 25 leaves one.
        QTest::newRow("glyph, spacing and text") << 100 << true << 4 << "Text" << 24;
        QTest::newRow("exactly glyph and spacing wide") << 24 << true << 4 << "Text" << -1;
        QTest::newRow("narrower than glyph and spacing") << 22 << true << 4 << "Text" << -1;
        QTest::newRow("one pixel for the text") << 25 << true << 4 << "Text" << 24;
        QTest::newRow("no list") << 100 << false << 4 << "Text" << 4;
        QTest::newRow("no spacing") << 100 << true << 0 << "Text" << 20;
        QTest::newRow("no caption") << 100 << true << 4 << "" << -1;
    }
    void textArea()
    {
        QFETCH(int, width);
        QFETCH(bool, withList);
        QFETCH(int, spacing);
        QFETCH(QString, caption);
        QFETCH(int, left);
        const auto list = SolidList({20, 17}, {Qt::blue});
        TMyCheckBox box;
        box.resize(width, 17);
        box.SetImages(withList ? list.get() : nullptr);
        box.SetGlyphSpacing(spacing);
        box.SetCaption(caption);
        const QRect text = box.TextRect();
        if (left < 0) {
            QVERIFY(text.isNull());
            return;
        }
        QCOMPARE(text.left(), left);
        QCOMPARE(text.right(), width - 1);
    }

    // A long caption is one line (its end elided) or, wrapped, a block of lines; either is
    // placed as a whole by AlignmentVertical. In DejaVu Sans at 12 pixels a line is 14 pixels
    // high, and in the 96 pixels beside the spacing the caption wraps to three lines. Both blocks
    // leave an odd gap in the 61 pixels, so the centred rows show which way the half rounds.
    void textPlacement_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<Align>("align");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height");
        QTest::newRow("one line, top") << false << Align::gaTop << 0 << 14;
        // The gaps 61 − 14 = 47 and 61 − 42 = 19 halve to 23 and 9, so the centred rows expect the
        // half rounded down.
        QTest::newRow("one line, centred") << false << Align::gaCenter << 23 << 14;
        QTest::newRow("one line, bottom") << false << Align::gaBottom << 47 << 14;
        QTest::newRow("wrapped, top") << true << Align::gaTop << 0 << 42;
        QTest::newRow("wrapped, centred") << true << Align::gaCenter << 9 << 42;
        QTest::newRow("wrapped, bottom") << true << Align::gaBottom << 19 << 42;
    }
    void textPlacement()
    {
        QFETCH(bool, wrap);
        QFETCH(Align, align);
        QFETCH(int, top);
        QFETCH(int, height);
        TMyCheckBox box;
        QFont font("DejaVu Sans");
        font.setPixelSize(12);
        box.setFont(font);
        // Fails early when DejaVu Sans is not installed, since every expected height and top
        // depends on its metrics.
        QCOMPARE(QFontInfo(box.font()).family(), QString("DejaVu Sans"));
        box.resize(100, 61);
        box.SetCaption("Remind me again in a few minutes, please");
        box.SetWordWrap(wrap);
        box.SetAlignmentVertical(align);
        const QRect text = box.TextRect();
        QCOMPARE(text.height(), height);
        QCOMPARE(text.top(), top);
        // The painted caption must start no higher than its text rectangle's top.
        QVERIFY(InkBounds(Rendered(box)).top() >= text.top());
    }

    void anAmpersandIsShownAsItIs()
    {
        TMyCheckBox plain;
        plain.SetCaption("H");
        TMyCheckBox marked;
        marked.SetCaption("&H");
        const QRect letter = InkBounds(Rendered(plain));
        const QRect both = InkBounds(Rendered(marked));
        QVERIFY(letter.isValid());
        // A width gain of more than half the ampersand's advance means the & is drawn rather than
        // taken as a mnemonic marker.
        QVERIFY2(both.width() > letter.width() + marked.fontMetrics().horizontalAdvance('&') / 2,
                 "the ampersand is drawn");
        QCOMPARE(both.bottom(), letter.bottom());  // and nothing is underlined
    }

    void aDisabledCaptionIsGrey_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << true;
        QTest::newRow("disabled") << false;
    }
    void aDisabledCaptionIsGrey()
    {
        QFETCH(bool, enabled);
        TMyCheckBox box;
        QPalette palette = box.palette();
        // A strong red text colour makes the enabled caption plainly coloured, so InkIsGrey can
        // recognise the disabled look by its missing colour.
        palette.setColor(QPalette::WindowText, QColor(220, 0, 0));
        box.setPalette(palette);
        box.SetCaption("Sound");
        box.setEnabled(enabled);
        const QImage image = Rendered(box);
        // Guards against an empty render, which InkIsGrey would also call grey.
        QVERIFY(InkBounds(image).isValid());
        QCOMPARE(InkIsGrey(image), !enabled);
    }
};

std::unique_ptr<QObject> NewGlyphControlTest()
{
    return std::make_unique<GlyphControlTest>();
}

}  // namespace horalux::test

#include "GlyphControlTest.moc"
