#include "UnitMain.h"

#include "CrashHandler.h"
#include "RegistryStore.h"
#include "RunTimeTexts.h"
#include "PanelMulti.h"
#include "PanelMultiStep2.h"
#include "PanelSingle.h"
#include "StoreKeys.h"

#include <QAction>
#include <QDir>
#include <QMessageBox>

namespace horalux {

bool TFormMain::LanguageFileExists(const QString& name) const
{
    // Language names are lower case, but a file copied in by hand may not be.
    const QStringList files = QDir(AppDir).entryList({"*.ini"}, QDir::Files);
    return files.contains(name + ".ini", Qt::CaseInsensitive);
}

void TFormMain::ApplyLanguage(QString name)
{
    name = name.toLower();
    if (!LanguageFileExists(name)) {
        name = "deutsch";
        if (!LanguageFileExists(name)) {
            QMessageBox::warning(nullptr, "Horalux",
                                 "Sprachdateien nicht gefunden, bitte nehmen Sie\n"
                                 "eine Neuinstallation der Software vor!");
            // The rest of this event still runs; the program ends when it returns to its loop.
            EndWithCode(1);
        }
    }
    ProgLanguage = name;

    RegistryStore store;
    store.OpenKey(keys::Root, true);
    store.WriteString(AppSettings::Language, name.toStdString());
    store.CloseKey();

    // Texts that code composes from the run-time table.
    RzPanelSingle->ApplyTexts();
    RzPanelMulti->ApplyTexts();
    RzPanelMultiStep2->ApplyTexts();
    if (TrayShow)
        TrayShow->setText(Text(33));
    if (TrayExit)
        TrayExit->setText(Text(34));
    QStringList crashTexts;
    for (int number = 39; number <= 48; ++number)
        crashTexts << Text(number);
    CrashHandler::SetTexts(crashTexts);
}

}  // namespace horalux
