/*
 * Builds the frameless main window: the tab and window buttons along the top, the six pages below
 * them, and the update and home-page links at the bottom, then handles dragging, painting and page
 * switching. CreatePanels dereferences scheduler_, sound_ and Kit, so they must exist before it
 * runs. ShowPanel and VisiblePanel both walk the one array from Panels(), so only one page shows
 * at a time. The update page has no tab, so it is shown with all three tabs up, which TurnTab
 * handles as its own case.
 */
#include "shell/UnitMain.h"

#include "controls/ClickLabel.h"
#include "controls/ImageList.h"
#include "controls/MyImgButton.h"
#include "controls/Pictures.h"
#include "controls/RoundedWindow.h"
#include "platform/WebAddresses.h"
#include "shell/PanelMulti.h"
#include "shell/PanelMultiStep1.h"
#include "shell/PanelMultiStep2.h"
#include "shell/PanelSettings.h"
#include "shell/PanelSingle.h"
#include "shell/PanelUpdate.h"
#include "shell/TaskScheduler.h"
#include "shell/WidgetKit.h"
#include "update/Updater.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QUrl>
#include <QWindow>

#include <algorithm>

namespace horalux {

namespace {

// Fills the whole window before the background picture is drawn over it.
constexpr QColor Background(50, 50, 50);

// Builds a picture button whose normal, hover and pressed states are pictures named in one image
// list, parented to `parent`.
TMyImgButton* ImageButton(QWidget* parent, const char* name, const QRect& geometry, TImageList* images,
                          const QString& normal, const QString& hot, const QString& pressed)
{
    auto* button = new TMyImgButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->SetImages(images);
    button->SetImageName(normal);
    button->SetHotImageName(hot);
    button->SetPressedImageName(pressed);
    return button;
}

// Each tab is 150 by 30 at y 40, the size of the tab image list's pictures; `prefix` picks the
// picture set, so "Tab_Mitte_" gives "Tab_Mitte_normal", "Tab_Mitte_hover" and "Tab_Mitte_active".
TMyImgButton* Tab(QWidget* parent, const char* name, int x, TImageList* images, const QString& prefix,
                  const QString& caption)
{
    auto* tab = ImageButton(parent, name, QRect(x, 40, 150, 30), images, prefix + "normal", prefix + "hover",
                            prefix + "active");
    tab->SetSelectedImageName(prefix + "active");
    tab->SetGroupIndex(1);
    tab->SetAllowAllUp(true);
    tab->SetTab(true);
    tab->SetCaption(caption);
    QFont bold = tab->font();
    bold.setBold(true);
    tab->setFont(bold);
    QPalette white = tab->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    tab->setPalette(white);
    return tab;
}

}  // namespace

void TFormMain::CreateChrome()
{
    new TRoundedWindow(this);
    // Holds the 640 by 480 background picture that paintEvent draws.
    ImageCollectionMain = new TImageList(QSize(640, 480), {"Hintergrund_Main"}, ":/pictures/", this);
    auto* tabPictures = new TImageList(
        QSize(150, 30), {"Tab_Links_normal", "Tab_Links_hover", "Tab_Links_active", "Tab_Mitte_normal",
                         "Tab_Mitte_hover", "Tab_Mitte_active"},
        ":/pictures/", this);
    auto* windowButtonPictures = new TImageList(QSize(30, 22), WindowButtonPictures(), ":/pictures/", this);

    // The tabs start at x 10, 160 and 310, so the 150-wide tabs touch; the window buttons at 541,
    // 571 and 601 are 30 wide each and end at 631.
    MyImgButtonSingle = Tab(this, "MyImgButtonSingle", 10, tabPictures, "Tab_Links_", "Einmalige Aufgabe");
    MyImgButtonMulti = Tab(this, "MyImgButtonMulti", 160, tabPictures, "Tab_Mitte_", "Aufgabenliste");
    MyImgButtonSettings = Tab(this, "MyImgButtonSettings", 310, tabPictures, "Tab_Mitte_", "Einstellungen");
    MyImgButtonHelp = ImageButton(this, "MyImgButtonHelp", QRect(541, 0, 30, 22), windowButtonPictures,
                                  "Hilfe_normal", "Hilfe_hover", "Hilfe_active");
    MyImgButtonHelp->SetHint("Helpdesk");
    MyImgButtonMinimize = ImageButton(this, "MyImgButtonMinimize", QRect(571, 0, 30, 22), windowButtonPictures,
                                      "Minimieren_normal", "Minimieren_hover", "Minimieren_active");
    MyImgButtonClose = ImageButton(this, "MyImgButtonClose", QRect(601, 0, 30, 22), windowButtonPictures,
                                   "Schliessen_normal", "Schliessen_hover", "Schliessen_active");

    // The lambdas read the page pointers when clicked, so the tabs can be wired before
    // CreatePanels builds the pages.
    connect(MyImgButtonSingle, &TMyImgButton::clicked, this, [this] { ShowPanel(RzPanelSingle); });
    connect(MyImgButtonMulti, &TMyImgButton::clicked, this, [this] { ShowPanel(RzPanelMulti); });
    connect(MyImgButtonSettings, &TMyImgButton::clicked, this, &TFormMain::MyImgButtonSettingsClick);
    connect(MyImgButtonHelp, &TMyImgButton::clicked, this, &TFormMain::MyImgButtonHelpClick);
    connect(MyImgButtonMinimize, &TMyImgButton::clicked, this, &TFormMain::MyImgButtonMinimizeClick);
    connect(MyImgButtonClose, &TMyImgButton::clicked, this, &TFormMain::MyImgButtonCloseClick);

    // Matches CreatePanels, which shows RzPanelSingle first.
    MyImgButtonSingle->SetDown(true);

    // From anywhere in the window the keyboard turns the tabs as in other tabbed windows.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] { TurnTab(+1); });
    // Ctrl+Shift+Tab arrives as Backtab, but a shortcut names it by Tab.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] { TurnTab(-1); });
}

void TFormMain::CreatePanels()
{
    // The window itself stands in for the services a page needs from it; see PageServices.h.
    RzPanelSingle = new TPanelSingle(this, *this, *this, *scheduler_, *sound_, *Kit);
    RzPanelMulti = new TPanelMulti(this, *this, *this, *scheduler_, *Kit);
    RzPanelMultiStep1 = new TPanelMultiStep1(this, *this, *Kit);
    RzPanelMultiStep2 = new TPanelMultiStep2(this, *this, *this, *sound_, *Kit);
    // The lambdas read VersionText and AppDataDir on each call, so the updater always sees their
    // current values.
    Updater = new TUpdater([this] { return VersionText; }, [this] { return AppDataDir; }, this);
    RzPanelUpdate = new TPanelUpdate(this, *this, *this, *Updater, *Kit, [this] { return ProgLanguage; });
    RzPanelSettings = new TPanelSettings(this, *this, *scheduler_, *this, *Kit);
    wizard_ = new TTaskWizard(*RzPanelMulti, *RzPanelMultiStep1, *RzPanelMultiStep2, *scheduler_, *this, *this, *this,
                              this);
    // ShowPanel hides the other five pages.
    ShowPanel(RzPanelSingle);
}

void TFormMain::CreateBottomBar()
{
    auto* updatePicture = new TImageList(QSize(16, 16), {"Update"}, ":/pictures/", this);
    RzLabelUpdate = new TClickLabel(this);
    RzLabelUpdate->setObjectName("RzLabelUpdate");
    // Width 0 is only a start: SetFitToText below sizes the label to its text.
    RzLabelUpdate->setGeometry(21, 448, 0, 16);
    RzLabelUpdate->setStyleSheet("color: white;");
    // Only the text is a link; the rest of the bottom bar drags the window.
    RzLabelUpdate->SetFitToText(true);
    RzLabelUpdate->setCursor(Qt::PointingHandCursor);
    // All three states use the same "Update" picture, so the icon does not change on hover or
    // press.
    ImageUpdate = ImageButton(this, "ImageUpdate", QRect(12, 442, 16, 16), updatePicture, "Update", "Update", "Update");
    ImageUpdate->hide();
    ImageLink = new TClickLabel(this);
    ImageLink->setObjectName("ImageLink");
    // Has no text: a bare click area over the background picture.
    ImageLink->setGeometry(261, 438, 117, 31);
    ImageLink->setCursor(Qt::PointingHandCursor);

    // The label and the icon both open the update page, guarded so an exception is reported
    // instead of leaving the slot.
    connect(RzLabelUpdate, &TClickLabel::clicked, this, Guarded([this] { RzLabelUpdateClick(); }));
    connect(ImageUpdate, &TMyImgButton::clicked, this, Guarded([this] { RzLabelUpdateClick(); }));
    connect(ImageLink, &TClickLabel::clicked, this, &TFormMain::ImageLinkClick);
    ConnectUpdater();
}

void TFormMain::mousePressEvent(QMouseEvent* event)
{
    // The window has no title bar: the background is where it is dragged.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    // The event is still passed on after the move starts.
    QWidget::mousePressEvent(event);
}

// Corners are cleared last so the rounding cuts through both the fill and the picture.
void TFormMain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Background);
    ImageCollectionMain->Draw(painter, 0, 0, 0, false);
    TRoundedWindow::ClearCorners(painter, *this);
}

void TFormMain::TurnTab(int step)
{
    const std::array<TMyImgButton*, 3> tabs{MyImgButtonSingle, MyImgButtonMulti, MyImgButtonSettings};
    const auto down = std::find_if(tabs.begin(), tabs.end(), [](TMyImgButton* tab) { return tab->Down(); });
    // With no tab down (the update panel), the first tab is next and the last one before.
    const int from = down == tabs.end() ? (step > 0 ? -1 : 0) : static_cast<int>(down - tabs.begin());
    // Adding 3 keeps the sum non-negative for step ±1; Multi down (1) with -1 gives (1-1+3)%3=0,
    // Single; Settings down (2) with +1 wraps to 0; no tab with -1 gives (0-1+3)%3=2, Settings.
    TMyImgButton* next = tabs[(from + step + 3) % 3];
    next->Activate();
    next->setFocus(Qt::ShortcutFocusReason);
}

// This order is also the order in which VisiblePanel searches.
std::array<QWidget*, 6> TFormMain::Panels() const
{
    return {RzPanelSingle, RzPanelMulti, RzPanelMultiStep1, RzPanelMultiStep2, RzPanelUpdate, RzPanelSettings};
}

// A widget not in Panels() hides all six.
void TFormMain::ShowPanel(QWidget* panel)
{
    for (QWidget* each : Panels())
        each->setVisible(each == panel);
}

// isHidden reads the page's own flag, so the answer holds even while the window is minimized;
// nullptr if every page is hidden.
QWidget* TFormMain::VisiblePanel() const
{
    for (QWidget* each : Panels())
        if (!each->isHidden())
            return each;
    return nullptr;
}

void TFormMain::MyImgButtonSettingsClick()
{
    ShowPanel(RzPanelSettings);
    // Fills the language list again each time the page is opened.
    RzPanelSettings->FillLanguageList();
}

void TFormMain::RzLabelUpdateClick()
{
    // While a download runs the page shows its progress, and the button cancels it.
    const bool downloading = RzPanelUpdate->Downloading();
    if (!downloading)
        RzPanelUpdate->ShowChecking();
    // The update page has no tab, so all three are raised.
    for (TMyImgButton* tab : {MyImgButtonSingle, MyImgButtonMulti, MyImgButtonSettings})
        tab->SetDown(false);
    ShowPanel(RzPanelUpdate);
    if (!downloading)
        RzPanelUpdate->CheckVersion();
}

void TFormMain::MyImgButtonHelpClick()
{
    // Opens the help desk page for the program language in the system's default handler.
    QDesktopServices::openUrl(QUrl(WebAddresses::HelpDesk(ProgLanguage)));
}

void TFormMain::ImageLinkClick()
{
    QDesktopServices::openUrl(QUrl(WebAddresses::HomePageLink(ProgLanguage)));
}

}  // namespace horalux
