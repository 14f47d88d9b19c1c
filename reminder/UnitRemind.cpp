#include "reminder/UnitRemind.h"

#include "controls/CaptionGap.h"
#include "controls/ClickLabel.h"
#include "controls/FieldStyle.h"
#include "controls/ImageList.h"
#include "controls/MyCheckBox.h"
#include "controls/MyImgButton.h"
#include "controls/Pictures.h"
#include "controls/RoundedWindow.h"
#include "core/AppSettings.h"
#include "core/Countdown.h"
#include "core/RegistryStore.h"
#include "core/ReminderParameters.h"
#include "core/SingleTaskRecord.h"
#include "core/StoreError.h"
#include "core/TaskRecord.h"
#include "core/TaskStore.h"
#include "lang/LanguageFiles.h"
#include "lang/QtLanguage.h"
#include "lang/RunTimeTexts.h"
#include "lang/SMLFormLangRes.h"
#include "lang/StoreFaultText.h"
#include "platform/CrashHandler.h"
#include "platform/LocalClock.h"
#include "platform/MessageChannel.h"
#include "platform/SystemLanguage.h"
#include "platform/WebAddresses.h"
#include "platform/WindowMessages.h"
#include "reminder/DesktopNotification.h"
#include "reminder/VirtualImage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <cstdio>

namespace horalux {

namespace {

// The run of blanks in the check box's caption that the minutes box covers.
constexpr int RepeatGapBlanks = 29;

constexpr int CrashTextCount = 10;
// The German base of the window's texts that code sets: the ten of the crash report and the names
// it shares with the main window, from the run-time table, then its own names, then the question
// when the closing step cannot be saved, with the file line of the run-time table, then the
// notification's actions beside "Schließen".
QStringList WindowTexts()
{
    const TRunTimeTexts base;
    return base.Items().mid(39, CrashTextCount) +
           QStringList{base.Text(txNameWebLink), base.Text(txNameMinimize), "Schließen", "Erinnerungstext",
                       "Horalux konnte nicht speichern, was beim Schließen dieser Erinnerung zu speichern war: %1",
                       base.Text(txFileLine), "Nochmals versuchen", "Fenster offen lassen",
                       "Ohne Speichern schließen", "Erinnerung anzeigen", "Nochmals erinnern in %1 Minuten"};
}
enum TName { NameWebLink = 10, NameMinimize, NameClose, NameText };
enum TNotSavedText { NotSaved = 14, NotSavedFile, NotSavedRetry, NotSavedKeepOpen, NotSavedDiscard };
enum TNotificationText { NotificationShow = 19, NotificationSnooze };

QFont DefaultFont()
{
    QFont font("Tahoma", 9);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

TMyImgButton* WindowButton(QWidget* parent, const char* name, int x, TImageList* images, int first)
{
    auto* button = new TMyImgButton(parent);
    button->setObjectName(name);
    button->setGeometry(x, 0, 30, 22);
    button->SetImages(images);
    button->SetImageIndex(first);
    button->SetHotImageIndex(first + 1);
    button->SetPressedImageIndex(first + 2);
    return button;
}

// A picture drawn once for a screen of that pixel ratio. Nothing of the SVG is kept: the label
// shows the pixels, and the picture never changes.
QPixmap Rendered(const QString& fileName, QSize size, qreal ratio)
{
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer(fileName).render(&painter, QRectF(QPointF(0, 0), size));
    return pixmap;
}

// Only A to Z are lowered: the language names are the files' names, and other letters stay as
// the user typed them.
QString LowerAscii(QString name)
{
    for (QChar& c : name)
        if (c >= 'A' && c <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return name;
}

}  // namespace

TRemindLangStrings::TRemindLangStrings(QObject* parent) : QObject(parent), items_(WindowTexts())
{
    setObjectName("ListBoxLangStrings");
}

void TRemindLangStrings::SetItems(const QStringList& items)
{
    for (qsizetype i = 0; i < items_.size() && i < items.size(); ++i)
        items_[i] = items[i];
}

TFormRemind::TFormRemind(const QString& runtimeFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Now(LocalNow),
      runtimeFolder_(runtimeFolder)
{
    setObjectName("FormRemind");
    // The taskbar's caption: the same in every language.
    setWindowTitle("Erinnerung");
    setFixedSize(400, 300);
    new TRoundedWindow(this);
    setFont(DefaultFont());
    AppDir = TsmlLangRes::ProgramFolder() + "/";
    CreateComponents();

    // A quit (the session ends) closes the window on the way; no one may be there to answer.
    qApp->installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!closingDone_)
            FinishClosing(false);
    });
}

TFormRemind::~TFormRemind()
{
    // However the window goes, the user's choice is not dropped on the way.
    if (!closingDone_)
        FinishClosing(false);
}

void TFormRemind::CreateComponents()
{
    auto* windowButtons = new TImageList(QSize(30, 22), WindowButtonPictures(), ":/pictures/", this);
    auto* checkGlyphs = new TImageList(QSize(20, 17), GlyphPictures("Check"), ":/pictures/", this);

    // The background holds the other components, so that a screen reader passes through it to
    // them, and it is dragged only where none of them lies.
    ImageRemind = new TVirtualImage(this);
    ImageRemind->setObjectName("ImageRemind");
    ImageRemind->setGeometry(0, 0, 400, 300);
    ImageRemind->SetPicture(":/pictures/Hintergrund_Remind.svg");
    ImageRemind->SetWindowBody(true);
    connect(ImageRemind, &TVirtualImage::mouseDown, this, &TFormRemind::ImageRemindMouseDown);
    QWidget* const area = ImageRemind;

    RzLabelTitle = new QLabel("Erinnerung", area);
    RzLabelTitle->setObjectName("RzLabelTitle");
    RzLabelTitle->setGeometry(21, 48, 358, 16);
    QPalette white = RzLabelTitle->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    RzLabelTitle->setPalette(white);
    QFont bold = font();
    bold.setBold(true);
    RzLabelTitle->setFont(bold);

    const qreal ratio = devicePixelRatioF();
    ImageLink = new TClickLabel(area);
    ImageLink->setObjectName("ImageLink");
    ImageLink->setGeometry(142, 258, 116, 31);
    ImageLink->setPixmap(Rendered(":/pictures/Logo.svg", QSize(116, 31), ratio));
    ImageLink->setCursor(Qt::PointingHandCursor);

    ImageIcon = new QLabel(area);
    ImageIcon->setObjectName("ImageIcon");
    ImageIcon->setGeometry(345, 213, 32, 32);
    ImageIcon->setPixmap(Rendered(":/pictures/Symbol.svg", QSize(32, 32), ratio));
    ImageIcon->setAccessibleName("Horalux");

    MyImgButtonHelp = WindowButton(area, "MyImgButtonHelp", 301, windowButtons, 0);
    MyImgButtonHelp->SetHint("Helpdesk");
    MyImgButtonMinimize = WindowButton(area, "MyImgButtonMinimize", 331, windowButtons, 3);
    MyImgButtonClose = WindowButton(area, "MyImgButtonClose", 361, windowButtons, 6);

    MyCheckBoxRepeat = new TMyCheckBox(area);
    MyCheckBoxRepeat->setObjectName("MyCheckBoxRepeat");
    MyCheckBoxRepeat->setGeometry(21, 219, 320, 17);
    MyCheckBoxRepeat->SetCaption("Nochmals erinnern in" + QString(RepeatGapBlanks, ' ') + "Minuten");
    MyCheckBoxRepeat->SetImages(checkGlyphs);
    for (int slot = 0; slot < TMyGlyphControl::GlyphSlotCount; ++slot)
        MyCheckBoxRepeat->SetImageIndexAt(static_cast<TMyGlyphControl::TGlyphSlot>(slot), slot);
    // Light text, as on the main window's pages: the window's ground is dark.
    QPalette light = MyCheckBoxRepeat->palette();
    light.setColor(QPalette::WindowText, QColor(241, 254, 231));
    MyCheckBoxRepeat->setPalette(light);

    RzMemoText = new QPlainTextEdit(area);
    RzMemoText->setObjectName("RzMemoText");
    RzMemoText->setGeometry(23, 83, 354, 122);
    RzMemoText->setReadOnly(true);
    // Read-only, but the keyboard can still walk through the text, and Tab leaves it.
    RzMemoText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    RzMemoText->setTabChangesFocus(true);
    // No caret: nothing here is typed, and a blinking one would suggest otherwise.
    RzMemoText->setCursorWidth(0);

    RzSpinnerRepeat = new QSpinBox(area);
    RzSpinnerRepeat->setObjectName("RzSpinnerRepeat");
    RzSpinnerRepeat->setGeometry(172, 217, 90, 21);
    RzSpinnerRepeat->setRange(1, 1440);
    RzSpinnerRepeat->setValue(5);
    RzSpinnerRepeat->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The caption is laid out for one font; in another the box must still sit in its gap.
    FillCaptionGap(MyCheckBoxRepeat, RzSpinnerRepeat);

    ListBoxLangStrings = new TRemindLangStrings(this);

    Notification = new TDesktopNotification(this);
    connect(Notification, &TDesktopNotification::ShowChosen, this, &TFormRemind::BringForward);
    connect(Notification, &TDesktopNotification::SnoozeChosen, this, [this] { CloseAnswered(true); });
    connect(Notification, &TDesktopNotification::CloseChosen, this, [this] { CloseAnswered(false); });

    smlFormLangResRemind = new TsmlFormLangRes(this);
    smlFormLangResRemind->setObjectName("smlFormLangResRemind");
    smlFormLangResRemind->SetStringProperties({"Caption", "CaptionSet", "CaptionAM", "CaptionPM", "CaptionClearBtn",
                                               "CaptionTodayBtn", "Filter", "Title", "Hint"});
    smlFormLangResRemind->SetStringsProperties({"Tabs", "Items"});
    // The taskbar's caption stays "Erinnerung" in every language.
    smlFormLangResRemind->SetIgnoreFormCaption(true);
    smlFormLangResRemind->SetIgnoreEmptyString(true);
    smlFormLangResRemind->SetAutoCreateMode(true);

    setStyleSheet(FieldStyleSheet);

    connect(ImageLink, &TClickLabel::clicked, this, &TFormRemind::ImageLinkClick);
    connect(MyImgButtonHelp, &TMyImgButton::clicked, this, &TFormRemind::MyImgButtonHelpClick);
    connect(MyImgButtonMinimize, &TMyImgButton::clicked, this, &TFormRemind::MyImgButtonMinimizeClick);
    connect(MyImgButtonClose, &TMyImgButton::clicked, this, &TFormRemind::MyImgButtonCloseClick);
    // Escape closes, as a dialog's does; Enter closes through the close button when it has the focus.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    // The keyboard meets the text first, then the snooze row, then the window's buttons.
    setTabOrder(RzMemoText, MyCheckBoxRepeat);
    setTabOrder(MyCheckBoxRepeat, RzSpinnerRepeat);
    setTabOrder(RzSpinnerRepeat, MyImgButtonClose);
    setTabOrder(MyImgButtonClose, MyImgButtonHelp);
    setTabOrder(MyImgButtonHelp, MyImgButtonMinimize);
    setTabOrder(MyImgButtonMinimize, ImageLink);
    RzMemoText->setFocus();
}

void TFormRemind::FormCreate(const QStringList& arguments)
{
    DeleteTask = false;
    TaskName.clear();
    Arguments = arguments;
    const CommandLine::TReminderSource source = CommandLine::ReminderSource(arguments);
    Mode = source.mode;
    switch (Mode) {
    case TMode::Single: ReadSingle(); break;
    case TMode::Task: ReadTask(source.title); break;
    case TMode::None: EndWithCode(0); break;
    }
    // A reminder that is not there shows nothing and writes nothing, not even a language file.
    if (ending_)
        return;
    ReadSettings();
}

void TFormRemind::ReadSingle()
{
    const std::optional<SingleTaskRecord> single = SingleTaskRecord::Read();
    if (!single) {
        EndWithCode(0);
        return;
    }
    if (const std::optional<std::string> text = single->text.Optional())
        RzMemoText->setPlainText(QString::fromStdString(*text));
}

void TFormRemind::ReadTask(const QString& title)
{
    // The main program hands on only titles that name a task it fired.
    const std::string name = title.toStdString();
    if (!ReminderTitleNamesTask(name)) {
        EndWithCode(0);
        return;
    }
    TaskName = title;
    const std::optional<TaskRecord> task = TaskRecord::Read(name);
    if (!task) {
        EndWithCode(0);
        return;
    }
    RzLabelTitle->setText(TaskName);
    if (const std::optional<std::string> text = task->text.Optional())
        RzMemoText->setPlainText(QString::fromStdString(*text));
    if (task->type.Optional() == 0 && task->singleDelete.Or(false))
        DeleteTask = true;
}

void TFormRemind::ReadSettings()
{
    // Read-only: a reminder's start writes nothing, and ten of them starting at once do not
    // queue for the store.
    QString language = DefaultLanguageName();
    if (const std::optional<AppSettings> settings = AppSettings::Read()) {
        if (const std::optional<std::string> stored = settings->language.Optional())
            language = QString::fromStdString(*stored);
        NotifyDesktop = settings->notify.Or(true);
    }
    ApplyLanguage(language);
}

void TFormRemind::ApplyLanguage(QString name)
{
    name = LowerAscii(name);
    QString file = FindLanguageFile(AppDir, name);
    if (file.isEmpty()) {
        name = "deutsch";
        file = FindLanguageFile(AppDir, name);
        if (file.isEmpty()) {
            EndWithMessage("Sprachdateien nicht gefunden, bitte nehmen Sie\r"
                           "eine Neuinstallation der Software vor!",
                           1);
            return;
        }
    }
    ProgLanguage = name;
    UseQtLanguage(name);

    // The task's title and the reminder's text are the user's words: a language file neither
    // replaces them nor learns them as entries to translate.
    QStringList ignored{"RzLabelProgram", "RzMemoText"};
    if (Mode == TMode::Task)
        ignored << "RzLabelTitle";
    smlFormLangResRemind->SetIgnoreControls(ignored);
    smlFormLangResRemind->SetLangFileName(file);
    if (!smlFormLangResRemind->Active())
        smlFormLangResRemind->SetActive(true);
    // The translated caption has its gap elsewhere, and the minutes box is named after it.
    FillCaptionGap(MyCheckBoxRepeat, RzSpinnerRepeat);
    const QStringList texts = ListBoxLangStrings->Items();
    CrashHandler::SetTexts(texts.mid(0, CrashTextCount));
    // Pictures without a caption, and the text: what a screen reader reads, in the language.
    ImageLink->setAccessibleName(texts[NameWebLink]);
    MyImgButtonMinimize->setAccessibleName(texts[NameMinimize]);
    MyImgButtonClose->setAccessibleName(texts[NameClose]);
    RzMemoText->setAccessibleName(texts[NameText]);
}

void TFormRemind::EndWithCode(int code)
{
    if (!ending_)
        exitCode_ = code;
    ending_ = true;
    // Queued: during start-up the event loop does not run yet.
    QMetaObject::invokeMethod(qApp, [code = exitCode_] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

void TFormRemind::EndWithMessage(const QString& text, int code)
{
    // Ending already: an end signal while the message is open must not run a closing step for a
    // reminder the user never saw.
    if (!ending_)
        exitCode_ = code;
    ending_ = true;
    if (!endWithoutAsking_) {
        QMessageBox box(QMessageBox::Warning, "Horalux", text);
        box.setWindowModality(Qt::ApplicationModal);
        startupMessage_ = &box;
        box.exec();
        startupMessage_ = nullptr;
    }
    EndWithCode(code);
}

void TFormRemind::ShowCentred()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
    notifyAfterPaint_ = NotifyDesktop;
    show();
}

void TFormRemind::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The window comes first: the bus is joined only once it has been painted.
    if (notifyAfterPaint_) {
        notifyAfterPaint_ = false;
        QTimer::singleShot(0, this, &TFormRemind::ShowNotification);
    }
}

void TFormRemind::ShowNotification()
{
    const QStringList texts = ListBoxLangStrings->Items();
    notifiedMinutes_ = RzSpinnerRepeat->value();
    Notification->Show(Bus(), {RzLabelTitle->text(), RzMemoText->toPlainText(), texts[NotificationShow],
                               texts[NotificationSnooze].arg(notifiedMinutes_), texts[NameClose]});
}

void TFormRemind::BringForward()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TFormRemind::CloseAnswered(bool snooze)
{
    if (snooze)
        RzSpinnerRepeat->setValue(notifiedMinutes_);
    MyCheckBoxRepeat->SetChecked(snooze);
    close();
}

void TFormRemind::ImageRemindMouseDown(QMouseEvent* event)
{
    // The window has no title bar: its background is where it is dragged, but not the labels
    // and the text lying on it, whose presses come here too.
    if (event->button() == Qt::LeftButton && windowHandle() &&
        !ImageRemind->childAt(event->position().toPoint()))
        windowHandle()->startSystemMove();
}

void TFormRemind::ImageLinkClick()
{
    QDesktopServices::openUrl(QUrl(WebAddresses::HomePageLink(ProgLanguage)));
}

void TFormRemind::MyImgButtonHelpClick()
{
    QDesktopServices::openUrl(QUrl(WebAddresses::HelpDesk(ProgLanguage)));
}

void TFormRemind::MyImgButtonMinimizeClick()
{
    setWindowState(windowState() | Qt::WindowMinimized);
}

void TFormRemind::MyImgButtonCloseClick()
{
    close();
}

void TFormRemind::EndWithoutAsking()
{
    endWithoutAsking_ = true;
    // A message at start runs before the program's event loop, which quit() would not reach.
    if (startupMessage_)
        startupMessage_->reject();
    if (!closingDone_)
        FinishClosing(false);
    QCoreApplication::quit();
}

bool TFormRemind::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::Quit)
        endWithoutAsking_ = true;
    return QWidget::eventFilter(watched, event);
}

void TFormRemind::closeEvent(QCloseEvent* event)
{
    if (FinishClosing(!endWithoutAsking_))
        event->accept();
    else
        event->ignore();
}

void TFormRemind::Snooze(int minutes)
{
    // N real minutes from now, kept as the wall-clock time they end at.
    const TDateTime at = LocalAt(Now().real + static_cast<RealMs>(minutes) * 60'000);
    if (Mode == TMode::Task) {
        if (SnoozeTask(TaskName.toStdString(), at) && !runtimeFolder_.isEmpty())
            PostToMainProgram(runtimeFolder_, WindowMessages::GetMultiExec);
        return;
    }
    SnoozeSingleTask(at, minutes);
    if (!runtimeFolder_.isEmpty())
        PostToMainProgram(runtimeFolder_, WindowMessages::StartSingleExec);
}

void TFormRemind::DeleteFinishedTask()
{
    if (horalux::DeleteFinishedTask(TaskName.toStdString()) && !runtimeFolder_.isEmpty())
        PostToMainProgram(runtimeFolder_, WindowMessages::UpdateTaskView);
}

bool TFormRemind::FormDestroy(std::optional<StoreError>* refusal)
{
    if (closingDone_)
        return true;
    try {
        // A reminder that ended at start was never seen: it neither snoozes nor deletes.
        if (Mode != TMode::None && !ending_) {
            // A snooze keeps even a finished one-time task.
            if (MyCheckBoxRepeat->Checked())
                Snooze(RzSpinnerRepeat->value());
            else if (DeleteTask)
                DeleteFinishedTask();
        }
    } catch (const StoreError& e) {
        if (refusal)
            *refusal = e;
        return false;
    }
    closingDone_ = true;
    return true;
}

bool TFormRemind::FinishClosing(bool mayAsk)
{
    if (!RunClosingStep(mayAsk))
        return false;
    Notification->Withdraw();
    return true;
}

bool TFormRemind::RunClosingStep(bool mayAsk)
{
    std::optional<StoreError> refusal;
    const int attempts = mayAsk ? StoreAttempts : UnattendedStoreAttempts;
    for (;;) {
        // Each attempt has waited the store's busy time already; a refusal that a later attempt
        // overcomes is nothing to tell.
        for (int attempt = 0; attempt < attempts; ++attempt)
            if (FormDestroy(&refusal))
                return true;
        // Told by its kind in the program language; the store's own words go to the log.
        const QString languageFile = QDir(AppDir).filePath(smlFormLangResRemind->LangFileName());
        const QString error =
            StoreFaultText(*refusal, [&](int number) { return TRunTimeTexts::FromFile(languageFile, number); });
        const QStringList texts = ListBoxLangStrings->Items();
        const QString message =
            texts[NotSaved].arg(error) + "\n\n" +
            texts[NotSavedFile].arg(QString::fromStdString(RegistryStore::DatabaseFile().string()));
        if (!mayAsk) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            closingDone_ = true;
            return true;
        }
        QMessageBox box(QMessageBox::Warning, "Horalux", message, QMessageBox::NoButton, this);
        QPushButton* retry = box.addButton(texts[NotSavedRetry], QMessageBox::AcceptRole);
        QPushButton* keepOpen = box.addButton(texts[NotSavedKeepOpen], QMessageBox::RejectRole);
        QPushButton* discard = box.addButton(texts[NotSavedDiscard], QMessageBox::DestructiveRole);
        box.setDefaultButton(retry);
        box.setEscapeButton(keepOpen);
        box.exec();
        if (box.clickedButton() == discard) {
            closingDone_ = true;
            return true;
        }
        if (box.clickedButton() != retry)
            return false;
    }
}

}  // namespace horalux
