/*
 * Gives time editors a pop-up clock. AttachClockFace leaves a TClockOpener as a child of the
 * editor; it keeps a TClockButton inside the field and watches the editor's resize, style and key
 * events. The button or the opening keys call Open, which builds the TClockPopup once and reuses
 * it after that. The popup copies the editor's time into a TClockFace and keeps AM and PM checked
 * to match the face's TimeChanged signal. It writes the time back only in Take. SetClockTexts
 * finds openers by object name, and words set before a popup exists are kept and handed to it when
 * it is made.
 */
#include "controls/ClockFace.h"

#include "controls/DropDown.h"
#include "controls/FieldStyle.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

namespace horalux {

namespace {

const QColor Green(0x4f, 0xa7, 0x05);
const QColor Ground(0xf1, 0xfe, 0xe7);
const QColor Ink(0x32, 0x32, 0x32);

// Where a point lies on the dial, as the fraction of a whole turn clockwise from twelve o'clock.
double TurnAt(QPointF centre, QPointF at)
{
    // atan2(dx, -dy) counts from straight up, clockwise, because screen y grows downward. A point
    // right of the centre gives atan2(r, 0) = π/2, so 0.25. A point to the left gives -0.25, which
    // becomes 0.75.
    const double turn = std::atan2(at.x() - centre.x(), centre.y() - at.y()) / (2 * M_PI);
    return turn < 0 ? turn + 1 : turn;
}

QTime WithHour(const QTime& time, int hour)
{
    // Wraps across midnight: hour -1 gives (-1 + 24) % 24 = 23, and hour 24 gives 0.
    return QTime((hour % 24 + 24) % 24, time.minute());
}

QTime WithMinute(const QTime& time, int minute)
{
    // Only the minute wraps. Stepping back from 10:00 gives 10:59, not 9:59.
    return QTime(time.hour(), (minute % 60 + 60) % 60);
}

void DrawHand(QPainter& painter, QPointF centre, double turn, double length, double width, const QColor& colour)
{
    const double angle = turn * 2 * M_PI;
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    // The direction (sin, -cos) points up at turn 0, because y grows downward.
    painter.drawLine(centre, centre + QPointF(std::sin(angle), -std::cos(angle)) * length);
}

// The small button inside a time editor that opens its clock: a clock drawn in the fields' green.
class TClockButton : public QAbstractButton {
public:
    explicit TClockButton(QWidget* parent) : QAbstractButton(parent)
    {
        // The keyboard opens the clock from the editor itself; the button is for the mouse.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Grey when disabled, a lighter green under the mouse, the fields' green otherwise.
        const QColor colour = !isEnabled() ? QColor(0x8c, 0x8c, 0x8c) : underMouse() ? QColor(0x64, 0xbf, 0x14) : Green;
        const double radius = std::min(width(), height()) / 2.0 - 1.5;
        const QPointF centre = QRectF(rect()).center();
        painter.setPen(QPen(colour, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, radius, radius);
        // The icon always shows the same time, with hands at twelve and at three.
        DrawHand(painter, centre, 0, radius * 0.75, 1.5, colour);
        DrawHand(painter, centre, 0.25, radius * 0.55, 1.5, colour);
    }
};

// The window that pops up below a time editor: the face, "AM" and "PM", and the set button.
class TClockPopup : public QFrame {
public:
    // As a Qt::Popup window it closes on a click outside it.
    explicit TClockPopup(QTimeEdit* editor) : QFrame(editor, Qt::Popup), editor_(editor)
    {
        setObjectName("ClockPopup");
        setStyleSheet(QString("QFrame#ClockPopup { background: %1; border: 1px solid %2; }")
                          .arg(Ground.name(), Green.name()) + PopupButtonStyleSheet);
        face_ = new TClockFace(this);
        am_ = new QPushButton(this);
        pm_ = new QPushButton(this);
        set_ = new QPushButton(this);
        // In the QButtonGroup, which is exclusive by default, checking one half unchecks the
        // other.
        for (QPushButton* half : {am_, pm_})
            half->setCheckable(true);
        auto* halves = new QButtonGroup(this);
        halves->addButton(am_);
        halves->addButton(pm_);
        // Return and Enter take the time wherever the focus is in the clock.
        set_->setAutoDefault(false);

        auto* buttons = new QHBoxLayout;
        buttons->addWidget(am_);
        buttons->addWidget(pm_);
        buttons->addStretch();
        buttons->addWidget(set_);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->addWidget(face_, 0, Qt::AlignHCenter);
        layout->addLayout(buttons);

        connect(face_, &TClockFace::TimeChanged, this, [this] { ShowHalf(); });
        // hour % 12 keeps the hands where they are and moves only the half of the day: 13:20
        // becomes 1:20 for AM, and 1:20 becomes 13:20 for PM.
        connect(am_, &QPushButton::clicked, this, [this] { face_->SetTime(WithHour(face_->Time(), face_->Time().hour() % 12)); });
        connect(pm_, &QPushButton::clicked, this, [this] { face_->SetTime(WithHour(face_->Time(), face_->Time().hour() % 12 + 12)); });
        connect(set_, &QPushButton::clicked, this, [this] { Take(); });
        setTabOrder(face_, am_);
        setTabOrder(am_, pm_);
        setTabOrder(pm_, set_);
    }

    void SetTexts(const TClockTexts& texts)
    {
        am_->setText(texts.Am);
        pm_->setText(texts.Pm);
        set_->setText(texts.Set);
        faceName_ = texts.FaceName;
        ShowHalf();
    }

    void Open()
    {
        face_->SetTime(editor_->time());
        face_->setToolTip(editor_->toolTip());
        ShowHalf();
        adjustSize();
        // The popup's top-left corner goes to the editor's bottom-left corner, in screen
        // coordinates.
        QRect shown(editor_->mapToGlobal(QPoint(0, editor_->height())), sizeHint());
        if (const QScreen* screen = editor_->screen()) {
            const QRect room = screen->availableGeometry();
            if (shown.right() > room.right())
                shown.moveRight(room.right());
            // When the popup would run off the bottom, it opens above the editor instead, its
            // bottom edge one pixel above the editor's top.
            if (shown.bottom() > room.bottom())
                shown.moveBottom(editor_->mapToGlobal(QPoint(0, 0)).y() - 1);
        }
        setGeometry(shown);
        show();
        // The face gets the focus, so the arrow keys move the hands at once.
        face_->setFocus(Qt::PopupFocusReason);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys that the face and the buttons leave unhandled come up to here.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            Take();
        else
            QFrame::keyPressEvent(event);  // Escape closes a pop-up
    }

private:
    void Take()
    {
        editor_->setTime(face_->Time());
        // close() only hides the popup; popup_ in the opener still points to it, and the next Open
        // reuses it.
        close();
    }

    void ShowHalf()
    {
        const bool morning = face_->Time().hour() < 12;
        am_->setChecked(morning);
        pm_->setChecked(!morning);
        // The name carries the time, for example the face name followed by "07:05", so a screen
        // reader hears each change.
        face_->setAccessibleName(faceName_ + " " + face_->Time().toString("hh:mm"));
    }

    QTimeEdit* editor_;
    TClockFace* face_;
    QPushButton* am_;
    QPushButton* pm_;
    QPushButton* set_;
    QString faceName_;
};

// What a time editor carries for its clock: the button inside it, the words, and the pop-up,
// made when it first opens.
class TClockOpener : public QObject {
public:
    // Both the opener and the button are children of the editor and go with it.
    explicit TClockOpener(QTimeEdit* editor) : QObject(editor), editor_(editor), button_(new TClockButton(editor))
    {
        setObjectName("ClockOpener");
        connect(button_, &QAbstractButton::clicked, this, [this] { Open(); });
        editor->installEventFilter(this);
        Place();
    }

    void SetTexts(const TClockTexts& texts)
    {
        texts_ = texts;
        button_->setAccessibleName(texts.OpenName);
        button_->setToolTip(texts.OpenName);
        if (popup_)
            popup_->SetTexts(texts);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The field's rectangle depends on the editor's size and style, so the button is placed
        // again after either changes.
        if (event->type() == QEvent::Resize || event->type() == QEvent::StyleChange) {
            Place();
        } else if (event->type() == QEvent::KeyPress) {
            // Returning true keeps the opening key from reaching the editor.
            if (OpensPopup(*static_cast<QKeyEvent*>(event))) {
                Open();
                return true;
            }
        }
        return false;
    }

private:
    // The button sits at the right end of the field, left of the step buttons, and the text keeps
    // clear of it.
    void Place()
    {
        QStyleOptionSpinBox option;
        option.initFrom(editor_);
        option.subControls = QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        option.buttonSymbols = editor_->buttonSymbols();
        option.frame = editor_->hasFrame();
        const QRect field = editor_->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, editor_);
        // The button is at most 14 pixels square: a 20-pixel-high field gives 14, a 10-pixel one
        // gives 10.
        const int side = std::min(field.height(), 14);
        button_->setGeometry(field.right() - side, field.center().y() - side / 2 + 1, side, side);
        button_->raise();
        if (QLineEdit* line = editor_->findChild<QLineEdit*>())
            line->setTextMargins(0, 0, side + 1, 0);
    }

    void Open()
    {
        // A disabled or read-only editor opens no clock.
        if (!editor_->isEnabled() || editor_->isReadOnly())
            return;
        if (!popup_) {
            popup_ = new TClockPopup(editor_);
            // Texts set before the first opening were kept in texts_ and are handed over here.
            popup_->SetTexts(texts_);
        }
        popup_->Open();
    }

    QTimeEdit* editor_;
    TClockButton* button_;
    TClockPopup* popup_ = nullptr;
    TClockTexts texts_;
};

}  // namespace

TClockFace::TClockFace(QWidget* parent) : QWidget(parent)
{
    setObjectName("ClockFace");
    setFocusPolicy(Qt::StrongFocus);
    // The right button sets the minute hand; it opens no menu here.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFixedSize(140, 140);
}

void TClockFace::SetTime(const QTime& time)
{
    // Seconds are dropped, and an unchanged minute emits nothing, so setting the same time again
    // does not signal.
    const QTime minute(time.hour(), time.minute());
    if (minute == time_)
        return;
    time_ = minute;
    update();
    emit TimeChanged(time_);
}

void TClockFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // The 3-pixel margin leaves room for the focus ring's 3-pixel pen. At 140 pixels the radius is
    // 67.
    const double radius = std::min(width(), height()) / 2.0 - 3;
    // Focus shows as a thicker ring in ink.
    painter.setPen(QPen(hasFocus() ? Ink : Green, hasFocus() ? 3 : 2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius, radius);

    painter.setPen(Ink);
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    painter.setFont(font);
    for (int hour = 1; hour <= 12; ++hour) {
        const double angle = hour / 12.0 * 2 * M_PI;
        // Each number is centred in a 20×16 box, 13 pixels inside the rim.
        const QPointF at = centre + QPointF(std::sin(angle), -std::cos(angle)) * (radius - 13);
        painter.drawText(QRectF(at - QPointF(10, 8), QSizeF(20, 16)), Qt::AlignCenter, QString::number(hour));
    }
    for (int minute = 0; minute < 60; ++minute) {
        const double angle = minute / 60.0 * 2 * M_PI;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        // Every fifth minute gets a longer tick in ink (5 pixels); the others get a 3-pixel green
        // tick.
        painter.setPen(QPen(minute % 5 == 0 ? Ink : Green, minute % 5 == 0 ? 1.5 : 1));
        painter.drawLine(centre + direction * (radius - (minute % 5 == 0 ? 5 : 3)), centre + direction * radius);
    }

    const double minutes = time_.minute() / 60.0;
    // The hour hand moves on with the minutes: 7:30 gives (7 + 0.5) / 12 = 0.625 of a turn.
    DrawHand(painter, centre, (time_.hour() % 12 + minutes) / 12.0, radius * 0.5, 4, Ink);
    DrawHand(painter, centre, minutes, radius * 0.8, 2, Green);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink);
    painter.drawEllipse(centre, 3, 3);
}

void TClockFace::PointHand(Qt::MouseButtons buttons, QPointF at)
{
    const double turn = TurnAt(QRectF(rect()).center(), at);
    if (buttons & Qt::LeftButton) {
        // Rounding to the nearest hour mark: a turn of 0.98 gives 11.76, rounds to 12, and % 12
        // makes it 0. The current half of the day is then added back.
        const int hour = static_cast<int>(std::lround(turn * 12)) % 12;
        SetTime(WithHour(time_, hour + (time_.hour() >= 12 ? 12 : 0)));
    } else if (buttons & Qt::RightButton) {
        // A turn of 0.995 gives 59.7, which rounds to 60, and WithMinute wraps that to minute 0.
        SetTime(WithMinute(time_, static_cast<int>(std::lround(turn * 60))));
    }
}

void TClockFace::mousePressEvent(QMouseEvent* event)
{
    // A click takes the focus, so the keys work after using the mouse.
    setFocus(Qt::MouseFocusReason);
    // A press passes the one button pressed, while a move passes every button held. Dragging with
    // a button down keeps moving that hand.
    PointHand(event->button(), event->position());
}

void TClockFace::mouseMoveEvent(QMouseEvent* event)
{
    PointHand(event->buttons(), event->position());
}

void TClockFace::keyPressEvent(QKeyEvent* event)
{
    // Any modifier other than the keypad flag passes the key on, so keypad arrows still move the
    // hands.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    // Up at 23:40 wraps to 00:40; Down at 00:40 gives 23:40.
    case Qt::Key_Up: SetTime(WithHour(time_, time_.hour() + 1)); break;
    case Qt::Key_Down: SetTime(WithHour(time_, time_.hour() - 1)); break;
    case Qt::Key_Right: SetTime(WithMinute(time_, time_.minute() + 1)); break;
    case Qt::Key_Left: SetTime(WithMinute(time_, time_.minute() - 1)); break;
    default: QWidget::keyPressEvent(event); return;
    }
}

void AttachClockFace(QTimeEdit* editor)
{
    // The editor owns the opener as its QObject child, so no pointer to it is kept.
    new TClockOpener(editor);
}

void SetClockTexts(QTimeEdit* editor, const TClockTexts& texts)
{
    // An editor with no opener is left unchanged.
    for (auto* opener : editor->findChildren<QObject*>("ClockOpener", Qt::FindDirectChildrenOnly))
        static_cast<TClockOpener*>(opener)->SetTexts(texts);
}

}  // namespace horalux
