#pragma once

#include "ContentPanel.h"

namespace horalux {

class TFormMain;
struct TWidgetKit;

class TPanelMultiStep2 : public TContentPanel {
    Q_OBJECT
public:
    TPanelMultiStep2(TFormMain& form, const TWidgetKit& kit);

private:
    TFormMain& form_;
};

}  // namespace horalux
