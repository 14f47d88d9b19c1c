#include "controls/FieldStyle.h"

namespace horalux {

const char* const FieldStyleSheet =
    "QAbstractSpinBox, QAbstractScrollArea, QLineEdit {"
    "  background: #f1fee7; color: #323232; border: 1px solid #4fa705; }"
    "QAbstractSpinBox::up-button, QAbstractSpinBox::down-button {"
    "  subcontrol-origin: padding; width: 15px; border: none; background: #4fa705; }"
    "QAbstractSpinBox::up-button { subcontrol-position: top right; border-bottom: 1px solid #f1fee7; }"
    "QAbstractSpinBox::down-button { subcontrol-position: bottom right; }"
    "QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover { background: #64bf14; }"
    "QAbstractSpinBox::up-button:pressed, QAbstractSpinBox::down-button:pressed { background: #3d8204; }"
    // At the end of the range a button cannot step: it keeps the plain green and fades its arrow.
    "QAbstractSpinBox::up-button:off, QAbstractSpinBox::down-button:off { background: #4fa705; }"
    "QAbstractSpinBox::up-button:disabled, QAbstractSpinBox::down-button:disabled { background: #8c8c8c; }"
    "QAbstractSpinBox::up-arrow { image: url(:/pictures/Pfeil_Auf.svg); width: 9px; height: 5px; }"
    "QAbstractSpinBox::down-arrow { image: url(:/pictures/Pfeil_Ab.svg); width: 9px; height: 5px; }"
    "QAbstractSpinBox::up-arrow:off, QAbstractSpinBox::up-arrow:disabled {"
    "  image: url(:/pictures/Pfeil_Auf_disabled.svg); }"
    "QAbstractSpinBox::down-arrow:off, QAbstractSpinBox::down-arrow:disabled {"
    "  image: url(:/pictures/Pfeil_Ab_disabled.svg); }"
    // A list drops down below its box and shows a bounded number of entries, scrolling the rest,
    // rather than covering the box and running to the foot of the screen.
    "QComboBox { background: #f1fee7; color: #323232; border: 1px solid #4fa705; padding: 0 0 0 2px;"
    "  combobox-popup: 0; }"
    "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right;"
    "  width: 15px; border: none; background: #4fa705; }"
    "QComboBox::drop-down:hover { background: #64bf14; }"
    "QComboBox::drop-down:disabled { background: #8c8c8c; }"
    "QComboBox::down-arrow { image: url(:/pictures/Pfeil_Ab.svg); width: 9px; height: 5px; }"
    "QComboBox QAbstractItemView { selection-background-color: #4fa705; selection-color: white; }"
    // The field with the keyboard focus wears a white frame twice as strong, which reads against
    // the dark ground and the green frames of the fields around it.
    "QAbstractSpinBox:focus, QAbstractScrollArea:focus, QLineEdit:focus, QComboBox:focus {"
    "  border: 2px solid white; }";

const char* const PopupButtonStyleSheet =
    "QPushButton { background: #4fa705; color: white; border: 2px solid #4fa705; padding: 2px 8px;"
    "  font-weight: bold; }"
    "QPushButton:hover { background: #64bf14; border-color: #64bf14; }"
    "QPushButton:checked, QPushButton:pressed { background: #3d8204; border-color: #3d8204; }"
    "QPushButton:focus { border-color: #1e1e1e; }";

}  // namespace horalux
