// The task wizard, step 1: when a task reminds.
#include "shell/PanelMultiStep1.h"

#include "controls/ClockFace.h"
#include "controls/DropDown.h"
#include "controls/MyCheckBox.h"
#include "controls/MyImgButton.h"
#include "controls/MyRadioButton.h"
#include "core/NextExec.h"
#include "core/TaskStore.h"
#include "shell/WidgetKit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QTimeEdit>

namespace horalux {

namespace {

// A caption's room for an editor: the editor covers these blanks, so the caption stays one text.
QString Gap(int blanks)
{
    // Gap(41), for one, returns 41 spaces; in the constructor the 104-pixel date editor gets 41
    // blanks and the 78-pixel time editor 32.
    return QString(blanks, ' ');
}

// The look of the page's fields, set once on the page: one style sheet for all its editors costs
// a fraction of one each. Beside the fields' common look, the date editors get a calendar button
// to match the time editors' step buttons, and the weekday and day lists a narrow green button: a
// list sits in a caption's gap, and the longest weekday needs the room.
const QString FieldsStyleSheet =
    QString(FieldStyleSheet) +
    "QDateEdit::drop-down { subcontrol-origin: padding; subcontrol-position: center right;"
    "  width: 15px; border: none; background: #4fa705; }"
    "QDateEdit::drop-down:hover { background: #64bf14; }"
    "QDateEdit::drop-down:disabled { background: #8c8c8c; }"
    "QDateEdit::down-arrow { image: url(:/pictures/Pfeil_Ab.svg); width: 9px; height: 5px; }"
    "QCalendarWidget QWidget#qt_calendar_navigationbar { background: #4fa705; }"
    "QCalendarWidget QAbstractItemView { selection-background-color: #4fa705; }"
    "QComboBox { background: #f1fee7; color: #323232; border: 1px solid #4fa705; padding: 0 0 0 2px; }"
    "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right;"
    "  width: 15px; border: none; background: #4fa705; }"
    "QComboBox::drop-down:hover { background: #64bf14; }"
    "QComboBox::drop-down:disabled { background: #8c8c8c; }"
    "QComboBox::down-arrow { image: url(:/pictures/Pfeil_Ab.svg); width: 9px; height: 5px; }"
    "QComboBox QAbstractItemView { selection-background-color: #4fa705; selection-color: white; }";

// A label written upwards, from bottom to top, beside the controls it names.
class TUpwardLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's painting entirely, so only the text is drawn, centred, in the palette's
    // window text colour; the label's own alignment, frame and word wrap settings have no effect
    // here.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        // Moving the origin to the bottom-left corner and turning by -90 degrees makes x run
        // upwards along the height and y run right along the width, so the text reads bottom to
        // top.
        painter.translate(0, height());
        painter.rotate(-90);
        // After the turn the drawing area is height by width: for the 18 by 120 label built in the
        // constructor, a strip 120 long and 18 high, with the text centred in it.
        painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
    }
};

// The same without the year, for the yearly kind: "dd.MM." in German, "M/d" in American English.
// Only a dot may end it, as German writes the day and the month as ordinals.
QString DayMonthFormat()
{
    // A short format such as "dd.MM.yyyy" loses "yyyy" to give "dd.MM.", and its trailing dot
    // stays; "M/d/yyyy" becomes "M/d/", whose slash the second loop chops to "M/d"; a leading
    // year, as in "yyyy-MM-dd", leaves "-MM-dd", whose dash the first loop strips to "MM-dd".
    QString format = ShortDateFormat();
    format.remove("yyyy");
    while (!format.isEmpty() && !format.front().isLetter())
        format.remove(0, 1);
    // Both loops stop on an empty string, so a format with no letters left comes back empty rather
    // than failing.
    while (!format.isEmpty() && !format.back().isLetter() && format.back() != '.')
        format.chop(1);
    return format;
}

QDate ToQDate(TDateTime value)
{
    // Only year, month and day pass through, so any time of day in the value is dropped.
    const CivilDate date = DecodeDate(value);
    return QDate(date.year, date.month, date.day);
}

TDateTime FromQDate(const QDate& date)
{
    // The result carries only the day's year, month and day, whatever the time in the editor's
    // date.
    return EncodeDate({date.year(), date.month(), date.day()});
}

QDateEdit* DateEditor(QWidget* parent, const char* name, const QString& format, int width)
{
    auto* editor = new QDateEdit(parent);
    editor->setObjectName(name);
    editor->setDisplayFormat(format);
    // The calendar is made when it first pops up, not with the page.
    editor->setCalendarPopup(true);
    DressCalendar(editor);
    // 22 pixels high, like every other field made in this file.
    editor->resize(width, 22);
    return editor;
}

QTimeEdit* TimeEditor(QWidget* parent, const char* name)
{
    auto* editor = new QTimeEdit(parent);
    editor->setObjectName(name);
    // With no seconds in the format, the editors show and edit hours and minutes only; Preset
    // feeds them whole minutes.
    editor->setDisplayFormat("hh:mm");
    editor->resize(78, 22);  // room for the clock button beside "hh:mm"
    AttachClockFace(editor);
    return editor;
}

QComboBox* List(QWidget* parent, const char* name, const QStringList& items, int width)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    // At most 12 rows open at once: the weekday lists show all 7 entries, the 32-entry day list
    // scrolls.
    list->setMaxVisibleItems(items.size() > 12 ? 12 : items.size());
    list->resize(width, 22);
    FitDropDown(list);
    return list;
}

// Monday first: index 0 is Monday and 6 is Sunday, and Collect stores these indices as the weekday
// codes.
const QStringList WeekDays{"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};

// "1." to "31." and "Letzten": the index is the stored code.
QStringList DaysOfMonth()
{
    // 32 entries: index 0 is "1.", index 14 is "15.", index 30 is "31.", and index 31 is
    // "Letzten".
    QStringList days;
    for (int day = 1; day <= 31; ++day)
        days << QString("%1.").arg(day);
    days << "Letzten";
    return days;
}

}  // namespace

// Each editor is made right after the caption whose gap it fills; ApplyTexts runs only once all
// editors exist, as it sets their formats and texts.
TPanelMultiStep1::TPanelMultiStep1(QWidget* parent, const TTexts& texts, const TWidgetKit& kit)
    : TContentPanel(parent, "RzPanelMultiStep1"), texts_(texts)
{
    // Set on the page, the sheet reaches every field made below, those on the repeat panel
    // included.
    setStyleSheet(FieldsStyleSheet);
    RzLabelMultiStep1Title = PageTitle(this, "RzLabelMultiStep1Title", "Zeitpunkt");
    RzLabelMultiStep1Info = PanelLabel(this, "RzLabelMultiStep1Info",
                                       "Gibt den Zeitpunkt an, zu dem eine Erinnerung erfolgen soll.",
                                       QRect(12, 32, 594, 18));
    RzLabelMultiStep1Step = PanelLabel(this, "RzLabelMultiStep1Step", "Schritt 1 von 2 ", QRect(406, 8, 200, 22));
    RzLabelMultiStep1Step->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    RzLabelMultiStep1Single = PanelLabel(this, "RzLabelMultiStep1Single",
                                         " Soll die Aufgabe einmalig ausgeführt werden?", QRect(8, 60, 600, 18), true);
    MyRadioButtonMultiStep1Single =
        kit.RadioButton(this, "MyRadioButtonMultiStep1Single",
                        "Einmalige Erinnerung am" + Gap(41) + "um" + Gap(32) + "Uhr", QRect(16, 84, 590, 24));
    RzDateTimeEditMultiStep1SingleDate =
        DateEditor(this, "RzDateTimeEditMultiStep1SingleDate", ShortDateFormat(), 104);
    FillCaptionGap(MyRadioButtonMultiStep1Single, RzDateTimeEditMultiStep1SingleDate, 0);
    RzDateTimeEditMultiStep1SingleTime = TimeEditor(this, "RzDateTimeEditMultiStep1SingleTime");
    FillCaptionGap(MyRadioButtonMultiStep1Single, RzDateTimeEditMultiStep1SingleTime, 1);
    MyCheckBoxMultiStep1SingleDelete = kit.CheckBox(this, "MyCheckBoxMultiStep1SingleDelete",
                                                    "Aufgabe nach Ausführung löschen", QRect(38, 112, 400, 22));
    // The box starts checked, and Preset checks it again for each new task.
    MyCheckBoxMultiStep1SingleDelete->SetChecked(true);

    RzLabelMultiStep1Multi = PanelLabel(this, "RzLabelMultiStep1Multi",
                                        " Soll die Aufgabe wiederholt ausgeführt werden?", QRect(8, 142, 600, 18), true);
    MyRadioButtonMultiStep1Multi = kit.RadioButton(this, "MyRadioButtonMultiStep1Multi",
                                                   "Erinnerung um" + Gap(29) + "Uhr", QRect(16, 166, 300, 24));
    // Repeating is the default choice, with Daily below it; Preset restores both.
    MyRadioButtonMultiStep1Multi->SetChecked(true);
    RzDateTimeEditMultiStep1MultiTime = TimeEditor(this, "RzDateTimeEditMultiStep1MultiTime");
    FillCaptionGap(MyRadioButtonMultiStep1Multi, RzDateTimeEditMultiStep1MultiTime);

    RzLabelMultiStep1MultiInfo = new TUpwardLabel("Wiederholung", this);
    RzLabelMultiStep1MultiInfo->setObjectName("RzLabelMultiStep1MultiInfo");
    RzLabelMultiStep1MultiInfo->setGeometry(20, 194, 18, 120);
    // The upward label paints with its palette's window text colour, so it borrows the info
    // label's palette to match it.
    RzLabelMultiStep1MultiInfo->setPalette(RzLabelMultiStep1Info->palette());

    RzPanelMultiStep1Multi = new QWidget(this);
    RzPanelMultiStep1Multi->setObjectName("RzPanelMultiStep1Multi");
    RzPanelMultiStep1Multi->setGeometry(38, 194, 568, 124);
    QWidget* kinds = RzPanelMultiStep1Multi;
    MyRadioButtonMultiStep1MultiDaily =
        kit.RadioButton(kinds, "MyRadioButtonMultiStep1MultiDaily", "Täglich ausführen", QRect(0, 0, 400, 24));
    MyRadioButtonMultiStep1MultiDaily->SetChecked(true);
    MyRadioButtonMultiStep1MultiDay = kit.RadioButton(kinds, "MyRadioButtonMultiStep1MultiDay",
                                                      "Jeden" + Gap(25) + "ausführen", QRect(0, 25, 400, 24));
    RzComboBoxMultiStep1MultiDay = List(kinds, "RzComboBoxMultiStep1MultiDay", WeekDays, 100);
    FillCaptionGap(MyRadioButtonMultiStep1MultiDay, RzComboBoxMultiStep1MultiDay);
    MyRadioButtonMultiStep1MultiDays =
        kit.RadioButton(kinds, "MyRadioButtonMultiStep1MultiDays", "Von" + Gap(27) + "bis" + Gap(25) + "ausführen",
                        QRect(0, 50, 400, 24));
    RzComboBoxMultiStep1MultiDays1 = List(kinds, "RzComboBoxMultiStep1MultiDays1", WeekDays, 100);
    FillCaptionGap(MyRadioButtonMultiStep1MultiDays, RzComboBoxMultiStep1MultiDays1, 0);
    RzComboBoxMultiStep1MultiDays2 = List(kinds, "RzComboBoxMultiStep1MultiDays2", WeekDays, 100);
    FillCaptionGap(MyRadioButtonMultiStep1MultiDays, RzComboBoxMultiStep1MultiDays2, 1);
    // Index 4 is Friday, so the range starts as Monday to Friday; Preset sets the same again.
    RzComboBoxMultiStep1MultiDays2->setCurrentIndex(4);
    MyRadioButtonMultiStep1MultiMonthly = kit.RadioButton(
        kinds, "MyRadioButtonMultiStep1MultiMonthly", "Monatlich am" + Gap(27) + "ausführen", QRect(0, 75, 400, 24));
    RzComboBoxMultiStep1MultiMonthly = List(kinds, "RzComboBoxMultiStep1MultiMonthly", DaysOfMonth(), 84);
    FillCaptionGap(MyRadioButtonMultiStep1MultiMonthly, RzComboBoxMultiStep1MultiMonthly);
    MyRadioButtonMultiStep1MultiYearly = kit.RadioButton(
        kinds, "MyRadioButtonMultiStep1MultiYearly", "Jährlich am" + Gap(30) + "ausführen", QRect(0, 100, 400, 24));
    // Only day and month show, but the editor's date keeps its year, from Preset's today or from
    // the stored value, and Collect stores it whole.
    RzDateTimeEditMultiStep1MultiYearly = DateEditor(kinds, "RzDateTimeEditMultiStep1MultiYearly", DayMonthFormat(), 84);
    FillCaptionGap(MyRadioButtonMultiStep1MultiYearly, RzDateTimeEditMultiStep1MultiYearly);

    MyImgButtonMultiStep1Cancel = kit.ActionButton(this, "MyImgButtonMultiStep1Cancel", "Abbrechen", QPoint(404, 326));
    MyImgButtonMultiStep1Next = kit.ActionButton(this, "MyImgButtonMultiStep1Next", "Weiter", QPoint(509, 326));

    ApplyTexts();

    // The buttons' clicks are forwarded as the page's own signals, signal to signal.
    connect(MyImgButtonMultiStep1Cancel, &TMyImgButton::clicked, this, &TPanelMultiStep1::CancelRequested);
    connect(MyImgButtonMultiStep1Next, &TMyImgButton::clicked, this, &TPanelMultiStep1::NextRequested);
    // Escape emits the same CancelRequested as "Abbrechen", so whoever listens handles both alike.
    ActAsDialog(MyImgButtonMultiStep1Next, [this] { emit CancelRequested(); });
}

// Only the two top choices are weighed, never a repeat kind: when the one-time choice is not
// checked, the repeat choice gets the focus.
void TPanelMultiStep1::FocusFirstField(Qt::FocusReason reason)
{
    // In a group of choices the focus goes to the one chosen, as the arrow keys leave it.
    TMyRadioButton* chosen =
        MyRadioButtonMultiStep1Single->Checked() ? MyRadioButtonMultiStep1Single : MyRadioButtonMultiStep1Multi;
    chosen->setFocus(reason);
}

void TPanelMultiStep1::ApplyTexts()
{
    // The program language has just set the locale: dates as its people write them.
    RzDateTimeEditMultiStep1SingleDate->setDisplayFormat(ShortDateFormat());
    // The yearly format is derived from the short date format, so it has to follow it here as
    // well.
    RzDateTimeEditMultiStep1MultiYearly->setDisplayFormat(DayMonthFormat());
    ApplyTimeEditorTexts(RzDateTimeEditMultiStep1SingleTime, texts_);
    ApplyTimeEditorTexts(RzDateTimeEditMultiStep1MultiTime, texts_);
    ApplyDateEditorTexts(RzDateTimeEditMultiStep1SingleDate, texts_);
    ApplyDateEditorTexts(RzDateTimeEditMultiStep1MultiYearly, texts_);
}

// The array index is the stored code: 0 daily, 1 one weekday, 2 a range of weekdays, 3 monthly, 4
// yearly; Load and Collect both rely on this order.
std::array<TMyRadioButton*, 5> TPanelMultiStep1::RepeatKinds() const
{
    return {MyRadioButtonMultiStep1MultiDaily, MyRadioButtonMultiStep1MultiDay, MyRadioButtonMultiStep1MultiDays,
            MyRadioButtonMultiStep1MultiMonthly, MyRadioButtonMultiStep1MultiYearly};
}

// Resets every control of the page, so nothing of a task last shown for editing carries over into
// a new one.
void TPanelMultiStep1::Preset(TDateTime now)
{
    // For a now of 14:37:52, both dates show that day and both times 14:37.
    const QDate today = ToQDate(now);
    const TimeOfDay time = DecodeTime(now);
    const QTime minute(time.hour, time.minute);  // reminders come on the minute
    RzDateTimeEditMultiStep1SingleDate->setDate(today);
    RzDateTimeEditMultiStep1MultiYearly->setDate(today);
    RzDateTimeEditMultiStep1SingleTime->setTime(minute);
    RzDateTimeEditMultiStep1MultiTime->setTime(minute);
    MyCheckBoxMultiStep1SingleDelete->SetChecked(true);
    MyRadioButtonMultiStep1Multi->SetChecked(true);
    MyRadioButtonMultiStep1MultiDaily->SetChecked(true);
    RzComboBoxMultiStep1MultiDay->setCurrentIndex(0);
    RzComboBoxMultiStep1MultiDays1->setCurrentIndex(0);
    RzComboBoxMultiStep1MultiDays2->setCurrentIndex(4);
    RzComboBoxMultiStep1MultiMonthly->setCurrentIndex(0);
}

void TPanelMultiStep1::Load(const TaskValues& values)
{
    // Any non-zero type counts as repeating; only 0 is one-time.
    if (values.Type != 0)
        MyRadioButtonMultiStep1Multi->SetChecked(true);
    else
        MyRadioButtonMultiStep1Single->SetChecked(true);
    const auto kinds = RepeatKinds();
    // An absent or out-of-range kind, say 7, leaves whichever kind was checked, such as Daily
    // after Preset.
    if (values.TypeMulti && *values.TypeMulti >= 0 && *values.TypeMulti < static_cast<int>(kinds.size()))
        kinds[*values.TypeMulti]->SetChecked(true);
    // The values of both choices are shown whatever the type, so switching choices on the page
    // reveals the task's other stored values.
    RzDateTimeEditMultiStep1SingleDate->setDate(ToQDate(values.SingleDate));
    RzDateTimeEditMultiStep1SingleTime->setTime(ToQTime(values.SingleTime));
    MyCheckBoxMultiStep1SingleDelete->SetChecked(values.SingleDelete);
    RzDateTimeEditMultiStep1MultiTime->setTime(ToQTime(values.MultiTime));
    // A code no entry stands for leaves the list as it was, as a list cannot show it.
    const auto select = [](QComboBox* list, int index) {
        if (index >= 0 && index < list->count())
            list->setCurrentIndex(index);
    };
    select(RzComboBoxMultiStep1MultiDay, values.MultiDay);
    select(RzComboBoxMultiStep1MultiDays1, values.MultiDays1);
    select(RzComboBoxMultiStep1MultiDays2, values.MultiDays2);
    select(RzComboBoxMultiStep1MultiMonthly, values.MultiMonthly);
    RzDateTimeEditMultiStep1MultiYearly->setDate(ToQDate(values.MultiYearly));
}

void TPanelMultiStep1::Collect(TaskValues& values) const
{
    // Only the one-time choice writes 0; anything else writes 1.
    values.Type = MyRadioButtonMultiStep1Single->Checked() ? 0 : 1;
    // Cleared first, so that with no kind checked the task stores none rather than the code it had
    // before.
    values.TypeMulti.reset();
    const auto kinds = RepeatKinds();
    // The first checked kind wins, and its array index is the code.
    for (std::size_t code = 0; code < kinds.size(); ++code)
        if (kinds[code]->Checked()) {
            values.TypeMulti = static_cast<std::int32_t>(code);
            break;
        }
    // The date, time and list values are all read whatever the choice.
    values.SingleDate = FromQDate(RzDateTimeEditMultiStep1SingleDate->date());
    values.SingleTime = EncodeTime(ToTimeOfDay(RzDateTimeEditMultiStep1SingleTime->time()));
    values.SingleDelete = MyCheckBoxMultiStep1SingleDelete->Checked();
    values.MultiTime = EncodeTime(ToTimeOfDay(RzDateTimeEditMultiStep1MultiTime->time()));
    // The lists are never empty, so each index is a valid code: 0 to 6 for the weekday lists, 0 to
    // 31 for the day list.
    values.MultiDay = RzComboBoxMultiStep1MultiDay->currentIndex();
    values.MultiDays1 = RzComboBoxMultiStep1MultiDays1->currentIndex();
    values.MultiDays2 = RzComboBoxMultiStep1MultiDays2->currentIndex();
    values.MultiMonthly = RzComboBoxMultiStep1MultiMonthly->currentIndex();
    // The yearly date's year is stored too, though its editor shows only day and month.
    values.MultiYearly = FromQDate(RzDateTimeEditMultiStep1MultiYearly->date());
}

}  // namespace horalux
