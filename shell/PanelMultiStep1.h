#pragma once

#include "ContentPanel.h"

namespace horalux {

class TFormMain;
struct TWidgetKit;

class TPanelMultiStep1 : public TContentPanel {
    Q_OBJECT
public:
    TPanelMultiStep1(TFormMain& form, const TWidgetKit& kit);

private:
    TFormMain& form_;
};

}  // namespace horalux
