/*
 * Keeps each picture as pixels or as an SVG renderer and makes pixmaps for the painter's device
 * pixel ratio on demand: Draw checks the index and the device, Rendered serves the cache keyed by
 * index, ratio and greyed look, and RenderedImage and GreyedImage fill it on a miss. Add only
 * appends, so an index already cached keeps naming the same picture.
 */
#include "controls/ImageList.h"

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>

namespace horalux {

TImageList::TImageList(QSize size, QObject* parent) : QObject(parent), size_(size) {}

TImageList::TImageList(QSize size, const QStringList& names, const QString& folder,
                       QObject* parent)
    : TImageList(size, parent)
{
    for (const QString& name : names) {
        // filePath adds the separator only when the folder lacks one: "Pfeil_Ab" in ":/pictures/"
        // gives ":/pictures/Pfeil_Ab.svg".
        const QString path = QDir(folder).filePath(name + ".svg");
        auto svg = std::make_unique<QSvgRenderer>(path);
        if (!svg->isValid())
            qWarning("Image list: picture %s can't be read", qPrintable(path));
        entries_.push_back({name, {}, std::move(svg)});
    }
}

TImageList::~TImageList() = default;

int TImageList::IndexOf(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (entries_[i].name == name)
            return i;
    }
    return -1;
}

QString TImageList::NameOf(int index) const
{
    return index >= 0 && index < Count() ? entries_[index].name : QString();
}

void TImageList::Add(const QString& name, const QImage& image)
{
    entries_.push_back({name, image.convertToFormat(QImage::Format_ARGB32_Premultiplied), {}});
}

void TImageList::Add(const QString& name, const QPixmap& pixmap)
{
    Add(name, pixmap.toImage());
}

void TImageList::Draw(QPainter& painter, int x, int y, int index, bool greyed) const
{
    if (index < 0 || index >= Count() || !painter.device())
        return;
    const QPixmap picture = Rendered(index, painter.device()->devicePixelRatioF(), greyed);
    if (!picture.isNull())
        painter.drawPixmap(QRect(QPoint(x, y), size_), picture);
}

QPixmap TImageList::Rendered(int index, qreal ratio, bool greyed) const
{
    // The ratio is keyed in thousandths so nearly equal floats share an entry: 1.25 and 1.2500001
    // both become 1250.
    const auto key = std::make_tuple(index, qRound(ratio * 1000), greyed);
    if (const auto found = cache_.find(key); found != cache_.end())
        return found->second;

    // Rounded up so the device image covers the logical area: 17 logical pixels at ratio 1.25 are
    // 21.25, so 22.
    const QSize deviceSize(qCeil(size_.width() * ratio), qCeil(size_.height() * ratio));
    QImage image = RenderedImage(entries_[index], deviceSize);
    if (greyed)
        image = GreyedImage(image);
    QPixmap picture;
    if (!image.isNull()) {
        picture = QPixmap::fromImage(image);
        picture.setDevicePixelRatio(ratio);
    }
    // Null results are cached too, so an unreadable SVG is not rendered again on each paint.
    cache_[key] = picture;
    return picture;
}

QImage TImageList::RenderedImage(const Entry& entry, QSize deviceSize) const
{
    if (entry.svg) {
        if (!entry.svg->isValid() || deviceSize.isEmpty())
            return {};
        QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        entry.svg->render(&painter, QRectF(QPointF(0, 0), deviceSize));
        return image;
    }
    // Pixels already at device size are returned as they are; otherwise they are stretched to fill
    // it, aspect ignored.
    if (entry.image.isNull() || entry.image.size() == deviceSize)
        return entry.image;
    return entry.image.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage GreyedImage(const QImage& image)
{
    // Work on straight alpha, so half-transparent edges keep their colour weight.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int value = qGray(line[x]);
            // Two fifths of the way to white: grey 100 becomes 100 + 155 * 2 / 5 = 162, and 255
            // stays 255.
            const int lighter = value + (255 - value) * 2 / 5;
            line[x] = qRgba(lighter, lighter, lighter, qAlpha(line[x]));
        }
    }
    return grey.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace horalux
