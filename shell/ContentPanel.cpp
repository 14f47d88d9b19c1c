/*
 * Places each page under the tabs and gives pages that call ActAsDialog the keys of a dialog.
 * keyPressEvent sees only keys the controls left alone, while eventFilter catches Enter on glyph
 * controls and plain text edits first.
 */
#include "shell/ContentPanel.h"

#include "controls/MyGlyphControl.h"
#include "controls/MyImgButton.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace horalux {

namespace {

// Starts at y 70, right below the tabs at y 40 with height 30.
constexpr QRect PanelArea(11, 70, 618, 362);

bool IsEnter(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

TContentPanel::TContentPanel(QWidget* parent, const char* name) : QWidget(parent)
{
    setObjectName(name);
    setGeometry(PanelArea);
    // Unhandled presses stay on the page and never reach the window's mousePressEvent, which would
    // start a move.
    setAttribute(Qt::WA_NoMousePropagation);
    hide();
}

void TContentPanel::ActAsDialog(TMyImgButton* accept, std::function<void()> cancel)
{
    accept_ = accept;
    cancel_ = std::move(cancel);
    for (TMyGlyphControl* control : findChildren<TMyGlyphControl*>())
        control->installEventFilter(this);
    for (QPlainTextEdit* text : findChildren<QPlainTextEdit*>())
        text->installEventFilter(this);
}

void TContentPanel::Accept()
{
    // A disabled accept button ignores Enter.
    if (accept_->isEnabled())
        accept_->Activate();
}

void TContentPanel::keyPressEvent(QKeyEvent* event)
{
    // What reaches the page is what its controls left alone.
    if (accept_ && IsEnter(*event) && !event->isAutoRepeat()) {
        Accept();
        return;
    }
    if (cancel_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancel_();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TContentPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (accept_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool text = qobject_cast<QPlainTextEdit*>(watched) != nullptr;
        // In a plain text edit, Enter alone stays a new line, and only Ctrl+Enter accepts.
        if (IsEnter(*key) && (!text || key->modifiers().testFlag(Qt::ControlModifier))) {
            if (!key->isAutoRepeat())
                Accept();
            // Repeats are eaten too, so a held Enter never reaches the control.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace horalux
