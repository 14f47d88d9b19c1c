// The settings page: the update check, the start in the tray, the desktop notifications and the
// program language.
#include "shell/PanelSettings.h"

#include "controls/MyCheckBox.h"
#include "core/AppSettings.h"
#include "core/StoreKeys.h"
#include "lang/LanguageFiles.h"
#include "shell/PageServices.h"
#include "shell/WidgetKit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>

namespace horalux {

namespace {

// An explanation below a setting, in as many lines as the language needs.
QLabel* Explanation(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    // PanelLabel makes the label. Word wrap lets a long translation continue below the first line
    // inside the given height. Top alignment keeps the first line level with the setting above
    // instead of centring the text in its box.
    QLabel* label = PanelLabel(parent, name, text, geometry);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

// Builds the four sections from top to bottom at fixed positions, then names the language list for
// screen readers and connects the controls. The language list stays empty until FillLanguageList
// runs.
TPanelSettings::TPanelSettings(QWidget* parent, TGuard& guard, TStoreWriter& writer, TLanguageSwitch& language,
                               const TWidgetKit& kit)
    : TContentPanel(parent, "RzPanelSettings"), guard_(guard), writer_(writer), language_(language)
{
    setStyleSheet(FieldStyleSheet);  // the language list looks and shows its focus as every field
    RzLabelSettingsTitle = PageTitle(this, "RzLabelSettingsTitle", "Einstellungen");
    RzLabelSettingsInfo = PanelLabel(this, "RzLabelSettingsInfo", "Legt die Programmeinstellungen für Horalux fest.",
                                     QRect(12, 32, 500, 18));
    ImageSettingsIcon = PictureLabel(this, "ImageSettingsIcon", "Helm", QRect(532, 8, 64, 64));

    RzLabelSettingsUpdate =
        PanelLabel(this, "RzLabelSettingsUpdate", " Update-Assistent", QRect(8, 62, 600, 18), true);
    MyCheckBoxSettingsUpdate = kit.CheckBox(this, "MyCheckBoxSettingsUpdate",
                                            "Bei Programmstart auf neue Version prüfen", QRect(16, 84, 590, 22));
    // Ticked when the page is built; ShowStored replaces this with the stored value.
    MyCheckBoxSettingsUpdate->SetChecked(true);
    RzLabelSettingsUpdateInfo = Explanation(
        this, "RzLabelSettingsUpdateInfo",
        "Prüft beim Programmstart, ob eine neuere Software-Version im Internet verfügbar ist.",
        QRect(38, 106, 568, 32));

    RzLabelSettingsStart = PanelLabel(this, "RzLabelSettingsStart", " Programmstart", QRect(8, 142, 600, 18), true);
    MyCheckBoxSettingsStart = kit.CheckBox(this, "MyCheckBoxSettingsStart", "Programmfenster minimiert starten",
                                           QRect(16, 164, 590, 22));
    // Unticked until the store says otherwise: a start without the stored value shows the window.
    RzLabelSettingsStartInfo = Explanation(
        this, "RzLabelSettingsStartInfo",
        "Minimiert das Programmfenster von Horalux beim Programmstart in den Windows-Infobereich.",
        QRect(38, 186, 568, 32));

    // The box says all there is to say: no explanation below it.
    RzLabelSettingsNotify =
        PanelLabel(this, "RzLabelSettingsNotify", " Erinnerungen", QRect(8, 226, 600, 18), true);
    MyCheckBoxSettingsNotify =
        kit.CheckBox(this, "MyCheckBoxSettingsNotify", "Erinnerungen auch als Desktop-Benachrichtigung zeigen",
                     QRect(16, 248, 590, 22));
    MyCheckBoxSettingsNotify->SetChecked(true);

    RzLabelSettingsLanguage =
        PanelLabel(this, "RzLabelSettingsLanguage", " Programmsprache", QRect(8, 282, 600, 18), true);
    RzComboBoxSettingsLanguage = new QComboBox(this);
    RzComboBoxSettingsLanguage->setObjectName("RzComboBoxSettingsLanguage");
    RzComboBoxSettingsLanguage->setGeometry(16, 304, 170, 22);
    RzComboBoxSettingsLanguage->setEditable(false);
    RzComboBoxSettingsLanguage->setInsertPolicy(QComboBox::NoInsert);
    // The heading becomes the list's buddy in Qt's sense, so a shortcut in the heading's text
    // moves the focus to the list.
    RzLabelSettingsLanguage->setBuddy(RzComboBoxSettingsLanguage);
    RzLabelSettingsLanguageInfo = Explanation(this, "RzLabelSettingsLanguageInfo",
                                              "Legt die Programmsprache von Horalux fest.", QRect(196, 307, 410, 28));

    RzLabelSettingsCompany = CompanyFooter(this, "RzLabelSettingsCompany");

    // Reads the language heading and sets the list's accessible name, so it can only run after
    // both exist.
    ApplyTexts();

    // All three boxes call the same handler, which writes every box at once whichever one was
    // clicked.
    for (TMyCheckBox* box : {MyCheckBoxSettingsUpdate, MyCheckBoxSettingsStart, MyCheckBoxSettingsNotify})
        connect(box, &TMyCheckBox::clicked, this, guard_.Guarded([this] { MyCheckBoxSettingsUpdateClick(); }));
    // Only a choice of the user's applies a language; filling the list changes nothing.
    connect(RzComboBoxSettingsLanguage, &QComboBox::activated, this,
            guard_.Guarded([this] { RzComboBoxSettingsLanguageSelect(); }));
}

void TPanelSettings::FillLanguageList()
{
    // Clearing first means repeated calls never list a language twice.
    RzComboBoxSettingsLanguage->clear();
    for (const QString& language : ListLanguages(language_.LanguageFolder())) {
        RzComboBoxSettingsLanguage->addItem(language);
        // A folder of many files must not freeze the window.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // findText returns -1 when the language in use has no file in the folder, and the list then
    // shows no selection. MatchFixedString compares without regard to case, so "deutsch" finds
    // "Deutsch".
    RzComboBoxSettingsLanguage->setCurrentIndex(
        RzComboBoxSettingsLanguage->findText(language_.Language(), Qt::MatchFixedString));
}

void TPanelSettings::RzComboBoxSettingsLanguageSelect()
{
    // Nothing is applied while the list has no selection, for example when it is empty.
    if (RzComboBoxSettingsLanguage->currentIndex() < 0)
        return;
    language_.ApplyLanguage(RzComboBoxSettingsLanguage->currentText());
}

void TPanelSettings::MyCheckBoxSettingsUpdateClick()
{
    // The three bools are copied into the lambda at this point. The write therefore stores the
    // boxes as they were at this click, whenever the writer runs it.
    writer_.WriteToStore(std::string(keys::Root), [checkUpdate = MyCheckBoxSettingsUpdate->Checked(),
                                                   startMinimized = MyCheckBoxSettingsStart->Checked(),
                                                   notify = MyCheckBoxSettingsNotify->Checked()] {
        AppSettings checks;
        checks.checkUpdate = checkUpdate;
        checks.startMinimized = startMinimized;
        checks.notify = notify;
        checks.Write();
    });
}

void TPanelSettings::ApplyTexts()
{
    // trimmed drops the leading blank that the section headings carry, so " Programmsprache"
    // becomes "Programmsprache".
    RzComboBoxSettingsLanguage->setAccessibleName(RzLabelSettingsLanguage->text().trimmed());
}

// Sets only the boxes; nothing in this method writes to the store.
void TPanelSettings::ShowStored(bool checkUpdate, bool startMinimized, bool notify)
{
    MyCheckBoxSettingsUpdate->SetChecked(checkUpdate);
    MyCheckBoxSettingsStart->SetChecked(startMinimized);
    MyCheckBoxSettingsNotify->SetChecked(notify);
}

}  // namespace horalux
