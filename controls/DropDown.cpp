#include "DropDown.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLayout>
#include <QEvent>
#include <QScreen>
#include <QScrollBar>

namespace horalux {

namespace {

// Keeps `shown` within the screen that `owner` is on.
QRect OnScreen(QRect shown, const QWidget* owner)
{
    if (const QScreen* screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        if (shown.right() > room.right())
            shown.moveRight(room.right());
        if (shown.bottom() > room.bottom())
            shown.moveBottom(room.bottom());
    }
    return shown;
}

// Widens the list's frame each time it opens, as the entries may have changed language since.
class TDropDownFitter : public QObject {
public:
    explicit TDropDownFitter(QComboBox* box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            Fit(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void Fit(QWidget* frame) const
    {
        QAbstractItemView* view = box_->view();
        int needed = view->sizeHintForColumn(0) + 2 * view->frameWidth() + (frame->width() - view->width());
        if (box_->count() > box_->maxVisibleItems())
            needed += view->verticalScrollBar()->sizeHint().width();
        if (frame->width() >= needed)
            return;
        frame->setGeometry(OnScreen(QRect(frame->pos(), QSize(needed, frame->height())), box_));
    }

    QComboBox* box_;
};

// Sizes the calendar's window each time it opens to what the calendar needs: the editor sizes it
// from a hint that leaves out what the fields' style adds, and the last week was cut off.
class TCalendarFitter : public QObject {
public:
    explicit TCalendarFitter(QDateEdit* editor) : QObject(editor), editor_(editor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The editor makes the calendar's window as a child of its own when it first opens.
        if (watched == editor_ && event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow())
                child->installEventFilter(this);
        } else if (watched != editor_ && event->type() == QEvent::Show) {
            Fit(static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    void Fit(QWidget* frame) const
    {
        const QCalendarWidget* calendar = editor_->calendarWidget();
        QSize needed = calendar->sizeHint();
        if (calendar->layout())
            needed = needed.expandedTo(calendar->layout()->totalSizeHint());
        needed += frame->size() - calendar->size();
        frame->setGeometry(OnScreen(QRect(frame->pos(), needed.expandedTo(frame->size())), editor_));
    }

    QDateEdit* editor_;
};

}  // namespace

void FitCalendar(QDateEdit* editor)
{
    editor->installEventFilter(new TCalendarFitter(editor));
}

void FitDropDown(QComboBox* box)
{
    // The frame around the list is the window that opens; asking for the view makes it.
    box->view()->parentWidget()->installEventFilter(new TDropDownFitter(box));
}

}  // namespace horalux
