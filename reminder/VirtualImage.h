#pragma once

#include <QPointer>
#include <QWidget>

class QMouseEvent;

namespace horalux {

class TImageList;

// A picture of an image list, drawn at the widget's size and sharp at any scale. It takes the
// presses made on it, so that they go nowhere else, and reports them.
class TVirtualImage : public QWidget {
    Q_OBJECT
public:
    explicit TVirtualImage(QWidget* parent = nullptr);

    // The list is not owned; without one, or with an index outside it, nothing is drawn.
    void SetPicture(TImageList* images, int index);
    // The picture is its window's whole body, and keeps the window's rounded corners clear.
    void SetWindowBody(bool windowBody) { windowBody_ = windowBody; }

signals:
    void mouseDown(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<TImageList> images_;
    int index_ = -1;
    bool windowBody_ = false;
};

}  // namespace horalux
