#pragma once

#include "controls/ImageList.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QWidget>

#include <memory>

namespace horalux::test {

// The test classes, run one by one from main() by name.
std::unique_ptr<QObject> NewImageListTest();
std::unique_ptr<QObject> NewImgButtonTest();
std::unique_ptr<QObject> NewGlyphControlTest();
std::unique_ptr<QObject> NewAccessibilityTest();
std::unique_ptr<QObject> NewKeyboardTest();
std::unique_ptr<QObject> NewDropDownTest();
std::unique_ptr<QObject> NewClockFaceTest();

// A list of solid pictures of the given colours, named "P0", "P1", ...
inline std::unique_ptr<TImageList> SolidList(QSize size, const QList<QColor>& colours)
{
    auto list = std::make_unique<TImageList>(size);
    for (int i = 0; i < colours.size(); ++i) {
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(colours[i]);
        list->Add(QStringLiteral("P%1").arg(i), picture);
    }
    return list;
}

// `count` clearly different opaque colours.
inline QList<QColor> DistinctColours(int count)
{
    QList<QColor> colours;
    for (int i = 0; i < count; ++i)
        colours.append(QColor::fromHsv(i * 359 / count, 255, 100 + (i % 3) * 70));
    return colours;
}

// The widget as it paints itself, on a transparent ground.
inline QImage Rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The colour the list draws for a picture, to compare a control's rendering with.
inline QRgb DrawnPixel(const TImageList& list, int index, bool greyed)
{
    QImage image(list.Size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    list.Draw(painter, 0, 0, index, greyed);
    painter.end();
    return image.pixel(0, 0);
}

// The leftmost, rightmost and lowest columns and rows with any paint, or an empty rectangle.
inline QRect InkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// A shown top-level window for the controls, so that mouse events travel the real way.
class TestWindow : public QWidget {
public:
    TestWindow()
    {
        resize(400, 300);
        show();
    }
    // A point of the window that no control covers, to take the pointer away.
    static QPoint Away() { return {390, 290}; }
};

}  // namespace horalux::test
