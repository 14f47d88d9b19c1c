// A user who never stops saving one task, renaming it from Arzt to Zahnarzt and back through the
// task wizard's "Fertig", with every store write slowed down. The kill test ends it with SIGKILL
// at random moments and looks at what the store holds.
// Usage: finish_kill_driver DELAY_MS [once]; the store is the one of the XDG folders given.
#include "controls/AccessibleControls.h"
#include "core/RegistryStore.h"
#include "platform/Folders.h"
#include "shell/PanelMulti.h"
#include "shell/PanelMultiStep2.h"
#include "shell/TaskWizard.h"
#include "shell/UnitMain.h"
#include "tests/support/GivenUserFolders.h"

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>

#include <cstdio>

using namespace horalux;

int main(int argc, char* argv[])
{
    // The store it saves into is the one of the folders the kill test made: never the user's.
    if (!HasTestsOwnUserFolders())
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const bool once = argc > 2 && QString(argv[2]) == "once";
    InstallAccessibleControls();
    RegistryStore::UseDatabase(Folders::StoreFile());
    TFormMain form(false, Folders::RuntimeFolder());
    form.FormCreate("");
    RegistryStore::SlowWritesForTesting(std::atoi(argv[1]));
    for (;;) {
        const QStringList titles = form.RzPanelMulti->Titles();
        QString next = "Arzt";
        if (titles.isEmpty()) {
            form.Wizard().MyImgButtonMultiAddClick();
        } else {
            form.RzPanelMulti->RzListViewMulti->setCurrentItem(form.RzPanelMulti->RzListViewMulti->topLevelItem(0));
            form.Wizard().MyImgButtonMultiEditClick();
            next = titles.first() == "Arzt" ? "Zahnarzt" : "Arzt";
        }
        form.RzPanelMultiStep2->RzEditMultiStep2SettingsTitle->setText(next);
        std::printf("saving %s\n", qPrintable(next));
        std::fflush(stdout);
        form.Wizard().MyImgButtonMultiStep2FinishClick();
        std::printf("saved %s\n", qPrintable(next));
        std::fflush(stdout);
        if (once)
            return 0;
    }
}
