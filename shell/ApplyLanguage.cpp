#include "UnitMain.h"

#include "ClickLabel.h"
#include "CrashHandler.h"
#include "LanguageFiles.h"
#include "MyImgButton.h"
#include "PanelMulti.h"
#include "PanelMultiStep1.h"
#include "PanelMultiStep2.h"
#include "PanelSettings.h"
#include "PanelSingle.h"
#include "RegistryStore.h"
#include "RunTimeTexts.h"
#include "StoreKeys.h"
#include "WidgetKit.h"

#include <QAction>
#include <QMessageBox>

namespace horalux {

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

    // While the store refuses writes the language still applies; its name is written later.
    WriteToStore(std::string(keys::Root), [name = name.toStdString()] {
        RegistryStore store;
        store.OpenKey(keys::Root, true);
        store.WriteString(AppSettings::Language, name);
        store.CloseKey();
    });

    // The translation has moved the captions' gaps and changed the words around them.
    FollowCaptions(this);

    // Texts that code composes from the run-time table, read after the translation.
    ApplyTexts();
    RzPanelSingle->ApplyTexts();
    RzPanelMulti->ApplyTexts();  // the column captions and every row's texts
    RzPanelMultiStep1->ApplyTexts();
    RzPanelMultiStep2->ApplyTexts();
    RzPanelSettings->ApplyTexts();
    QStringList crashTexts;
    for (int number = 39; number <= 48; ++number)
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
        TrayShow->setText(Text(33));
    if (TrayExit)
        TrayExit->setText(Text(34));
}

QString TFormMain::ClockFaceHint() const
{
    return Text(2) + "\n" + Text(3) + "\n\n" + Text(4) + "\n" + Text(5);
}

}  // namespace horalux
