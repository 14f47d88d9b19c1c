#pragma once

#include <QWidget>

namespace horalux {

// One of the six pages of the main window. Each fills the area below the tabs, and a press on it
// must not drag the window, as a press on the window's background does. Pages start hidden; the
// window shows one at a time.
class TContentPanel : public QWidget {
    Q_OBJECT
public:
    TContentPanel(QWidget* parent, const char* name);
};

}  // namespace horalux
