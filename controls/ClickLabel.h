#pragma once

#include "controls/KeyboardFocus.h"

#include <QLabel>

namespace horalux {

// A label, or with no text a bare click area over the background, that reports a click: a left
// press and release inside it, or Space or Return when it has the keyboard focus. It takes the
// press, so the window is not dragged from here. Assistive tools see it as a link.
class TClickLabel : public QLabel {
    Q_OBJECT
    // The caption under the name the language files use; a write goes through setText() below,
    // so a translated text keeps the label fitted.
    Q_PROPERTY(QString Caption READ text WRITE setText)
public:
    explicit TClickLabel(QWidget* parent = nullptr);

    // With FitToText the label's width follows its text, font and style (its place and height
    // stay), so that it takes presses only where its text is and leaves the rest of the window's
    // background to dragging.
    bool FitToText() const { return fitToText_; }
    void SetFitToText(bool fit);

    // QLabel::setText is not virtual: set the text through this class to keep the width fitted.
    void setText(const QString& text);

    // Clicks it as the mouse does: what the keyboard and assistive tools use.
    void Activate();

signals:
    void clicked();

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Fit();

    bool fitToText_ = false;
    TKeyboardFocus keyboard_{*this};
};

}  // namespace horalux
