#include "controls/DropDown.h"

#include "controls/FieldStyle.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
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

}  // namespace

bool OpensPopup(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_F4 && key.modifiers() == Qt::NoModifier) ||
           (key.key() == Qt::Key_Down && key.modifiers() == Qt::AltModifier);
}

namespace {

constexpr const char* TodayName = "CalendarToday";
constexpr const char* ResetName = "CalendarReset";
constexpr const char* TodayTextProperty = "horaluxCalendarToday";
constexpr const char* ResetTextProperty = "horaluxCalendarReset";

void ShowCalendarTexts(QDateEdit* editor)
{
    if (auto* today = editor->findChild<QPushButton*>(TodayName))
        today->setText(editor->property(TodayTextProperty).toString());
    if (auto* reset = editor->findChild<QPushButton*>(ResetName))
        reset->setText(editor->property(ResetTextProperty).toString());
}

// Gives the calendar its two buttons under the days and sizes its window each time it opens to
// what the calendar needs: the editor sizes it from a hint that leaves out what the fields' style
// adds, and the last week was cut off.
class TCalendarDresser : public QObject {
public:
    explicit TCalendarDresser(QDateEdit* editor) : QObject(editor), editor_(editor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The editor makes the calendar's window as a child of its own when it first opens.
        if (watched == editor_ && event->type() == QEvent::KeyPress && OpensPopup(*static_cast<QKeyEvent*>(event))) {
            Open();
            return true;
        }
        if (watched == editor_ && event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow())
                child->installEventFilter(this);
        } else if (watched != editor_ && event->type() == QEvent::Show) {
            openedWith_ = editor_->date();
            AddButtons();
            ShowCalendarTexts(editor_);
            Fit(static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    // The editor opens its calendar only for a click on its button; the keyboard gets the keys
    // that open a drop-down list, by a press on that button.
    void Open() const
    {
        QStyleOptionComboBox option;
        option.initFrom(editor_);
        option.editable = true;
        option.frame = editor_->hasFrame();
        option.subControls = QStyle::SC_All;
        const QPoint button =
            editor_->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, editor_).center();
        QMouseEvent press(QEvent::MouseButtonPress, button, editor_->mapToGlobal(button), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor_, &press);
    }

    void AddButtons()
    {
        QCalendarWidget* calendar = editor_->calendarWidget();
        auto* column = qobject_cast<QBoxLayout*>(calendar->layout());
        if (!column || calendar->findChild<QPushButton*>(TodayName))
            return;
        auto* row = new QHBoxLayout;
        row->setContentsMargins(4, 4, 4, 4);
        for (const char* name : {TodayName, ResetName}) {
            auto* button = new QPushButton(calendar);
            button->setObjectName(name);
            // Return and Enter press the button that has the focus, as in a dialog.
            button->setAutoDefault(true);
            button->setStyleSheet(PopupButtonStyleSheet);
            row->addWidget(button);
        }
        column->addLayout(row);
        // A date chosen here is taken and closes the calendar, as a click on a day does; the reset
        // puts back the date of the opening, never an empty one, which would make a one-time task
        // due at once.
        connect(calendar->findChild<QPushButton*>(TodayName), &QPushButton::clicked, calendar,
                [calendar] { Choose(calendar, QDate::currentDate()); });
        connect(calendar->findChild<QPushButton*>(ResetName), &QPushButton::clicked, calendar,
                [this, calendar] { Choose(calendar, openedWith_); });
    }

    static void Choose(QCalendarWidget* calendar, const QDate& date)
    {
        calendar->setSelectedDate(date);
        emit calendar->clicked(date);
    }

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
    QDate openedWith_;
};

}  // namespace

void DressCalendar(QDateEdit* editor)
{
    editor->installEventFilter(new TCalendarDresser(editor));
}

void SetCalendarTexts(QDateEdit* editor, const QString& today, const QString& reset)
{
    editor->setProperty(TodayTextProperty, today);
    editor->setProperty(ResetTextProperty, reset);
    ShowCalendarTexts(editor);
}

void FitDropDown(QComboBox* box)
{
    // The frame around the list is the window that opens; asking for the view makes it.
    box->view()->parentWidget()->installEventFilter(new TDropDownFitter(box));
}

}  // namespace horalux
