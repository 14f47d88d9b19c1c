// The countdown: one reminder without a name, in N minutes or at a time of day.
#include "UnitMain.h"

#include "AlarmSound.h"
#include "MyCheckBox.h"
#include "MyImgButton.h"
#include "MyRadioButton.h"
#include "MyTimer.h"
#include "ReminderLaunch.h"
#include "RegistryStore.h"
#include "SoundChooser.h"
#include "StoreKeys.h"
#include "WidgetKit.h"

#include <QComboBox>
#include <QLabel>
#include <QLCDNumber>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>

#include <cmath>

namespace horalux {

namespace {

constexpr int MaxTextLength = 250;
constexpr const char* FieldStyle = "background: #f1fee7; color: #323232; border: 1px solid #4fa705;";

// Keeps a memo at its maximum length, however the text got there.
void LimitLength(QPlainTextEdit* memo, int maximum)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maximum] {
        const QString text = memo->toPlainText();
        if (text.size() <= maximum)
            return;
        memo->setPlainText(text.left(maximum));
        memo->moveCursor(QTextCursor::End);
    });
}

QToolButton* ListenButton(QWidget* parent, const char* name, const QString& symbol, const QString& hint,
                          const QRect& geometry)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(symbol);
    button->setToolTip(hint);
    button->setGeometry(geometry);
    button->setStyleSheet("QToolButton { color: #f1fee7; border: none; font-size: 12pt; }"
                          "QToolButton:hover { color: #4fa705; }"
                          "QToolButton:disabled { color: #7a7a7a; }");
    return button;
}

TimeOfDay ToTimeOfDay(const QTime& time)
{
    return {time.hour(), time.minute(), 0, 0};
}

QTime ToQTime(TDateTime value)
{
    const TimeOfDay t = DecodeTime(value);
    return QTime(t.hour, t.minute);
}

}  // namespace

void TFormMain::CreatePanelSingle()
{
    QWidget* panel = RzPanelSingle;
    PanelLabel(panel, "RzLabelSingleTitle", "Einmalige Aufgabe", QRect(12, 8, 380, 22), true)
        ->setStyleSheet("color: white; font-weight: bold; font-size: 12pt;");
    PanelLabel(panel, "RzLabelSingleInfo", "Erstellt eine Aufgabe, die Sie einmalig erinnert.", QRect(12, 32, 380, 18));

    RzLEDDisplaySingle = new QLCDNumber(8, panel);
    RzLEDDisplaySingle->setObjectName("RzLEDDisplaySingle");
    RzLEDDisplaySingle->setGeometry(410, 8, 196, 48);
    RzLEDDisplaySingle->setSegmentStyle(QLCDNumber::Flat);
    RzLEDDisplaySingle->setFrameShape(QFrame::NoFrame);
    RzLEDDisplaySingle->setStyleSheet("color: #4fa705; background: #1a1a1a; border-radius: 4px;");
    RzLEDDisplaySingle->display("00:00:00");
    MyImgButtonSingleStart = Kit->ActionButton(panel, "MyImgButtonSingleStart", "Starten", QPoint(404, 64));
    MyImgButtonSingleStop = Kit->ActionButton(panel, "MyImgButtonSingleStop", "Stoppen", QPoint(509, 64));
    MyImgButtonSingleStop->setEnabled(false);

    RzPanelSingleWork = new QWidget(panel);
    RzPanelSingleWork->setObjectName("RzPanelSingleWork");
    RzPanelSingleWork->setGeometry(0, 100, 618, 262);
    QWidget* work = RzPanelSingleWork;

    PanelLabel(work, "RzLabelSingleWhen", " Wann soll die Aufgabe ausgelöst werden?", QRect(8, 0, 600, 18), true);
    MyRadioButtonSingleMinutes =
        Kit->RadioButton(work, "MyRadioButtonSingleMinutes", "In                   Minuten", QRect(16, 26, 200, 24));
    RzSpinnerSingleMinutes = new QSpinBox(work);
    RzSpinnerSingleMinutes->setObjectName("RzSpinnerSingleMinutes");
    RzSpinnerSingleMinutes->setRange(1, 1440);
    RzSpinnerSingleMinutes->setValue(5);
    RzSpinnerSingleMinutes->resize(64, 22);
    RzSpinnerSingleMinutes->setStyleSheet(FieldStyle);
    MyRadioButtonSingleTime =
        Kit->RadioButton(work, "MyRadioButtonSingleTime", "Um                   Uhr", QRect(240, 26, 200, 24));
    RzDateTimeEditSingleTime = new QTimeEdit(work);
    RzDateTimeEditSingleTime->setObjectName("RzDateTimeEditSingleTime");
    RzDateTimeEditSingleTime->setDisplayFormat("hh:mm");
    RzDateTimeEditSingleTime->resize(64, 22);
    RzDateTimeEditSingleTime->setStyleSheet(FieldStyle);
    MyRadioButtonSingleMinutes->SetChecked(true);
    PlaceInCaptionGap(MyRadioButtonSingleMinutes, RzSpinnerSingleMinutes);
    PlaceInCaptionGap(MyRadioButtonSingleTime, RzDateTimeEditSingleTime);

    PanelLabel(work, "RzLabelSingleText", " Woran möchten Sie erinnert werden?", QRect(8, 62, 600, 18), true);
    RzLabelSingleTextInfo = PanelLabel(work, "RzLabelSingleTextInfo", QString(), QRect(16, 86, 130, 36));
    RzMemoSingleText = new QPlainTextEdit(work);
    RzMemoSingleText->setObjectName("RzMemoSingleText");
    RzMemoSingleText->setGeometry(150, 86, 456, 56);
    RzMemoSingleText->setStyleSheet(FieldStyle);
    LimitLength(RzMemoSingleText, MaxTextLength);

    PanelLabel(work, "RzLabelSingleTypes", " Wie möchten Sie erinnert werden?", QRect(8, 154, 600, 18), true);
    MyCheckBoxSingleVisual = Kit->CheckBox(work, "MyCheckBoxSingleVisual", "Hinweisfenster", QRect(16, 180, 150, 22));
    MyCheckBoxSingleAcustic = Kit->CheckBox(work, "MyCheckBoxSingleAcustic", "Hinweiston:", QRect(180, 180, 110, 22));
    MyCheckBoxSingleVisual->SetChecked(true);
    MyCheckBoxSingleAcustic->SetChecked(true);
    RzComboBoxSingleAcustic = new QComboBox(work);
    RzComboBoxSingleAcustic->setObjectName("RzComboBoxSingleAcustic");
    RzComboBoxSingleAcustic->setGeometry(292, 180, 170, 22);
    FillSoundList(RzComboBoxSingleAcustic);
    auto* listen = ListenButton(work, "ImageSingleListen", QString::fromUtf8("▶"), "Hörprobe", QRect(466, 179, 24, 24));
    auto* stop = ListenButton(work, "ImageSingleListenStop", QString::fromUtf8("■"), "Hörprobe stoppen",
                              QRect(492, 179, 24, 24));
    MyCheckBoxSingleFetch = Kit->CheckBox(work, "MyCheckBoxSingleFetch",
                                          "Aufgabe nachholen, falls Erinnerung nicht pünktlich erfolgen kann",
                                          QRect(16, 212, 590, 22));
    MyCheckBoxSingleFetch->SetChecked(true);

    // A change of the minutes or of the time picks that choice, also when code sets them.
    connect(RzSpinnerSingleMinutes, &QSpinBox::valueChanged, this,
            [this] { MyRadioButtonSingleMinutes->SetChecked(true); });
    connect(RzDateTimeEditSingleTime, &QTimeEdit::timeChanged, this,
            [this] { MyRadioButtonSingleTime->SetChecked(true); });
    connect(RzComboBoxSingleAcustic, &QComboBox::activated, this,
            [this] { SoundListSelect(RzComboBoxSingleAcustic, AudioFile); });
    connect(listen, &QToolButton::clicked, this,
            [this] { PlayAlarmSound(SelectedSoundFile(RzComboBoxSingleAcustic, AudioFile, SoundDir)); });
    connect(stop, &QToolButton::clicked, this, [this] { MediaPlayerSound->Stop(); });
    connect(MyImgButtonSingleStart, &TMyImgButton::clicked, this, &TFormMain::MyImgButtonSingleStartClick);
    connect(MyImgButtonSingleStop, &TMyImgButton::clicked, this, &TFormMain::MyImgButtonSingleStopClick);

    MyTimer32Single = new TMyTimer32(this);
    MyTimer32Single->SetInterval(250);
    MyTimer32Single->SetOnTimer([this](TMyTimer32*) { MyTimer32SingleTimer(); });
}

void TFormMain::SetSingleRunning(bool running)
{
    MyImgButtonSingleStart->setEnabled(!running);
    MyImgButtonSingleStop->setEnabled(running);
    RzPanelSingleWork->setEnabled(!running);
}

void TFormMain::MyImgButtonSingleStartClick()
{
    const TDateTime now = Now();
    if (MyRadioButtonSingleMinutes->Checked()) {
        SingleExec = now + RzSpinnerSingleMinutes->value() / 1440.0;
    } else {
        SingleExec = std::floor(now) + EncodeTime(ToTimeOfDay(RzDateTimeEditSingleTime->time()));
        if (SingleExec <= now)
            SingleExec += 1;  // that time has come today already: tomorrow
    }
    MyTimer32Single->SetEnabled(true);

    RegistryStore store;
    store.OpenKey(keys::Single, true);
    store.WriteDateTime(SingleTaskRecord::Exec, SingleExec);
    store.WriteInteger(SingleTaskRecord::Minutes, RzSpinnerSingleMinutes->value());
    store.WriteTime(SingleTaskRecord::Time, EncodeTime(ToTimeOfDay(RzDateTimeEditSingleTime->time())));
    store.WriteInteger(SingleTaskRecord::Type, MyRadioButtonSingleMinutes->Checked() ? 0 : 1);
    store.WriteBool(SingleTaskRecord::Fetch, MyCheckBoxSingleFetch->Checked());
    store.WriteString(SingleTaskRecord::Text, RzMemoSingleText->toPlainText().toStdString());
    store.WriteBool(SingleTaskRecord::Visual, MyCheckBoxSingleVisual->Checked());
    store.WriteBool(SingleTaskRecord::Acustic, MyCheckBoxSingleAcustic->Checked());
    store.WriteString(SingleTaskRecord::Soundfile, SavedSoundChoice(RzComboBoxSingleAcustic, AudioFile).toStdString());
    store.CloseKey();
    SetSingleRunning(true);
}

void TFormMain::MyImgButtonSingleStopClick()
{
    SingleExec = 0;
    RegistryStore store;
    store.OpenKey(keys::Single, true);
    store.WriteDateTime(SingleTaskRecord::Exec, 0);
    store.CloseKey();
    SetSingleRunning(false);
}

void TFormMain::ShowRemaining(TDateTime remaining)
{
    const TimeOfDay t = DecodeTime(remaining - std::floor(remaining));
    RzLEDDisplaySingle->display(QString("%1:%2:%3")
                                    .arg(t.hour, 2, 10, QChar('0'))
                                    .arg(t.minute, 2, 10, QChar('0'))
                                    .arg(t.second, 2, 10, QChar('0')));
}

void TFormMain::MyTimer32SingleTimer()
{
    if (SingleExec == 0) {
        MyTimer32Single->SetEnabled(false);
        return;
    }
    const TDateTime now = Now();
    const TDateTime remaining = SingleExec - now;
    if (remaining > 0) {
        // Whole seconds, the fraction cut off: shown only where someone can see it.
        if (isVisible())
            ShowRemaining(std::floor(remaining * 86400) / 86400);
        return;
    }

    MyTimer32Single->SetEnabled(false);
    RegistryStore store;
    store.OpenKey(keys::Single, true);
    const auto isTrue = [&](std::string_view name) { return store.ValueExists(name) && store.ReadBool(name); };
    const bool fetch = !store.ValueExists(SingleTaskRecord::Fetch) || store.ReadBool(SingleTaskRecord::Fetch);
    const auto lateMs = std::llround((now - SingleExec) * MSecsPerDay);
    if (lateMs < 1000 || fetch) {
        if (isTrue(SingleTaskRecord::Acustic) && store.ValueExists(SingleTaskRecord::Soundfile))
            PlayAlarmSound(ResolveSoundFile(QString::fromStdString(store.ReadString(SingleTaskRecord::Soundfile))));
        if (isTrue(SingleTaskRecord::Visual))
            LaunchReminder(SingleReminderParameters());
    }
    SingleExec = 0;
    RzLEDDisplaySingle->display("00:00:00");
    store.WriteDateTime(SingleTaskRecord::Exec, 0);
    store.CloseKey();
    SetSingleRunning(false);
}

void TFormMain::RestoreSingleTask()
{
    RegistryStore store;
    store.OpenKey(keys::Single, true);
    if (store.ValueExists(SingleTaskRecord::Exec))
        SingleExec = store.ReadDateTime(SingleTaskRecord::Exec);
    if (SingleExec > 0) {
        // "Type" comes after "Minutes" and "Time", whose changes pick their own choice.
        if (store.ValueExists(SingleTaskRecord::Minutes))
            RzSpinnerSingleMinutes->setValue(store.ReadInteger(SingleTaskRecord::Minutes));
        if (store.ValueExists(SingleTaskRecord::Time))
            RzDateTimeEditSingleTime->setTime(ToQTime(store.ReadTime(SingleTaskRecord::Time)));
        if (store.ValueExists(SingleTaskRecord::Type)) {
            if (store.ReadInteger(SingleTaskRecord::Type) != 0)
                MyRadioButtonSingleTime->SetChecked(true);
            else
                MyRadioButtonSingleMinutes->SetChecked(true);
        }
        if (store.ValueExists(SingleTaskRecord::Fetch))
            MyCheckBoxSingleFetch->SetChecked(store.ReadBool(SingleTaskRecord::Fetch));
        if (store.ValueExists(SingleTaskRecord::Text))
            RzMemoSingleText->setPlainText(QString::fromStdString(store.ReadString(SingleTaskRecord::Text)));
        if (store.ValueExists(SingleTaskRecord::Visual))
            MyCheckBoxSingleVisual->SetChecked(store.ReadBool(SingleTaskRecord::Visual));
        if (store.ValueExists(SingleTaskRecord::Acustic))
            MyCheckBoxSingleAcustic->SetChecked(store.ReadBool(SingleTaskRecord::Acustic));
        if (store.ValueExists(SingleTaskRecord::Soundfile))
            RestoreSoundChoice(RzComboBoxSingleAcustic,
                               QString::fromStdString(store.ReadString(SingleTaskRecord::Soundfile)), AudioFile);
        MyTimer32Single->SetEnabled(true);
        SetSingleRunning(true);
    }
    store.CloseKey();
}

}  // namespace horalux
