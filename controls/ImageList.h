#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QStringList>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

class QPainter;
class QSvgRenderer;

namespace horalux {

// A list of named pictures of one size (in logical pixels) that the controls draw their faces
// and glyphs from. Pictures are addressed by position; names only help to find a position.
// SVG pictures are rendered at the painter's device pixel ratio, so they stay sharp at every
// screen scale.
class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(QSize size, QObject* parent = nullptr);
    // Loads folder + name + ".svg" for each name, in order. A file that can't be read keeps its
    // position and draws nothing, so the indexes of the others stay as the window expects.
    TImageList(QSize size, const QStringList& names, const QString& folder = ":/pictures/",
               QObject* parent = nullptr);
    ~TImageList() override;

    int Count() const { return static_cast<int>(entries_.size()); }
    QSize Size() const { return size_; }
    int IndexOf(const QString& name) const;  // -1 when the list has no such picture
    QString NameOf(int index) const;         // empty for an index outside the list

    // Appends a ready-made picture; it is scaled to the list's size when it differs.
    void Add(const QString& name, const QImage& image);
    void Add(const QString& name, const QPixmap& pixmap);

    // Draws picture `index` with its top-left corner at (x, y) at the list's size. `greyed` gives
    // the disabled look: without colour and lighter. An index outside the list draws nothing.
    void Draw(QPainter& painter, int x, int y, int index, bool greyed) const;

private:
    struct Entry {
        QString name;
        QImage image;                         // a picture added as pixels
        std::unique_ptr<QSvgRenderer> svg;  // or a picture rendered from SVG
    };

    QPixmap Rendered(int index, qreal ratio, bool greyed) const;
    QImage RenderedImage(const Entry& entry, QSize deviceSize) const;

    QSize size_;
    std::vector<Entry> entries_;
    // Rendered pictures by index, device pixel ratio (in thousandths) and greyed look.
    mutable std::map<std::tuple<int, int, bool>, QPixmap> cache_;
};

// The disabled look of a picture: each pixel's grey value moved part of the way to white, its
// transparency kept.
QImage GreyedImage(const QImage& image);

}  // namespace horalux
