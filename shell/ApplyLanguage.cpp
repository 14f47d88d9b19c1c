#include "shell/UnitMain.h"

#include "controls/ClickLabel.h"
#include "controls/MyImgButton.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "lang/LanguageFiles.h"
#include "lang/QtLanguage.h"
#include "lang/RunTimeTexts.h"
#include "lang/SMLFormLangRes.h"
#include "platform/CrashHandler.h"
#include "shell/PanelMulti.h"
#include "shell/PanelMultiStep1.h"
#include "shell/PanelMultiStep2.h"
#include "shell/PanelSettings.h"
#include "shell/PanelSingle.h"
#include "shell/PanelUpdate.h"
#include "shell/TaskScheduler.h"
#include "shell/WidgetKit.h"

#include <QAction>
#include <QDir>
#include <QMessageBox>

namespace horalux {

void TFormMain::CreateTranslation()
{
    smlFormLangResMain = new TsmlFormLangRes(this);
    smlFormLangResMain->setObjectName("smlFormLangResMain");
    smlFormLangResMain->SetLangFileName("deutsch.ini");
    smlFormLangResMain->SetIgnoreEmptyString(true);
    smlFormLangResMain->SetAutoCreateMode(false);
    smlFormLangResMain->SetStringProperties({"Caption", "CaptionSet", "CaptionAM", "CaptionPM", "CaptionClearBtn",
                                             "CaptionTodayBtn", "Filter", "Title", "Hint", "Content", "Footer",
                                             "Instruction"});
    smlFormLangResMain->SetStringsProperties({"Tabs", "Items", "CustomButtons"});
    // What the user wrote, what names files (the sound and language lists), and what code composes
    // from the run-time table: a pass must leave all of it alone. The time editors' hint is a text
    // of several lines, which a language file cannot hold.
    smlFormLangResMain->SetIgnoreControls(
        {"RzLEDDisplaySingle", "RzMemoSingleText", "RzComboBoxSingleAcustic", "RzEditMultiStep2SettingsTitle",
         "RzMemoMultiStep2SettingsText", "RzComboBoxMultiStep2TypeAcustic", "RzLabelInstalledVersion",
         "RzLabelAvailableVersion", "RzLabelUpdateVersionInfo", "RzLabelSingleTextInfo",
         "RzLabelMultiStep2SettingsText", "RzComboBoxSettingsLanguage", "RzLabelUpdate", "MyImgButtonUpdate", "RzDateTimeEditSingleTime",
         "RzDateTimeEditMultiStep1MultiTime", "RzDateTimeEditMultiStep1SingleTime",
         "RzLabelMultiStep2SettingsTitleRefused", "RzLabelMultiStep2Past"});
    smlFormLangResMain->SetIgnoreFormCaption(true);
    smlFormLangResMain->SetIncludeListViewItems(false);
    smlFormLangResMain->SetIncludeTreeViewItems(false);
    smlFormLangResMain->SetActive(true);
}

void TFormMain::ApplyLanguage(QString name)
{
    name = name.toLower();
    QString file = FindLanguageFile(AppDir, name);
    if (file.isEmpty()) {
        name = "deutsch";
        file = FindLanguageFile(AppDir, name);
        if (file.isEmpty()) {
            QMessageBox::warning(nullptr, "Horalux",
                                 "Sprachdateien nicht gefunden, bitte nehmen Sie\n"
                                 "eine Neuinstallation der Software vor!");
            // The rest of this event still runs; the program ends when it returns to its loop.
            EndWithCode(1);
        }
    }
    ProgLanguage = name;
    UseQtLanguage(name);

    // While the store refuses writes the language still applies; its name is written later.
    scheduler_->WriteToStore(std::string(keys::Root), [name = name.toStdString()] {
        RegistryStore store;
        store.OpenKey(keys::Root, true);
        store.WriteString(AppSettings::Language, name);
        store.CloseKey();
    });

    // The whole window at once, the run-time table included. The file's name as it is on disk, and
    // where the program's folder is not the one it runs from (tests), the way there.
    const QString chosen = QDir(AppDir).filePath(file.isEmpty() ? name + ".ini" : file);
    smlFormLangResMain->SetLangFileName(QDir(TsmlLangRes::ProgramFolder()).relativeFilePath(chosen));

    // The translation has moved the captions' gaps and changed the words around them.
    FollowCaptions(this);

    // Texts that code composes from the run-time table, read after the translation.
    ApplyTexts();
    RzPanelSingle->ApplyTexts();
    RzPanelMulti->ApplyTexts();  // the column captions and every row's texts
    RzPanelMultiStep1->ApplyTexts();
    RzPanelMultiStep2->ApplyTexts();
    RzPanelSettings->ApplyTexts();
    RzPanelUpdate->ApplyTexts();
    QStringList crashTexts;
    for (int number = txCrashTitle; number <= txCrashLast; ++number)
        crashTexts << Text(number);
    CrashHandler::SetTexts(crashTexts);
}

void TFormMain::ApplyTexts()
{
    // Pictures without a caption: what a screen reader reads instead.
    MyImgButtonMinimize->setAccessibleName(Text(txNameMinimize));
    MyImgButtonClose->setAccessibleName(Text(txNameClose));
    ImageLink->setAccessibleName(Text(txNameWebLink));
    if (TrayShow)
        TrayShow->setText(Text(txTrayShow));
    if (TrayExit)
        TrayExit->setText(Text(txTrayExit));
}

QString TFormMain::ClockFaceHint() const
{
    return Text(txClockLeftButton) + "\n" + Text(txClockHourHand) + "\n\n" + Text(txClockRightButton) + "\n" + Text(txClockMinuteHand);
}

}  // namespace horalux
