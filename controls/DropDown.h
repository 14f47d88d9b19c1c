#pragma once

class QComboBox;
class QDateEdit;

namespace horalux {

// Lets the list that `box` drops down show every entry whole, also where the box itself is
// narrow (a weekday list in the gap of a caption): the list opens at least as wide as its widest
// entry, in whatever language the entries are, and stays on the screen.
void FitDropDown(QComboBox* box);

// Lets the calendar that `editor` drops down open at the size it asks for, all its weeks whole.
// The calendar is still made only when it first opens.
void FitCalendar(QDateEdit* editor);

}  // namespace horalux
