#pragma once

class QComboBox;
class QDateEdit;
class QKeyEvent;
class QString;

namespace horalux {

// Lets the list that `box` drops down show every entry whole, also where the box itself is
// narrow (a weekday list in the gap of a caption): the list opens at least as wide as its widest
// entry, in whatever language the entries are, and stays on the screen.
void FitDropDown(QComboBox* box);

// Whether `key` opens an editor's pop-up, as it drops a list down: F4 or Alt+Down.
bool OpensPopup(const QKeyEvent& key);

// Lets the calendar that `editor` drops down open from the keyboard too, at the size it asks for, all its weeks whole,
// with two buttons under the days: one takes today, the other puts back the date the editor held
// when the calendar opened. The calendar is still made only when it first opens.
void DressCalendar(QDateEdit* editor);
// The words of those two buttons, in the program's language.
void SetCalendarTexts(QDateEdit* editor, const QString& today, const QString& reset);

}  // namespace horalux
