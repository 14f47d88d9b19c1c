#include "ContentPanel.h"

namespace horalux {

namespace {

constexpr QRect PanelArea(11, 70, 618, 362);

}  // namespace

TContentPanel::TContentPanel(QWidget* parent, const char* name) : QWidget(parent)
{
    setObjectName(name);
    setGeometry(PanelArea);
    setAttribute(Qt::WA_NoMousePropagation);
    hide();
}

}  // namespace horalux
