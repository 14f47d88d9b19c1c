// The countdown: one reminder without a name, in N minutes or at a time of day.
#include "shell/PanelSingle.h"

#include "alerts/AlarmSound.h"
#include "alerts/SoundChooser.h"
#include "alerts/SoundList.h"
#include "controls/ClockFace.h"
#include "controls/MyCheckBox.h"
#include "controls/MyImgButton.h"
#include "controls/MyRadioButton.h"
#include "controls/MyTimer.h"
#include "core/StoreKeys.h"
#include "lang/RunTimeTexts.h"
#include "shell/PageServices.h"
#include "shell/SharedSound.h"
#include "shell/TaskScheduler.h"
#include "shell/WidgetKit.h"

#include <QComboBox>
#include <QLabel>
#include <QLCDNumber>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimeEdit>

namespace horalux {

// Builds the page, connects its controls and creates the 250 ms timer that drives the countdown.
// The widgets are created before the signal connections, so the initial values set here do not
// change which choice is picked.
TPanelSingle::TPanelSingle(QWidget* parent, const TTexts& texts, TGuard& guard, TTaskScheduler& scheduler,
                           TSharedSound& sound, const TWidgetKit& kit)
    : TContentPanel(parent, "RzPanelSingle"), texts_(texts), guard_(guard), scheduler_(scheduler), sound_(sound)
{
    QWidget* panel = this;
    setStyleSheet(FieldStyleSheet);  // once for all the page's fields
    PageTitle(panel, "RzLabelSingleTitle", "Einmalige Aufgabe");
    PanelLabel(panel, "RzLabelSingleInfo", "Erstellt eine Aufgabe, die Sie einmalig erinnert.", QRect(12, 32, 380, 18));

    // Eight places, the length of the "hh:mm:ss" text that ShowRemaining produces.
    RzLEDDisplaySingle = new QLCDNumber(8, panel);
    RzLEDDisplaySingle->setObjectName("RzLEDDisplaySingle");
    RzLEDDisplaySingle->setGeometry(410, 8, 196, 48);
    RzLEDDisplaySingle->setSegmentStyle(QLCDNumber::Flat);
    RzLEDDisplaySingle->setFrameShape(QFrame::NoFrame);
    RzLEDDisplaySingle->setStyleSheet("color: #4fa705; background: #1a1a1a; border-radius: 4px;");
    // Starts at 00:00:00 and gives the display its accessible name from the beginning.
    ShowRemaining(0);
    MyImgButtonSingleStart = kit.ActionButton(panel, "MyImgButtonSingleStart", "Starten", QPoint(404, 64));
    MyImgButtonSingleStop = kit.ActionButton(panel, "MyImgButtonSingleStop", "Stoppen", QPoint(509, 64));
    // Stop stays disabled until a countdown runs; SetSingleRunning switches the two buttons from
    // then on.
    MyImgButtonSingleStop->setEnabled(false);

    // All choices sit on this one widget, so SetSingleRunning can lock or unlock them in a single
    // call.
    RzPanelSingleWork = new QWidget(panel);
    RzPanelSingleWork->setObjectName("RzPanelSingleWork");
    RzPanelSingleWork->setGeometry(0, 100, 618, 262);
    QWidget* work = RzPanelSingleWork;

    PanelLabel(work, "RzLabelSingleWhen", " Wann soll die Aufgabe ausgelöst werden?", QRect(8, 0, 600, 18), true);
    MyRadioButtonSingleMinutes =
        kit.RadioButton(work, "MyRadioButtonSingleMinutes", "In                   Minuten", QRect(16, 26, 200, 24));
    RzSpinnerSingleMinutes = new QSpinBox(work);
    RzSpinnerSingleMinutes->setObjectName("RzSpinnerSingleMinutes");
    // 1440 minutes is 24 hours, so a minutes countdown stays within the one day that the display
    // can show.
    RzSpinnerSingleMinutes->setRange(1, 1440);
    RzSpinnerSingleMinutes->setValue(5);
    RzSpinnerSingleMinutes->resize(64, 22);
    MyRadioButtonSingleTime =
        kit.RadioButton(work, "MyRadioButtonSingleTime", "Um                   Uhr", QRect(240, 26, 200, 24));
    RzDateTimeEditSingleTime = new QTimeEdit(work);
    RzDateTimeEditSingleTime->setObjectName("RzDateTimeEditSingleTime");
    RzDateTimeEditSingleTime->setDisplayFormat("hh:mm");
    RzDateTimeEditSingleTime->resize(78, 22);  // room for the clock button beside "hh:mm"
    AttachClockFace(RzDateTimeEditSingleTime);
    // This runs before the valueChanged and timeChanged connections exist, so the setValue(5)
    // above picked nothing. Minutes is the choice at start.
    MyRadioButtonSingleMinutes->SetChecked(true);
    PlaceInCaptionGap(MyRadioButtonSingleMinutes, RzSpinnerSingleMinutes);
    PlaceInCaptionGap(MyRadioButtonSingleTime, RzDateTimeEditSingleTime);

    PanelLabel(work, "RzLabelSingleText", " Woran möchten Sie erinnert werden?", QRect(8, 62, 600, 18), true);
    // Starts empty; ApplyTexts fills in the two-line caption from the run-time texts.
    RzLabelSingleTextInfo = PanelLabel(work, "RzLabelSingleTextInfo", QString(), QRect(16, 86, 130, 36));
    RzMemoSingleText = new QPlainTextEdit(work);
    RzMemoSingleText->setObjectName("RzMemoSingleText");
    RzMemoSingleText->setGeometry(150, 86, 456, 56);
    RzMemoSingleText->setTabChangesFocus(true);  // a text of one reminder needs no tabs; the keyboard moves on
    LimitLength(RzMemoSingleText, MaxReminderTextLength);

    PanelLabel(work, "RzLabelSingleTypes", " Wie möchten Sie erinnert werden?", QRect(8, 154, 600, 18), true);
    MyCheckBoxSingleVisual = kit.CheckBox(work, "MyCheckBoxSingleVisual", "Hinweisfenster", QRect(16, 180, 150, 22));
    MyCheckBoxSingleAcustic = kit.CheckBox(work, "MyCheckBoxSingleAcustic", "Hinweiston:", QRect(180, 180, 110, 22));
    MyCheckBoxSingleVisual->SetChecked(true);
    MyCheckBoxSingleAcustic->SetChecked(true);
    RzComboBoxSingleAcustic = new QComboBox(work);
    RzComboBoxSingleAcustic->setObjectName("RzComboBoxSingleAcustic");
    RzComboBoxSingleAcustic->setGeometry(292, 180, 170, 22);
    FillSoundList(RzComboBoxSingleAcustic);
    NameAfterCaption(MyCheckBoxSingleAcustic, RzComboBoxSingleAcustic);
    auto* listen =
        kit.ListenButton(work, "ImageSingleListen", TWidgetKit::TListen::Play, "Hörprobe", QPoint(466, 180));
    auto* stop = kit.ListenButton(work, "ImageSingleListenStop", TWidgetKit::TListen::Stop, "Hörprobe stoppen",
                                   QPoint(492, 180));
    MyCheckBoxSingleFetch = kit.CheckBox(work, "MyCheckBoxSingleFetch",
                                          "Aufgabe nachholen, falls Erinnerung nicht pünktlich erfolgen kann",
                                          QRect(16, 212, 590, 22));
    MyCheckBoxSingleFetch->SetChecked(true);

    // A change of the minutes or of the time picks that choice, also when code sets them.
    connect(RzSpinnerSingleMinutes, &QSpinBox::valueChanged, this,
            [this] { MyRadioButtonSingleMinutes->SetChecked(true); });
    // The time editor's counterpart of the spinner connection above.
    connect(RzDateTimeEditSingleTime, &QTimeEdit::timeChanged, this,
            [this] { MyRadioButtonSingleTime->SetChecked(true); });
    // activated fires only on a user's choice, not when code sets the list.
    connect(RzComboBoxSingleAcustic, &QComboBox::activated, this,
            [this] { SoundListSelect(RzComboBoxSingleAcustic, sound_.AudioFile, sound_.AskAudio); });
    connect(listen, &TMyImgButton::clicked, this, [this] {
        // Plays a sample of the sound currently chosen in the list.
        sound_.PlayAlarmSound(SelectedSoundFile(RzComboBoxSingleAcustic, sound_.AudioFile, sound_.SoundDir));
    });
    // Stops the sample through the shared media player.
    connect(stop, &TMyImgButton::clicked, this, [this] { sound_.MediaPlayerSound->Stop(); });
    connect(MyImgButtonSingleStart, &TMyImgButton::clicked, this,
            guard_.Guarded([this] { MyImgButtonSingleStartClick(); }));
    connect(MyImgButtonSingleStop, &TMyImgButton::clicked, this,
            guard_.Guarded([this] { MyImgButtonSingleStopClick(); }));

    // Four ticks a second, so the seconds shown change within a quarter second of the real second.
    MyTimer32Single = new TMyTimer32(this);
    MyTimer32Single->SetInterval(250);
    // Every tick runs through guard_.RunGuarded.
    MyTimer32Single->SetOnTimer([this](TMyTimer32*) { guard_.RunGuarded([this] { MyTimer32SingleTimer(); }); });
    // Comes last because it touches the caption label, the memo, the sound list, the time editor
    // and the display.
    ApplyTexts();
}

// Exactly one of Start and Stop is enabled. The choices are locked while a countdown runs, so they
// cannot change under it.
void TPanelSingle::SetSingleRunning(bool running)
{
    MyImgButtonSingleStart->setEnabled(!running);
    MyImgButtonSingleStop->setEnabled(running);
    RzPanelSingleWork->setEnabled(!running);
}

void TPanelSingle::MyImgButtonSingleStartClick()
{
    const SingleType type = MyRadioButtonSingleMinutes->Checked() ? SingleType::Minutes : SingleType::TimeOfDay;
    const TimeOfDay time = ToTimeOfDay(RzDateTimeEditSingleTime->time());
    // The due moment is computed from the chosen type, the minutes, the time of day and the
    // scheduler's current time. It carries both a local value and a real one.
    const Moment due = SingleDueMoment(type, RzSpinnerSingleMinutes->value(), time, scheduler_.Now());
    // SingleExec is the local value that goes to the store. SingleExecReal is the real value that
    // each tick compares against.
    SingleExec = due.local;
    SingleExecReal = due.real;
    MyTimer32Single->SetEnabled(true);
    SetSingleRunning(true);

    const bool acustic = MyCheckBoxSingleAcustic->Checked();
    const std::string soundfile = SavedSoundChoice(RzComboBoxSingleAcustic, sound_.AudioFile).toStdString();
    // The sound file is kept only when the sound box is ticked; otherwise the alert holds no file.
    started_ = {MyCheckBoxSingleFetch->Checked(), MyCheckBoxSingleVisual->Checked(),
                acustic ? std::optional(soundfile) : std::nullopt};
    // The record holds every choice on the page, so RestoreSingleTask can show all of them again.
    SingleTaskRecord single;
    single.exec = SingleExec;
    single.minutes = RzSpinnerSingleMinutes->value();
    single.time = EncodeTime(time);
    // RestoreSingleTask reads any nonzero stored value as the time-of-day choice.
    single.type = static_cast<std::int32_t>(type);
    single.fetch = started_.fetch;
    single.text = RzMemoSingleText->toPlainText().toStdString();
    single.visual = started_.visual;
    single.acustic = acustic;
    single.soundfile = soundfile;
    // The record is copied into the lambda, so the write does not depend on the page later.
    scheduler_.WriteToStore(std::string(keys::Single), [single] { single.Write(); });
}

void TPanelSingle::MyImgButtonSingleStopClick()
{
    // A zero SingleExec makes the next tick switch the timer off.
    SingleExec = 0;
    SetSingleRunning(false);
    scheduler_.WriteToStore(std::string(keys::Single), ResetSingleExec);
}

// Worked example: remaining = 3,725,400 ms gives 3725 s, and 3725 / 3600 = 1, 3725 / 60 % 60 = 2,
// 3725 % 60 = 5, so the display shows "01:02:05".
void TPanelSingle::ShowRemaining(RealMs remaining)
{
    // Whole seconds, the fraction cut off; never more than a day.
    const std::int64_t seconds = (remaining / 1000) % 86'400;
    const QString shown = QString("%1:%2:%3")
                              .arg(seconds / 3600, 2, 10, QChar('0'))
                              .arg(seconds / 60 % 60, 2, 10, QChar('0'))
                              .arg(seconds % 60, 2, 10, QChar('0'));
    RzLEDDisplaySingle->display(shown);
    // Kept so that NameDisplay, which ApplyTexts also calls after a language change, can rebuild
    // the name without the number.
    shownRemaining_ = shown;
    NameDisplay();
}

// Called after every display change and from ApplyTexts, so the name follows both the time and the
// language.
void TPanelSingle::NameDisplay()
{
    // The segments are a picture: a screen reader reads what the display is and its time from the name.
    RzLEDDisplaySingle->setAccessibleName(texts_.Text(txNameCountdown).arg(shownRemaining_));
}

void TPanelSingle::MyTimer32SingleTimer()
{
    // Stop, Halt and PresetAtStart only zero SingleExec; this is where the timer then switches
    // itself off.
    if (SingleExec == 0) {
        MyTimer32Single->SetEnabled(false);
        return;
    }
    const Moment now = scheduler_.Now();
    // Worked example: a due real moment 10,000 ms after now gives remaining = 10,000, and the
    // display shows 00:00:10.
    const RealMs remaining = SingleExecReal - now.real;
    if (remaining > 0) {
        if (window()->isVisible())  // shown only where someone can see it
            ShowRemaining(remaining);
        return;
    }

    // Reset first: a countdown whose firing fails must not fire again at the next tick.
    MyTimer32Single->SetEnabled(false);
    SingleExec = 0;
    ShowRemaining(0);
    SetSingleRunning(false);
    // Fires from started_, the alerts fixed at Start or at restore, not from the boxes as they are
    // now. It passes the due real moment and this tick's now.
    FireSingleTask(SingleExecReal, now, started_, scheduler_.Actions(), scheduler_.PendingStoreWrites);
}

void TPanelSingle::RestoreSingleTask()
{
    // Created when missing, as the program's start has always left it.
    const std::optional<SingleTaskRecord> single = SingleTaskRecord::Read(SingleTaskRecord::IfMissing::Create);
    // Without a record the page stays as it is.
    if (!single)
        return;
    // A record without an exec value keeps the current SingleExec.
    SingleExec = single->exec.Or(SingleExec);
    // An exec of 0 or less leaves every choice on the page untouched and starts nothing.
    if (SingleExec > 0) {
        // The real moment for the stored local time, worked out against the current real time.
        SingleExecReal = RealAtOrAfter(SingleExec, scheduler_.Now().real);
        // "Type" comes after "Minutes" and "Time", whose changes pick their own choice.
        if (const std::optional<std::int32_t> minutes = single->minutes.Optional())
            RzSpinnerSingleMinutes->setValue(*minutes);
        if (const std::optional<TDateTime> time = single->time.Optional())
            RzDateTimeEditSingleTime->setTime(ToQTime(*time));
        // Zero picks the minutes choice, and any other value picks the time of day.
        if (const std::optional<std::int32_t> type = single->type.Optional()) {
            if (*type != 0)
                MyRadioButtonSingleTime->SetChecked(true);
            else
                MyRadioButtonSingleMinutes->SetChecked(true);
        }
        if (const std::optional<bool> fetch = single->fetch.Optional())
            MyCheckBoxSingleFetch->SetChecked(*fetch);
        if (const std::optional<std::string> text = single->text.Optional())
            RzMemoSingleText->setPlainText(QString::fromStdString(*text));
        if (const std::optional<bool> visual = single->visual.Optional())
            MyCheckBoxSingleVisual->SetChecked(*visual);
        if (const std::optional<bool> acustic = single->acustic.Optional())
            MyCheckBoxSingleAcustic->SetChecked(*acustic);
        if (const std::optional<std::string> soundfile = single->soundfile.Optional())
            RestoreSoundChoice(RzComboBoxSingleAcustic,
                               QString::fromStdString(*soundfile), sound_.AudioFile);
        // The alerts come from the record, not from the boxes just set.
        started_ = single->Alerts();
        // Starts the timer and locks the page the same way Start does, but writes nothing to the
        // store.
        MyTimer32Single->SetEnabled(true);
        SetSingleRunning(true);
    }
}

void TPanelSingle::PresetAtStart(TDateTime now)
{
    // The time editor first: its change picks the time-of-day choice, the minutes choice wins.
    RzDateTimeEditSingleTime->setTime(ToQTime(now));
    // Zeroing stops a running countdown; its timer switches off on the next tick.
    SingleExec = 0;
    MyRadioButtonSingleMinutes->SetChecked(true);
}

// Unlike Stop, the timer stops at once and the buttons and choices stay as they are.
void TPanelSingle::Halt()
{
    MyTimer32Single->SetEnabled(false);
    SingleExec = 0;
}

void TPanelSingle::ApplyTexts()
{
    // On the label the caption and the limit go on two lines; in the accessible name they are
    // joined by a blank.
    RzLabelSingleTextInfo->setText(texts_.Text(txReminderTextCaption) + "\n" + texts_.Text(txReminderTextLimit));
    RzMemoSingleText->setAccessibleName(texts_.Text(txReminderTextCaption) + " " + texts_.Text(txReminderTextLimit));
    LabelOwnFileEntry(RzComboBoxSingleAcustic, texts_.Text(txOwnSoundFile), sound_.AudioFile);
    ApplyTimeEditorTexts(RzDateTimeEditSingleTime, texts_);
    // Renames the display in the new language with the time it already shows.
    NameDisplay();
}

}  // namespace horalux
