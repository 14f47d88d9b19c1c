#include "DropDown.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QScreen>
#include <QScrollBar>

namespace horalux {

namespace {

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
        QRect shown(frame->pos(), QSize(needed, frame->height()));
        if (const QScreen* screen = box_->screen()) {
            const QRect room = screen->availableGeometry();
            if (shown.right() > room.right())
                shown.moveRight(room.right());
        }
        frame->setGeometry(shown);
    }

    QComboBox* box_;
};

}  // namespace

void FitDropDown(QComboBox* box)
{
    // The frame around the list is the window that opens; asking for the view makes it.
    box->view()->parentWidget()->installEventFilter(new TDropDownFitter(box));
}

}  // namespace horalux
