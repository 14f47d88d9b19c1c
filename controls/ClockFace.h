#pragma once

#include <QString>
#include <QTime>
#include <QWidget>

class QTimeEdit;

namespace horalux {

// The words of a time editor's clock: its buttons, and what a screen reader calls the clock face
// and the small button that opens it.
struct TClockTexts {
    QString Set;  // takes the time shown into the editor
    QString Am;
    QString Pm;
    QString FaceName;
    QString OpenName;
};

// A clock face with an hour and a minute hand. The left mouse button sets the hour hand and the
// right one the minute hand, to where the pointer points on the dial; from the keyboard, Up and
// Down move the hour, Left and Right the minute. The face shows twelve hours: which half of the
// day the hour lies in is kept as it is.
class TClockFace : public QWidget {
    Q_OBJECT
public:
    explicit TClockFace(QWidget* parent = nullptr);

    QTime Time() const { return time_; }
    void SetTime(const QTime& time);

signals:
    void TimeChanged(const QTime& time);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PointHand(Qt::MouseButtons buttons, QPointF at);

    QTime time_{0, 0};
};

// Gives `editor` a clock face that pops up below it, from a small button inside the editor or with
// Alt+Down or F4, as a date editor's calendar does. The face opens at the editor's time; "AM" and
// "PM" choose the half of the day, and the set button, Return or Enter take the time into the
// editor. Escape or a click elsewhere closes it and leaves the editor as it was.
void AttachClockFace(QTimeEdit* editor);

// The words of the clock of `editor`, in the program's language; they take effect at once, also
// while the clock is open.
void SetClockTexts(QTimeEdit* editor, const TClockTexts& texts);

}  // namespace horalux
