// The task wizard's way in from the task list.
#include "UnitMain.h"

#include "PanelMulti.h"
#include "PanelMultiStep1.h"

namespace horalux {

void TFormMain::MyImgButtonMultiAddClick()
{
    EditingItem = -1;
    EditingTask.clear();
    ShowPanel(RzPanelMultiStep1);
}

void TFormMain::MyImgButtonMultiEditClick()
{
    if (RzPanelMulti->SelectedIndex() < 0)
        return;
    EditingItem = RzPanelMulti->SelectedIndex();
    EditingTask = RzPanelMulti->SelectedTitle();
    ShowPanel(RzPanelMultiStep1);
}

}  // namespace horalux
