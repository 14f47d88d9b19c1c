#pragma once

#include <QWidget>

#include <memory>

class QMouseEvent;
class QSvgRenderer;

namespace horalux {

// A picture drawn at the widget's size and sharp at any scale. It is rendered anew at each paint
// rather than kept as pixels: the window's own buffer holds what it shows already, and a second
// copy of a whole window's body would stay in memory for the window's life. It takes the presses
// made on it, so that they go nowhere else, and reports them.
class TVirtualImage : public QWidget {
    Q_OBJECT
public:
    explicit TVirtualImage(QWidget* parent = nullptr);
    ~TVirtualImage() override;

    // An SVG file; one that cannot be read draws nothing.
    void SetPicture(const QString& fileName);
    // The picture is its window's whole body, and keeps the window's rounded corners clear.
    void SetWindowBody(bool windowBody) { windowBody_ = windowBody; }

signals:
    void mouseDown(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<QSvgRenderer> picture_;
    bool windowBody_ = false;
};

}  // namespace horalux
