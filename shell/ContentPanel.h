#pragma once

#include <QWidget>

#include <functional>

namespace horalux {

class TMyImgButton;

// One of the six pages of the main window. Each fills the area below the tabs, and a press on it
// must not drag the window, as a press on the window's background does. Pages start hidden; the
// window shows one at a time.
class TContentPanel : public QWidget {
    Q_OBJECT
public:
    TContentPanel(QWidget* parent, const char* name);

protected:
    // Makes the page answer the keys of a dialog: Enter presses `accept` (while it is enabled),
    // Escape calls `cancel`. A control that has a use for Enter keeps it: a button presses
    // itself, a multi-line text starts a new line (Ctrl+Enter presses `accept` there), an open
    // list takes its choice. A check box or radio button takes Space, and leaves Enter to the
    // page, as in any dialog. Called once the page's controls are all there.
    void ActAsDialog(TMyImgButton* accept, std::function<void()> cancel);

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Accept();

    TMyImgButton* accept_ = nullptr;
    std::function<void()> cancel_;
};

}  // namespace horalux
