/*
 * Tests TImageList, the named, fixed-size picture list that the glyph controls and image buttons
 * draw from: lookup by name and index, which indexes draw, the greyed look, stretching of small
 * pictures, SVG files rendered at the device pixel ratio, a missing SVG file, and controls
 * dropping a list once it is destroyed. SVG cases write stripe pictures into a temporary folder
 * and load them by name from it, and DrawnAt paints at a chosen ratio so sharpness can be checked
 * in device pixels.
 */
#include "controls/ImageList.h"
#include "controls/MyCheckBox.h"
#include "controls/MyImgButton.h"
#include "tests/controls/ControlTests.h"

#include <QTemporaryDir>
#include <QtTest>

namespace horalux::test {
namespace {

// A 10 x 10 picture: white, with a red stripe `width` logical pixels wide starting at x = 4.
QByteArray StripeSvg(double width)
{
    // A stripe 1 / ratio logical pixels wide starting at x 4 covers exactly one device column, 4 ×
    // ratio, when rendered at that ratio.
    return QStringLiteral(
               "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' "
               "viewBox='0 0 10 10'><rect width='10' height='10' fill='#ffffff'/>"
               "<rect x='4' y='0' width='%1' height='10' fill='#ff0000'/></svg>")
        .arg(width)
        .toUtf8();
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // True only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// What the list draws at the given device pixel ratio, in device pixels.
QImage DrawnAt(const TImageList& list, int index, qreal ratio)
{
    // The image holds ratio times the list size in device pixels, e.g. 10 × 10 at 1.5 is 15 × 15;
    // setDevicePixelRatio lets the painter keep logical coordinates.
    const QSize device = list.Size() * ratio;
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    list.Draw(painter, 0, 0, index, false);
    return image;
}

}  // namespace

class ImageListTest : public QObject {
    Q_OBJECT
private slots:
    void picturesAreFoundByName()
    {
        const auto list = SolidList({30, 22}, {Qt::red, Qt::green, Qt::blue});
        QCOMPARE(list->Count(), 3);
        QCOMPARE(list->Size(), QSize(30, 22));
        QCOMPARE(list->IndexOf("P0"), 0);
        QCOMPARE(list->IndexOf("P2"), 2);
        // Lookup is case sensitive; an unknown name gives −1 and an index past the end gives an
        // empty name.
        QCOMPARE(list->IndexOf("p2"), -1);
        QCOMPARE(list->IndexOf("Tab_Links_normal"), -1);
        QCOMPARE(list->NameOf(1), QString("P1"));
        QVERIFY(list->NameOf(3).isEmpty());
    }

    void onlyIndexesInsideTheListDraw_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("first") << 0 << true;
        QTest::newRow("last") << 2 << true;
        QTest::newRow("none (-1)") << -1 << false;
        QTest::newRow("just past the end") << 3 << false;
    }
    void onlyIndexesInsideTheListDraw()
    {
        QFETCH(int, index);
        QFETCH(bool, drawn);
        const auto list = SolidList({8, 6}, {Qt::red, Qt::green, Qt::blue});
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        list->Draw(painter, 5, 7, index, false);
        painter.end();
        // A drawn picture covers exactly its 8 × 6 size at the given origin; −1 and 3 draw nothing
        // at all.
        QCOMPARE(InkBounds(image), drawn ? QRect(5, 7, 8, 6) : QRect());
    }

    void greyedPicturesLoseColourAndGetLighter_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red") << QColor(200, 0, 0);
        QTest::newRow("blue") << QColor(0, 0, 255);
        QTest::newRow("half-transparent green") << QColor(0, 160, 0, 128);
    }
    void greyedPicturesLoseColourAndGetLighter()
    {
        QFETCH(QColor, colour);
        const auto list = SolidList({4, 4}, {colour});
        // Unpremultiplying lets the half-transparent row compare colour channels without alpha
        // scaling them.
        const QColor normal = QColor::fromRgba(qUnpremultiply(DrawnPixel(*list, 0, false)));
        const QColor greyed = QColor::fromRgba(qUnpremultiply(DrawnPixel(*list, 0, true)));
        QVERIFY2(normal.red() != normal.green() || normal.green() != normal.blue(),
                 "the normal look keeps its colour");
        QCOMPARE(greyed.red(), greyed.green());
        QCOMPARE(greyed.green(), greyed.blue());
        // The greyed look has equal channels, is lighter than the colour's own grey value yet not
        // white, and keeps its alpha.
        QVERIFY2(greyed.red() > qGray(colour.rgb()), "the disabled look is lighter");
        QVERIFY(greyed.red() < 255);
        QCOMPARE(greyed.alpha(), colour.alpha());
    }

    void addedPicturesAreStretchedToTheListSize()
    {
        TImageList list({10, 6});
        QImage small(2, 2, QImage::Format_ARGB32_Premultiplied);
        small.fill(Qt::darkCyan);
        // A 2 × 2 picture must fill the whole 10 × 6 cell, and an inner pixel keeps its colour.
        list.Add("small", QPixmap::fromImage(small));
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        list.Draw(painter, 1, 2, 0, false);
        painter.end();
        QCOMPARE(InkBounds(image), QRect(1, 2, 10, 6));
        QCOMPARE(image.pixel(10, 7), QColor(Qt::darkCyan).rgba());
    }

    // A stripe narrower than a logical pixel is sharp only when the picture is rendered at the
    // screen's own ratio. The list draws at 100 % first, so a cache that forgot the ratio would
    // hand the 100 % picture, blurred, to the larger ratio.
    void svgPicturesAreRenderedAtTheDeviceRatio_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<double>("stripe");
        QTest::addColumn<int>("redPixel");
        QTest::newRow("100 %") << 1.0 << 1.0 << 4;
        // At 1.5, the 2/3 pixel stripe from x 4 covers device columns 6 to 7, so exactly column 6
        // is red.
        QTest::newRow("150 %") << 1.5 << 2.0 / 3.0 << 6;
        QTest::newRow("200 %") << 2.0 << 0.5 << 8;
    }
    void svgPicturesAreRenderedAtTheDeviceRatio()
    {
        QFETCH(qreal, ratio);
        QFETCH(double, stripe);
        QFETCH(int, redPixel);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(WriteFile(folder.filePath("Stripe.svg"), StripeSvg(stripe)));
        const TImageList list({10, 10}, {"Stripe"}, folder.path());
        QCOMPARE(list.Count(), 1);

        DrawnAt(list, 0, 1.0);
        const QImage image = DrawnAt(list, 0, ratio);
        // The middle row stays clear of edges; one red device column with white on both sides
        // shows a sharp rendering.
        const int row = image.height() / 2;
        QCOMPARE(QColor(image.pixel(redPixel, row)), QColor(Qt::red));
        QCOMPARE(QColor(image.pixel(redPixel - 1, row)), QColor(Qt::white));
        QCOMPARE(QColor(image.pixel(redPixel + 1, row)), QColor(Qt::white));
    }

    void aMissingSvgKeepsItsPlace()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(WriteFile(folder.filePath("First.svg"), StripeSvg(1)));
        QVERIFY(WriteFile(folder.filePath("Third.svg"), StripeSvg(1)));
        // Loading must warn about the missing file by name and that it can't be read;
        // ignoreMessage fails the test if either warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Second\\.svg"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("can't be read"));
        // The folder is given with a trailing slash here and without one above; both must find the
        // files.
        const TImageList list({10, 10}, {"First", "Second", "Third"}, folder.path() + "/");
        QCOMPARE(list.Count(), 3);
        QCOMPARE(list.IndexOf("Third"), 2);
        // The missing picture keeps index 1 and draws transparent, while Third stays at 2 and
        // draws its white ground.
        QCOMPARE(qAlpha(DrawnPixel(list, 1, false)), 0);
        QCOMPARE(QColor(DrawnPixel(list, 2, false)), QColor(Qt::white));
    }

    void controlsForgetADestroyedList()
    {
        auto list = SolidList({20, 17}, {Qt::red});
        TMyImgButton button;
        button.resize(20, 17);
        button.SetImages(list.get());
        button.SetImageIndex(0);
        TMyCheckBox box;
        box.SetImages(list.get());
        box.SetImageIndex(0);
        box.SetCaption("Box");
        QVERIFY(InkBounds(Rendered(button)).isValid());

        // Destroying the list must clear both controls' Images; the box's text then starts after
        // the spacing alone (4), the button still renders, and the glyph's place stays empty.
        list.reset();
        QVERIFY(button.Images() == nullptr);
        QVERIFY(box.Images() == nullptr);
        QCOMPARE(box.TextRect().left(), 4);
        Rendered(button);
        QCOMPARE(Rendered(box).pixel(0, 8), qRgba(0, 0, 0, 0));
    }
};

std::unique_ptr<QObject> NewImageListTest()
{
    return std::make_unique<ImageListTest>();
}

}  // namespace horalux::test

#include "ImageListTest.moc"
